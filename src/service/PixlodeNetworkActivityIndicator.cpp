/*
 * Keeps a mutex-guarded count of running network activities and shows the application's network
 * activity indicator while that count is above zero. Calls may come from any thread: the counter
 * changes under the lock, and showIndicator applies the visibility on the main run loop.
 * observeDownloads ties the count to the downloader's start and stop notifications.
 */
#include "service/PixlodeNetworkActivityIndicator.h"

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "service/PixlodeDownloader.h"
#include "ui/application.h"

namespace zorvan {

std::shared_ptr<PixlodeNetworkActivityIndicator>
PixlodeNetworkActivityIndicator::sharedActivityIndicator() {
    // A function-local static, so every caller gets the same instance, made on the first call.
    static auto indicator = fnd::make<PixlodeNetworkActivityIndicator>();
    return indicator;
}

void PixlodeNetworkActivityIndicator::startActivity() {
    std::lock_guard lock(mutex_);
    ++counter_;
    showIndicator(true);
}

void PixlodeNetworkActivityIndicator::stopActivity() {
    std::lock_guard lock(mutex_);
    // The counter_ > 0 test keeps an unmatched stop from wrapping the unsigned counter. For
    // example, two starts and then three stops go 2, 1, 0 and hide the indicator once; the third
    // stop does nothing.
    if (counter_ > 0 && --counter_ == 0) showIndicator(false);
}

void PixlodeNetworkActivityIndicator::stopAllActivity() {
    std::lock_guard lock(mutex_);
    counter_ = 0;
    showIndicator(false);
}

unsigned PixlodeNetworkActivityIndicator::activityCount() const {
    std::lock_guard lock(mutex_);
    return counter_;
}

void PixlodeNetworkActivityIndicator::observeDownloads() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both observers are removed first so that a repeated call does not register twice, which
    // would count every download twice.
    center.removeObserver(this, PixlodeDownloader::kStartNotification);
    center.removeObserver(this, PixlodeDownloader::kStopNotification);
    auto self = this->self<PixlodeNetworkActivityIndicator>();
    center.addObserver(self, PixlodeDownloader::kStartNotification,
                       [raw = this](const fnd::Notification&) { raw->startActivity(); });
    center.addObserver(self, PixlodeDownloader::kStopNotification,
                       [raw = this](const fnd::Notification&) { raw->stopActivity(); });
}

void PixlodeNetworkActivityIndicator::showIndicator(bool visible) {
    // On the main run loop the indicator is set at once; from other threads the value is captured
    // and posted to the main queue.
    if (fnd::RunLoop::main().isCurrent()) {
        ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
    } else {
        fnd::dispatch::async_main(
            [visible] { ui::Application::shared().setNetworkActivityIndicatorVisible(visible); });
    }
}

}  // namespace zorvan
