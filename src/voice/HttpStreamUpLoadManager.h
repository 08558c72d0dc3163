#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "voice/HttpStreamUploader.h"
#include "voice/StreamUploaderBase.h"

namespace zorvan {

class AudioUploadInfo;

// Owns the live stream uploaders, passes the recording service's calls to the newest one, and
// turns each uploader's result into a notification carrying that upload's record. Older
// uploaders may still await their replies while the newest receives data. The list is used from
// the caller's thread and the socket queues, always under one lock.
class HttpStreamUpLoadManager : public fnd::Object, public StreamUploaderDelegate {
  public:
    static constexpr const char* kUploadSuccessNotification =
        "AUDIO_UPLOAD_SUCESS_NOTIFICATION2015";
    static constexpr const char* kUploadFailNotification = "AUDIO_UPLOAD_FAIL_NOTIFICATION2015";

    static std::shared_ptr<HttpStreamUpLoadManager> shareInstance();

    std::shared_ptr<HttpStreamUploader> getLastUploader() const;
    std::size_t uploaderCount() const;
    void initNewUploaderWithUrl(const std::string& url, std::shared_ptr<AudioUploadInfo> info);

    bool start();
    bool addMultipartField(const std::string& name, const std::string& value);
    bool addMultipartLargeStart(const std::string& name, const std::string& filename);
    bool addMultipartLargeData(const std::string& bytes);
    bool addMultipartLargeEnd(const std::optional<std::string>& bytes);
    bool uploadComplete(bool cancel);
    // Cuts the newest upload off and forgets it: no notification follows for it.
    void forceQuit();

    void uploadSuccess(StreamUploaderBase& uploader) override;
    void uploadFail(StreamUploaderBase& uploader) override;

  private:
    void finished(StreamUploaderBase& uploader, const char* notification);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<HttpStreamUploader>> uploaderArr_;
    std::map<const StreamUploaderBase*, std::shared_ptr<AudioUploadInfo>> uploadInfoDic_;
};

}  // namespace zorvan
