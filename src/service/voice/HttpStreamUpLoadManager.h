#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "service/voice/HttpStreamUploader.h"
#include "service/voice/StreamUploaderBase.h"

namespace zorvan {

class AudioUploadInfo;

// Owns the live stream uploaders and turns each uploader's result into a notification carrying
// that upload's record. The calls without an uploader go to the newest one; a recording keeps
// the uploader it was given and talks to it alone, so an upload that already ended (and left
// the list) never makes its data or its cancel reach another. Older uploaders may still await
// their replies while the newest receives data. The list is used from the caller's thread and
// the socket queues, always under one lock.
class HttpStreamUpLoadManager : public fnd::Object, public StreamUploaderDelegate {
  public:
    static constexpr const char* kUploadSuccessNotification =
        "AUDIO_UPLOAD_SUCESS_NOTIFICATION2015";
    static constexpr const char* kUploadFailNotification = "AUDIO_UPLOAD_FAIL_NOTIFICATION2015";

    static std::shared_ptr<HttpStreamUpLoadManager> shareInstance();

    std::shared_ptr<HttpStreamUploader> getLastUploader() const;
    std::size_t uploaderCount() const;
    // The new uploader, now the newest; its result is posted with `info`.
    std::shared_ptr<HttpStreamUploader> initNewUploaderWithUrl(
        const std::string& url, std::shared_ptr<AudioUploadInfo> info);

    bool start();
    bool addMultipartField(const std::string& name, const std::string& value);
    bool addMultipartLargeStart(const std::string& name, const std::string& filename);
    bool addMultipartLargeData(const std::string& bytes);
    bool addMultipartLargeEnd(const std::optional<std::string>& bytes);
    bool uploadComplete(bool cancel);
    // Cuts the newest upload off and forgets it: no notification follows for it.
    void forceQuit();
    // The same for the given uploader, wherever it is in the list (or already gone from it).
    void forceQuit(const std::shared_ptr<HttpStreamUploader>& uploader);

    void uploadSuccess(StreamUploaderBase& uploader) override;
    void uploadFail(StreamUploaderBase& uploader) override;

  private:
    void finished(StreamUploaderBase& uploader, const char* notification);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<HttpStreamUploader>> uploaderArr_;
    std::map<const StreamUploaderBase*, std::shared_ptr<AudioUploadInfo>> uploadInfoDic_;
};

}  // namespace zorvan
