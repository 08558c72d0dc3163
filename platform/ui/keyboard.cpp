/*
 * Keeps one shared keyboard that follows the text input being edited and posts will/did show and
 * hide notifications. A view-layer input calls inputDidBeginEditing and inputDidEndEditing, which
 * update the visible flag and post the will-notification at once. The matching did-notification is
 * put on the main run loop after the animation duration, and only one such timer waits at a time.
 * A Handover alive across an input change stops the end of editing from hiding the keyboard. The
 * key methods send typed text, return and delete to the recorded input through its TextInput
 * interface while it is still first responder.
 */
#include "ui/keyboard.h"

#include <nlohmann/json.hpp>
#include "fnd/clock.h"
#include "fnd/notification_center.h"
#include "ui/responder.h"
#include "ui/screen.h"

namespace ui {

namespace {
// The platform's ease-in-out keyboard curve number.
constexpr int kKeyboardCurve = 7;
}  // namespace

// A function-local static is built on first call and shared by every caller; the private
// constructor leaves this as the only instance.
Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

gfx::Rect Keyboard::shownFrame() const {
    gfx::Rect screen = Screen::main().bounds();
    // Hardware keyboard: a rect of no height on the bottom edge, e.g. {0, 568, 320, 0} on a 320 by
    // 568 screen.
    if (hardware_) return {0, screen.height(), screen.width(), 0};
    // E.g. a 320 by 568 screen gives {0, 352, 320, 216}.
    return {0, screen.height() - kHeight, screen.width(), kHeight};
}

gfx::Rect Keyboard::hiddenFrame() const {
    gfx::Rect screen = Screen::main().bounds();
    // Just below the screen with the shown height, so a will-show or will-hide frame pair differs
    // only in y.
    return {0, screen.height(), screen.width(), hardware_ ? 0 : kHeight};
}

gfx::Rect Keyboard::frame() const {
    return visible_ ? shownFrame() : hiddenFrame();
}

std::shared_ptr<Responder> Keyboard::activeInput() const {
    auto input = input_.lock();
    // input_ is weak, so an input that was destroyed or has lost first responder gives null, and
    // the key methods and type getters fall back.
    if (!input || !input->isFirstResponder()) return nullptr;
    return input;
}

TextInput* Keyboard::input() const {
    // A first responder that takes no text gives null. The raw pointer is kept alive only by
    // whatever holds activeInput(), which is why the key methods hold it in keep.
    return dynamic_cast<TextInput*>(activeInput().get());
}

KeyboardType Keyboard::keyboardType() const {
    auto* in = input();
    return in ? in->keyboardType() : KeyboardType::Default;
}

ReturnKeyType Keyboard::returnKeyType() const {
    auto* in = input();
    return in ? in->returnKeyType() : ReturnKeyType::Default;
}

bool Keyboard::typeText(const std::string& text) {
    // keep holds the input alive through the delegate callbacks each key triggers.
    auto keep = activeInput();
    bool all = true;
    // Each key: one UTF-8 character. A refused key does not stop the ones after it.
    std::size_t i = 0;
    while (i < text.size()) {
        // Looked up again for each key, since a key such as return may move first responder; with
        // no input left the rest is dropped and the result is false.
        auto* in = input();
        if (!in) return false;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Length from the lead byte: below 0x80 one byte, 0xC0 to 0xDF two, 0xE0 to 0xEF three,
        // 0xF0 and up four, and a stray continuation byte counts as one. E.g. "é" (C3 A9) is one
        // two-byte key.
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // substr stops at the end of the string, so a cut-off last character is sent as a shorter
        // key.
        std::string key = text.substr(i, n);
        i += n;
        // A newline is the return key, not inserted text, and it never makes the result false.
        if (key == "\n") {
            in->returnKeyPressed();
            continue;
        }
        if (!in->insertText(key)) all = false;
    }
    return all;
}

bool Keyboard::pressReturn() {
    auto keep = activeInput();
    auto* in = input();
    // False only when nothing takes keys; what returnKeyPressed does is not reported.
    if (!in) return false;
    in->returnKeyPressed();
    return true;
}

bool Keyboard::pressDelete() {
    auto keep = activeInput();
    auto* in = input();
    // False both with no input and when the input refuses to delete.
    return in && in->deleteBackward();
}

nlohmann::json Keyboard::rectToJson(const gfx::Rect& r) {
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

gfx::Rect Keyboard::rectFromUserInfo(const nlohmann::json& info, const std::string& key) {
    // A missing key, or info or frame that is not an object, gives an empty rect. A missing or
    // non-number field reads 0, e.g. {"x": 1} gives {1, 0, 0, 0}.
    if (!info.is_object() || !info.contains(key)) return {};
    const auto& r = info[key];
    if (!r.is_object()) return {};
    auto num = [&](const char* name) {
        return r.contains(name) && r[name].is_number() ? r[name].get<float>() : 0.0f;
    };
    return {num("x"), num("y"), num("width"), num("height")};
}

void Keyboard::post(const char* name, const gfx::Rect& begin, const gfx::Rect& end) {
    nlohmann::json info = {{kKeyboardFrameBeginUserInfoKey, rectToJson(begin)},
                           {kKeyboardFrameEndUserInfoKey, rectToJson(end)},
                           {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
                           {kKeyboardAnimationCurveUserInfoKey, kKeyboardCurve}};
    // Posted with no object; the user info is moved into the notification.
    fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

void Keyboard::schedule(const char* name, const gfx::Rect& begin, const gfx::Rect& end) {
    // A new transition cancels the did-notification still waiting, so a show quickly followed by a
    // hide posts only did-hide.
    if (pending_) fnd::RunLoop::main().cancel(pending_);
    // The timer fires one animation duration from now on the main run loop. It captures this,
    // which is the program-long shared instance, and name, one of the static notification
    // constants.
    pending_ = fnd::RunLoop::main().schedule(fnd::Clock::nowSeconds() + kAnimationDuration,
                                             [this, name, begin, end] {
                                                 // Cleared before posting, so a handler that starts
                                                 // another transition does not cancel the id of a
                                                 // timer that has already fired.
                                                 pending_ = 0;
                                                 post(name, begin, end);
                                             });
}

void Keyboard::inputDidBeginEditing(Responder& input) {
    // shared_from_this needs the input to be owned by a shared_ptr already.
    input_ = std::static_pointer_cast<Responder>(input.shared_from_this());
    // begin is read before visible_ flips. A first show goes from below the screen; moving between
    // inputs goes from the shown frame to the shown frame.
    gfx::Rect begin = frame();
    visible_ = true;
    post(kKeyboardWillShowNotification, begin, shownFrame());
    schedule(kKeyboardDidShowNotification, begin, shownFrame());
}

void Keyboard::inputDidEndEditing(Responder& input) {
    auto current = input_.lock();
    // An end from an input that is no longer the recorded one is ignored, since the next input has
    // already begun. An expired record still goes on to clear and maybe hide.
    if (current && current.get() != &input) return;
    input_.reset();
    // Another input is taking over: the keyboard stays where it is.
    if (handovers_ > 0) return;
    hide();
}

void Keyboard::hide() {
    // A second hide posts nothing.
    if (!visible_) return;
    visible_ = false;
    post(kKeyboardWillHideNotification, shownFrame(), hiddenFrame());
    schedule(kKeyboardDidHideNotification, shownFrame(), hiddenFrame());
}

void Keyboard::reset() {
    // Puts the keyboard in its starting state without posting any notification.
    if (pending_) fnd::RunLoop::main().cancel(pending_);
    pending_ = 0;
    visible_ = false;
    hardware_ = false;
    handovers_ = 0;
    input_.reset();
}

Keyboard::Handover::Handover() {
    // Handovers nest: the keyboard stays up until the last one is destroyed.
    ++shared().handovers_;
}

Keyboard::Handover::~Handover() {
    // Only the last handover to end checks. If an input began editing meanwhile, it is the active
    // input and the keyboard stays up.
    Keyboard& k = shared();
    // The handover fell through: nothing took the keys.
    if (--k.handovers_ == 0 && !k.activeInput()) k.hide();
}

}  // namespace ui
