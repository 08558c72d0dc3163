/*
 * Drives the sms_code_button states on the attached button. show recolours and retitles it, and
 * set_asking and set_ready switch states. start_countdown schedules a repeating one-second timer
 * whose ticks count current_count_ down and, at zero, return to ready.
 */
#include "sections/account/sms_code_button.h"

#include "fnd/format.h"
#include "fnd/timer.h"
#include "sections/account/account_screen.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

sms_code_button::~sms_code_button() {
    // Invalidates a running timer so it stops ticking.
    stop();
}

void sms_code_button::attach(std::shared_ptr<ui::Button> button) {
    button_ = std::move(button);
}

void sms_code_button::show(const std::string& title, bool enabled) {
    // Before attach there is nothing to restyle.
    if (!button_) return;
    button_->setEnabled(enabled);
    button_->setBackgroundColor(enabled ? account_screen::pink() : account_screen::grey(221));
    button_->titleLabel()->setText(title);
    button_->setTitle_forState(title, ui::ControlState::Normal);
}

void sms_code_button::set_asking() {
    show("获取中", false);
}

void sms_code_button::set_ready(const std::string& title) {
    stop();
    show(title, true);
}

void sms_code_button::stop() {
    if (auto timer = timer_.lock()) timer->invalidate();
    timer_.reset();
}

void sms_code_button::start_countdown() {
    current_count_ = kSeconds;
    // Invalidates any earlier timer so two countdowns never tick at once.
    stop();
    timer_ = fnd::Timer::scheduled(
        1.0, true, [self = self<sms_code_button>()](fnd::Timer&) { self->increment_num(); });
}

void sms_code_button::increment_num() {
    // The first tick shows "59秒"; the sixtieth shows "0秒" and then set_ready stops the timer.
    --current_count_;
    show(fnd::format("%d秒", current_count_), false);
    if (current_count_ <= 0) set_ready("重新获取");
}

}  // namespace zorvan
