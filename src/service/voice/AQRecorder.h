#pragma once

#include <cstdint>
#include <memory>

#include "fnd/object.h"
#include "media/audio_format.h"

namespace media {
class AudioInputQueue;
}

namespace zorvan {

class AQRecorder;

class AQRecorderDelegate {
  public:
    virtual ~AQRecorderDelegate() = default;
    virtual void aqRecorder(AQRecorder& recorder, const std::uint8_t* data,
                            unsigned long length) = 0;
    virtual void aqRecorderStart() {}
    virtual void aqRecorderStop() {}
};

// Records the microphone as voice PCM in three half-second buffers (8000 bytes, 25 Speex
// frames) and hands each filled buffer to its delegate on the run loop that created it. Every
// recorder hears every recorder's started and stopped notices.
class AQRecorder : public fnd::Object {
  public:
    static constexpr const char* kStartedNotification = "kInputAudioQueueStarted";
    static constexpr const char* kStoppedNotification = "kInputAudioQueueStopped";
    static constexpr int kBufferBytes = 8000;

    static std::shared_ptr<AQRecorder> create();
    ~AQRecorder() override;
    void init();

    static void setupAudioFormat(media::AudioFormat* format);
    bool startRecord();
    bool stopRecord();
    // 0 when not recording; else the latest peak, 0.0 to 1.0.
    float getPeakPower() const;

    bool isRecording() const { return isRecording_; }
    void setIsRecording(bool recording) { isRecording_ = recording; }
    void setDelegate(std::weak_ptr<AQRecorderDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    void handleInput(media::AudioInputQueue& queue, int buffer);
    void runningChanged(bool running);
    void recorderStart();
    void recorderStop();

    media::AudioFormat dataFormat_;
    std::shared_ptr<media::AudioInputQueue> queue_;
    int buffers_[3] = {-1, -1, -1};
    bool isRecording_ = false;
    std::weak_ptr<AQRecorderDelegate> delegate_;
};

}  // namespace zorvan
