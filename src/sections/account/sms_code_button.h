#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"

namespace fnd {
class Timer;
}
namespace ui {
class Button;
}

namespace zorvan {

// The SMS-code button of registration and password reset, and its 60-second countdown:
// ready ("获取验证码", later "重新获取"; pink, enabled) -> asking ("获取中"; grey, disabled) ->
// counting ("59秒" ... "0秒"; grey, disabled) -> ready. The countdown runs on the main run
// loop's timers; the timer holds this object (and so the button) but not the screen, so a
// countdown outliving its screen runs out on a live button.
class sms_code_button : public fnd::Object {
  public:
    static constexpr int kSeconds = 60;

    ~sms_code_button() override;

    // The button the screen lays out (its frame and action are the screen's).
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    void attach(std::shared_ptr<ui::Button> button);

    void set_asking();
    void set_ready(const std::string& title);
    // Starts (or restarts) the count at 60; the title stays until the first tick.
    void start_countdown();
    void stop();
    // One second has passed.
    void increment_num();

    int current_count() const { return current_count_; }
    bool counting() const { return !timer_.expired(); }

  private:
    void show(const std::string& title, bool enabled);

    std::shared_ptr<ui::Button> button_;
    // The scheduled timer holds this object; holding it back weakly leaves no cycle behind a
    // countdown whose run loop is gone.
    std::weak_ptr<fnd::Timer> timer_;
    int current_count_ = 0;
};

}  // namespace zorvan
