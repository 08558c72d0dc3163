#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "fnd/run_loop.h"
#include "gfx/geometry.h"
#include "ui/text_input.h"

namespace ui {

class Responder;

// The keyboard's notifications, posted on fnd::NotificationCenter::defaultCenter() with no
// object. Their user info:
//   {"UIKeyboardFrameBeginUserInfoKey": {"x": 0, "y": 568, "width": 320, "height": 216},
//    "UIKeyboardFrameEndUserInfoKey":   {"x": 0, "y": 352, "width": 320, "height": 216},
//    "UIKeyboardAnimationDurationUserInfoKey": 0.25,
//    "UIKeyboardAnimationCurveUserInfoKey": 7}
// (screen coordinates; Keyboard::rectFromUserInfo reads a frame back).
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";

// The on-screen keyboard's stand-in. It comes up when a text input becomes first responder
// (will-show now, did-show after the animation on the clock) and goes down when the last one
// stops being first responder (will-hide now, did-hide after the animation). Moving from one
// input to another keeps it up and posts will-show and did-show again, as the platform does.
// It is 216 points high along the bottom of the screen. With a hardware keyboard (the desktop,
// where typing is the computer's keyboard) nothing is drawn on screen: the notifications still
// come, with a frame of no height at the bottom edge, so layout that follows the keyboard leaves
// no empty area. Main thread only.
class Keyboard {
  public:
    static constexpr float kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isHardwareKeyboard() const { return hardware_; }
    void setHardwareKeyboard(bool hardware) { hardware_ = hardware; }

    // From will-show to will-hide.
    bool isVisible() const { return visible_; }
    // On screen while visible, just below the screen otherwise.
    gfx::Rect frame() const;
    // The input typing goes to: the first responder when it takes text.
    std::shared_ptr<Responder> activeInput() const;
    KeyboardType keyboardType() const;
    ReturnKeyType returnKeyType() const;

    // The keys, through the active input and its delegate. typeText sends one key per
    // character ("\n" is the return key); false when there is no active input or a key was
    // refused (the keys after a refused one are still typed).
    bool typeText(const std::string& text);
    bool pressReturn();
    bool pressDelete();

    // A frame in a notification's user info (empty when missing or malformed).
    static gfx::Rect rectFromUserInfo(const nlohmann::json& userInfo,
                                      const std::string& key = kKeyboardFrameEndUserInfoKey);
    static nlohmann::json rectToJson(const gfx::Rect& rect);

    // Hidden, on-screen, with no input and nothing pending (test isolation).
    void reset();

    // Text inputs call these as they begin and end editing.
    void inputDidBeginEditing(Responder& input);
    void inputDidEndEditing(Responder& input);
    // While one input takes over from another the keyboard stays up.
    class Handover {
      public:
        Handover();
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;
    };

  private:
    Keyboard() = default;
    gfx::Rect shownFrame() const;
    gfx::Rect hiddenFrame() const;
    void post(const char* name, const gfx::Rect& begin, const gfx::Rect& end);
    void schedule(const char* name, const gfx::Rect& begin, const gfx::Rect& end);
    void hide();
    TextInput* input() const;

    bool visible_ = false;
    bool hardware_ = false;
    int handovers_ = 0;
    std::weak_ptr<Responder> input_;
    fnd::RunLoop::TimerId pending_ = 0;
};

}  // namespace ui
