#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "fnd/object.h"
#include "service/voice/AQRecorder.h"
#include "service/voice/HttpStreamUploader.h"
#include "service/voice/SpeexOggEncoder.h"

namespace fnd {
class Timer;
}

namespace zorvan {

class AudioUploadInfo;

class AudioRecordAndUploadServiceDelegate {
  public:
    virtual ~AudioRecordAndUploadServiceDelegate() = default;
    // The microphone's peak, 0.0 to 1.0, every half second while recording.
    virtual void audioRecordAndUploadServiceChangePeakPower(float /*power*/) {}
};

// Who asked to record: told on the main thread whether recording may begin. The answer may come
// after the user has let go of the button; the caller then starts nothing.
class RecordPermissionCaller {
  public:
    virtual ~RecordPermissionCaller() = default;
    virtual void record_allow_start() {}
    virtual void record_refush() {}
};

// Records one voice message: encodes it as Speex in Ogg, writes the file to a temporary ".ogg"
// and streams the same bytes to the chat media host while the user speaks. Nothing is written
// or sent before the minimum time has passed; a shorter recording is cancelled, its upload cut
// off after the request head. Each recording streams through the uploader it was given at its
// start, and only through it. Used on the main thread.
class AudioRecordAndUploadServiceOgg : public fnd::Object,
                                       public AQRecorderDelegate,
                                       public SpeexOggDelegate {
  public:
    static constexpr const char* kPermissionService = "DROSK_SERVICE";
    static constexpr const char* kPermissionAccount = "can_recode";
    static constexpr const char* kUploadPath = "/sendserverpic.cgi";

    static void audio_record_start_for_request_permission(
        std::shared_ptr<RecordPermissionCaller> caller);
    static std::shared_ptr<AudioUploadInfo> get_audio_upload_info_by_send(const std::string& sendId,
                                                                          const std::string& recId,
                                                                          float minRecordTime);
    // The chat media host of the settings (its Wi-Fi variant on Wi-Fi) and the upload path.
    static std::string uploadUrl();
    // "yyMMdd_hhmmss.ogg" of the given time, in the local zone.
    static std::string recordFileName(double seconds);
    // The "data" field of an upload.
    static std::string uploadFields(const AudioUploadInfo& info);

    static std::shared_ptr<AudioRecordAndUploadServiceOgg> create(
        std::shared_ptr<AudioUploadInfo> info);
    ~AudioRecordAndUploadServiceOgg() override;
    void initWithUploadInfo(std::shared_ptr<AudioUploadInfo> info);

    void start();
    void stop();
    void recordCancel();
    float getPeakPower() const;
    void changeNeedSendTag();
    void initSreamUploader();

    void aqRecorder(AQRecorder& recorder, const std::uint8_t* data, unsigned long length) override;
    void speexOggEncodeSuccessWithData(const std::string& page) override;

    const std::string& recordPath() const { return recordPath_; }
    float minRecordTime() const { return minRecordTime_; }
    void setMinRecordTime(float seconds) { minRecordTime_ = seconds; }
    const std::shared_ptr<AudioUploadInfo>& uploadInfo() const { return uploadInfo_; }
    // This recording's upload while it records; null before start and after it ended.
    const std::shared_ptr<HttpStreamUploader>& uploader() const { return uploader_; }
    void setDelegate(std::weak_ptr<AudioRecordAndUploadServiceDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    void send(const std::string& bytes);
    void endRecording(bool complete);

    std::FILE* fp_ = nullptr;
    bool isOverMinRecordTimeLimit_ = false;
    std::shared_ptr<fnd::Timer> minRecordTimeTimer_;
    std::string soundData_;
    std::shared_ptr<AQRecorder> recorder_;
    std::shared_ptr<SpeexOggEncoder> spxOggEncoder_;
    std::string fileName_;
    std::string recordPath_;
    std::shared_ptr<AudioUploadInfo> uploadInfo_;
    std::shared_ptr<HttpStreamUploader> uploader_;
    std::weak_ptr<AudioRecordAndUploadServiceDelegate> delegate_;
    float minRecordTime_ = 0;
};

}  // namespace zorvan
