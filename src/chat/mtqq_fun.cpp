/*
 * Keeps one shared chat connection object behind a mutex. The first share_instance call creates
 * it, hooks it to the background and foreground notifications and starts it. Later calls return
 * the same pointer until release_instance drops the static reference.
 */
#include "chat/mtqq_fun.h"

#include <mutex>

#include "fnd/notification_center.h"

namespace zorvan {

namespace {
std::mutex mtqqInstanceMutex;
std::shared_ptr<mtqq_fun> mtqqInstance;
}  // namespace

std::shared_ptr<mtqq_fun> mtqq_fun::share_instance() {
    std::lock_guard lock(mtqqInstanceMutex);
    if (!mtqqInstance) {
        mtqqInstance = std::make_shared<mtqq_fun>();
        auto& center = fnd::NotificationCenter::defaultCenter();
        // The observers capture a weak pointer, so they never keep the instance alive themselves;
        // once every holder has let it go, a notification does nothing.
        std::weak_ptr<mtqq_fun> weak = mtqqInstance;
        center.addObserver(mtqqInstance, "application_enter_background_notify",
                           [weak](const fnd::Notification&) {
                               if (auto m = weak.lock()) m->stop();
                           });
        center.addObserver(mtqqInstance, "application_enter_fore_notify",
                           [weak](const fnd::Notification&) {
                               if (auto m = weak.lock()) m->start();
                           });
        mtqqInstance->start();
    }
    return mtqqInstance;
}

void mtqq_fun::release_instance() {
    std::lock_guard lock(mtqqInstanceMutex);
    mtqqInstance.reset();
}

// running_ is atomic, so the notification handlers can flip it without taking the instance mutex.
void mtqq_fun::start() {
    running_ = true;
}
void mtqq_fun::stop() {
    running_ = false;
}

}  // namespace zorvan
