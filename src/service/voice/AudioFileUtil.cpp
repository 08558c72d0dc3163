/*
 * Keeps one process-wide listener for voice upload results. Each success or failure notice from
 * the upload manager writes state 0 or 1 to the matching chat message, found by the upload's key
 * and its two users.
 */
#include "service/voice/AudioFileUtil.h"

#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "service/chat/chet_info_db.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"

namespace zorvan {

namespace {

void writeUploadState(const fnd::Notification& notification, int state) {
    // Notices whose object is not an AudioUploadInfo are ignored.
    auto info = std::dynamic_pointer_cast<AudioUploadInfo>(notification.object);
    if (!info) return;
    // Narrowed to the upload's conversation: another one may hold a message of the same second.
    chet_info_db::update_message_state_in_pair(info->uploadKey, state, info->send_user_id,
                                               info->to_user_id);
    fnd::log::info("upload key  = %@", info->uploadKey);
}

}  // namespace

std::shared_ptr<AudioFileUtil> AudioFileUtil::shareInstance() {
    // Created and subscribed once, on first use.
    static const std::shared_ptr<AudioFileUtil> instance = [] {
        auto util = fnd::make<AudioFileUtil>();
        util->startObserving();
        return util;
    }();
    return instance;
}

void AudioFileUtil::startObserving() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Removed first, so a repeated call does not subscribe twice.
    center.removeObserver(this);
    center.observe(self<AudioFileUtil>(), HttpStreamUpLoadManager::kUploadSuccessNotification,
                   &AudioFileUtil::httpStreamUploaderManagerUploadSuccess);
    center.observe(self<AudioFileUtil>(), HttpStreamUpLoadManager::kUploadFailNotification,
                   &AudioFileUtil::httpStreamUploaderManagerUploadFail);
}

void AudioFileUtil::httpStreamUploaderManagerUploadSuccess(const fnd::Notification& notification) {
    writeUploadState(notification, 0);
}

void AudioFileUtil::httpStreamUploaderManagerUploadFail(const fnd::Notification& notification) {
    writeUploadState(notification, 1);
}

}  // namespace zorvan
