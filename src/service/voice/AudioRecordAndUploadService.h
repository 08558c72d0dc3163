#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "fnd/object.h"
#include "service/voice/AQRecorder.h"

namespace zorvan {

// Records the microphone into the raw voice file "record" in the temporary folder: the voice
// header, then one length-prefixed Speex frame per 320 bytes of sound. Uploads nothing.
class AudioRecordAndUploadService : public fnd::Object, public AQRecorderDelegate {
  public:
    AudioRecordAndUploadService();
    ~AudioRecordAndUploadService() override;

    static std::string recordPath();
    void start();
    void stop();
    void aqRecorder(AQRecorder& recorder, const std::uint8_t* data, unsigned long length) override;

    const std::shared_ptr<AQRecorder>& recorder() const { return recorder_; }

  private:
    std::FILE* fp_ = nullptr;
    std::shared_ptr<AQRecorder> recorder_;
};

}  // namespace zorvan
