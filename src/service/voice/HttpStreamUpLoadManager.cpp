/*
 * Keeps a locked list of live uploaders and a map from each one to its upload record. New
 * uploaders are appended with this manager as their delegate, and the forwarding calls go to the
 * back of the list. `forceQuit` and `finished` both remove an uploader from the list and the map.
 * `finished` posts the success or fail notification with the record only for an uploader still
 * listed, so each uploader is reported at most once.
 */
#include "service/voice/HttpStreamUpLoadManager.h"

#include <algorithm>

#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "service/voice/AudioUploadInfo.h"

namespace zorvan {

std::shared_ptr<HttpStreamUpLoadManager> HttpStreamUpLoadManager::shareInstance() {
    // A function-local static, made once with thread-safe initialisation.
    static const std::shared_ptr<HttpStreamUpLoadManager> instance =
        fnd::make<HttpStreamUpLoadManager>();
    return instance;
}

std::shared_ptr<HttpStreamUploader> HttpStreamUpLoadManager::getLastUploader() const {
    std::lock_guard lock(mutex_);
    // Null on an empty list, so each forwarding call then returns false.
    return uploaderArr_.empty() ? nullptr : uploaderArr_.back();
}

std::size_t HttpStreamUpLoadManager::uploaderCount() const {
    std::lock_guard lock(mutex_);
    return uploaderArr_.size();
}

std::shared_ptr<HttpStreamUploader> HttpStreamUpLoadManager::initNewUploaderWithUrl(
    const std::string& url, std::shared_ptr<AudioUploadInfo> info) {
    auto uploader = HttpStreamUploader::create(url);
    uploader->setDelegate(weakSelf<HttpStreamUpLoadManager>());
    std::lock_guard lock(mutex_);
    uploaderArr_.push_back(uploader);
    // Keyed by raw pointer; the entry leaves the map whenever its uploader leaves the list.
    uploadInfoDic_[uploader.get()] = std::move(info);
    return uploader;
}

bool HttpStreamUpLoadManager::start() {
    auto uploader = getLastUploader();
    // The target is copied under the lock, but the call runs outside it, so a newer uploader added
    // meanwhile does not change which one this call reaches.
    return uploader && uploader->start();
}

bool HttpStreamUpLoadManager::addMultipartField(const std::string& name, const std::string& value) {
    auto uploader = getLastUploader();
    return uploader && uploader->addMultipartField(name, value);
}

bool HttpStreamUpLoadManager::addMultipartLargeStart(const std::string& name,
                                                     const std::string& filename) {
    auto uploader = getLastUploader();
    return uploader && uploader->addMultipartLargeStart(name, filename);
}

bool HttpStreamUpLoadManager::addMultipartLargeData(const std::string& bytes) {
    auto uploader = getLastUploader();
    return uploader && uploader->addMultipartLargeData(bytes);
}

bool HttpStreamUpLoadManager::addMultipartLargeEnd(const std::optional<std::string>& bytes) {
    auto uploader = getLastUploader();
    return uploader && uploader->addMultipartLargeEnd(bytes);
}

bool HttpStreamUpLoadManager::uploadComplete(bool cancel) {
    auto uploader = getLastUploader();
    return uploader && uploader->uploadComplete(cancel);
}

void HttpStreamUpLoadManager::forceQuit() {
    forceQuit(getLastUploader());
}

void HttpStreamUpLoadManager::forceQuit(const std::shared_ptr<HttpStreamUploader>& uploader) {
    if (!uploader) return;
    {
        std::lock_guard lock(mutex_);
        // Removed before the disconnect, so the failure it reports finds nothing in `finished` and
        // posts nothing.
        std::erase(uploaderArr_, uploader);
        uploadInfoDic_.erase(uploader.get());
    }
    // Outside the lock: the disconnect's failure comes back through finished().
    uploader->forceQuit();
}

void HttpStreamUpLoadManager::uploadSuccess(StreamUploaderBase& uploader) {
    fnd::log::info("upload success");
    finished(uploader, kUploadSuccessNotification);
}

void HttpStreamUpLoadManager::uploadFail(StreamUploaderBase& uploader) {
    fnd::log::info("upload fail");
    finished(uploader, kUploadFailNotification);
}

void HttpStreamUpLoadManager::finished(StreamUploaderBase& uploader, const char* notification) {
    std::shared_ptr<HttpStreamUploader> kept;
    std::shared_ptr<AudioUploadInfo> info;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(uploaderArr_.begin(), uploaderArr_.end(),
                               [&](const auto& u) { return u.get() == &uploader; });
        // An uploader not in the list was already cut off or has already reported, so nothing is
        // posted.
        if (it == uploaderArr_.end()) return;
        // Keeps the uploader alive until this method returns, since erasing it may drop its last
        // reference while its own callback is still running.
        kept = *it;
        uploaderArr_.erase(it);
        auto found = uploadInfoDic_.find(&uploader);
        if (found != uploadInfoDic_.end()) {
            info = found->second;
            uploadInfoDic_.erase(found);
        }
    }
    // Posted outside the lock so observers can call back into the manager; an upload registered
    // with a null record posts nothing.
    if (info) fnd::NotificationCenter::defaultCenter().post(notification, info);
}

}  // namespace zorvan
