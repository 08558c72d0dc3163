// The picture client of the service singleton: the worker fed by picture requests and the
// head-picture queue, both kept in picture_download.
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "service/net_word_img_down_load.h"
#include "service/picture_download.h"

namespace zorvan {

// Made on first call, under picturesMutex_. Every picture accessor below goes through this, so any
// of them may be the one that creates the state.
std::shared_ptr<picture_download> net_word_img_down_load::pictures() const {
    std::lock_guard lock(picturesMutex_);
    if (!pictures_) pictures_ = fnd::make<picture_download>();
    return pictures_;
}

// Order: the picture state starts first, then the call and picture observers are added, then the
// my-page download runs; that download returns at once without a signed-in user.
void net_word_img_down_load::start_time_fun() {
    pictures()->start();
    observe_call_notifications();
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto self = this->self<net_word_img_down_load>();
    center.addObserver(self, kPictureRequestNotification,
                       fnd::bindWeak(weakSelf<net_word_img_down_load>(),
                                     &net_word_img_down_load::get_down_load_url));
    center.addObserver(self, kClearPictureRequestsNotification,
                       fnd::bindWeak(weakSelf<net_word_img_down_load>(),
                                     &net_word_img_down_load::clear_req_img_array));
    down_my_information();
}

void net_word_img_down_load::get_down_load_url(const fnd::Notification& notification) {
    // The notification's value is passed to picture_download::request without being examined here.
    pictures()->request(notification.value);
}

void net_word_img_down_load::down_load_fun() {
    pictures()->start_worker();
}

bool net_word_img_down_load::is_had_downloaded_url(const std::string& url) const {
    // Answered from the never-download list of picture_download.
    return pictures()->is_never_download(url);
}

std::vector<std::string> net_word_img_down_load::fail_url_array() const {
    return pictures()->fail_urls();
}

void net_word_img_down_load::clear_req_img_array(const fnd::Notification& notification) {
    // Removes the addresses in the notification's value from the download queue.
    pictures()->remove_queued(notification.value);
}

void net_word_img_down_load::add_run_queue_by_url(const std::string& url) {
    pictures()->add_head_image(url);
}

void net_word_img_down_load::clear_queue() {
    pictures()->clear_head_queue();
}

bool net_word_img_down_load::_down_flag() const {
    return pictures()->downloading();
}

}  // namespace zorvan
