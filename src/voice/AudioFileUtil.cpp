/*
 * Writes each voice upload's result into its chat message's state. The shared instance observes
 * the upload manager's success and fail notifications. Each handler takes the AudioUploadInfo
 * carried as the notification's object and writes state 0 on success or 1 on failure under its
 * uploadKey.
 */
#include "voice/AudioFileUtil.h"

#include "chat/chet_message_state.h"
#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "voice/AudioUploadInfo.h"
#include "voice/HttpStreamUpLoadManager.h"

namespace zorvan {

namespace {

void writeUploadState(const fnd::Notification& notification, int state) {
    // Notifications whose object is not an AudioUploadInfo are ignored, so nothing is written for
    // them.
    auto info = std::dynamic_pointer_cast<AudioUploadInfo>(notification.object);
    if (!info) return;
    chet_message_state::update_message_state_with_send_time(info->uploadKey, state);
    fnd::log::info("upload key  = %@", info->uploadKey);
}

}  // namespace

std::shared_ptr<AudioFileUtil> AudioFileUtil::shareInstance() {
    static const std::shared_ptr<AudioFileUtil> instance = [] {
        auto util = fnd::make<AudioFileUtil>();
        // Observing starts inside the static initializer, so it runs once, on the first
        // shareInstance call.
        util->startObserving();
        return util;
    }();
    return instance;
}

void AudioFileUtil::startObserving() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Observers left from an earlier call are removed first, so calling startObserving again never
    // registers each handler twice.
    center.removeObserver(this);
    // The handlers hold only a weak reference and do nothing once the instance is gone.
    std::weak_ptr<AudioFileUtil> weak = self<AudioFileUtil>();
    center.addObserver(self(), HttpStreamUpLoadManager::kUploadSuccessNotification,
                       [weak](const fnd::Notification& n) {
                           if (auto self = weak.lock())
                               self->httpStreamUploaderManagerUploadSuccess(n);
                       });
    center.addObserver(self(), HttpStreamUpLoadManager::kUploadFailNotification,
                       [weak](const fnd::Notification& n) {
                           if (auto self = weak.lock())
                               self->httpStreamUploaderManagerUploadFail(n);
                       });
}

void AudioFileUtil::httpStreamUploaderManagerUploadSuccess(const fnd::Notification& notification) {
    writeUploadState(notification, 0);
}

void AudioFileUtil::httpStreamUploaderManagerUploadFail(const fnd::Notification& notification) {
    writeUploadState(notification, 1);
}

}  // namespace zorvan
