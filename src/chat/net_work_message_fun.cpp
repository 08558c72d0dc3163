/*
 * Runs the outgoing queue's repeating timer and ties it to the application's lifecycle.
 * init_with_array stores the messages and registers background and foreground observers.
 * start_message_queue creates the one-second timer, and stop_message_queue invalidates and drops
 * it. No timer runs until start_message_queue is called or the foreground notification arrives.
 */
#include "chat/net_work_message_fun.h"

#include "fnd/notification_center.h"
#include "fnd/timer.h"

namespace zorvan {

// Invalidating stops the timer from firing, and removing the observers keeps notifications from
// reaching a destroyed queue.
net_work_message_fun::~net_work_message_fun() {
    if (timer_) timer_->invalidate();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void net_work_message_fun::init_with_array(const nlohmann::json& messages) {
    // Anything but an array, such as null or an object, is stored as an empty array.
    messages_ = messages.is_array() ? messages : nlohmann::json::array();
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto weak = weakSelf<net_work_message_fun>();
    center.addObserver(self(), "application_enter_background_notify",
                       [weak](const fnd::Notification&) {
                           if (auto q = weak.lock()) q->stop_message_queue();
                       });
    center.addObserver(self(), "application_enter_fore_notify", [weak](const fnd::Notification&) {
        if (auto q = weak.lock()) q->start_message_queue();
    });
}

void net_work_message_fun::start_message_queue() {
    // Keeps a second timer from running alongside the first.
    if (isRunning()) return;
    timer_ =
        fnd::Timer::scheduled(1.0, true, [weak = weakSelf<net_work_message_fun>()](fnd::Timer&) {
            if (auto queue = weak.lock()) queue->drain();
        });
}

void net_work_message_fun::stop_message_queue() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void net_work_message_fun::drain() {
    // Sending belongs to the chat subsystem; until then the queue keeps its messages.
}

// stop_message_queue resets timer_, so this is false after a stop until the next start.
bool net_work_message_fun::isRunning() const {
    return timer_ && timer_->isValid();
}

}  // namespace zorvan
