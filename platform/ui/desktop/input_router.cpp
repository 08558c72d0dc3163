/*
 * Routes desktop input into the toolkit. A pressed button becomes one synthetic finger on the
 * current window. Wheel motion moves the nearest vertically scrollable ancestor of the view under
 * the point. Text and editing keys go through the shared Keyboard to its active input. The finger
 * exists only from pointerDown until pointerUp, a new press, or a change of window, so
 * isPointerDown is simply whether it exists.
 */
#include "ui/desktop/input_router.h"

#include <algorithm>

#include "fnd/str.h"
#include "ui/keyboard.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"
#include "ui/text_field.h"
#include "ui/text_view.h"
#include "ui/window.h"

namespace ui::desktop {

namespace {

// Moves the caret of a text field or view; other inputs have no caret to move.
template <typename Input>
bool moveCaret(Input& input, InputRouter::Key key) {
    // Positions are UTF-16 units, as length16 counts them. With a selection, Left and Right
    // collapse it to its start or end; without one, they step by one and stop at 0 and at the
    // text's end. Up goes to the start, and Down, the only other key that reaches here, goes to
    // the end.
    TextRange range = input.selectedRange();
    std::size_t end = fnd::str::length16(input.text());
    std::size_t at = range.location;
    switch (key) {
        case InputRouter::Key::Left:
            at = range.length > 0 ? range.location : (at > 0 ? at - 1 : 0);
            break;
        case InputRouter::Key::Right:
            at = range.length > 0 ? range.location + range.length : std::min(at + 1, end);
            break;
        case InputRouter::Key::Up:
            at = 0;
            break;
        default:
            at = end;
            break;
    }
    input.setSelectedRange(TextRange{at, 0});
    return true;
}

}  // namespace

InputRouter::InputRouter() = default;

InputRouter::~InputRouter() = default;

void InputRouter::setWindow(std::shared_ptr<Window> window) {
    if (window == window_) return;
    // A finger still down on the old window is cancelled before it is dropped, so that window's
    // touch does not stay open.
    if (finger_) finger_->cancel();
    finger_.reset();
    window_ = std::move(window);
}

void InputRouter::pointerDown(gfx::Point point) {
    if (!window_) return;
    // A second press without an up cancels the old finger before a new one is made.
    if (finger_) finger_->cancel();
    // The finger sees the screen as it is drawn.
    window_->layoutIfNeeded();
    finger_ = std::make_unique<testing::Fingers>(*window_);
    finger_->down({point});
}

void InputRouter::pointerMoved(gfx::Point point) {
    if (!finger_) return;
    finger_->move({point});
}

void InputRouter::pointerUp(gfx::Point point) {
    if (!finger_) return;
    finger_->move({point});
    finger_->up();
    finger_.reset();
}

bool InputRouter::isPointerDown() const {
    return finger_ != nullptr;
}

std::shared_ptr<ScrollView> InputRouter::scrollViewAt(gfx::Point point) const {
    if (!window_) return nullptr;
    window_->layoutIfNeeded();
    auto hit = window_->hitTest_withEvent(point, nullptr);
    for (auto view = hit; view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        // Disabled scroll views and those with no vertical range are skipped, so the wheel reaches
        // an outer scroller when the inner one cannot move.
        if (!scroll || !scroll->isScrollEnabled()) continue;
        if (scroll->maximumContentOffset().y > scroll->minimumContentOffset().y) return scroll;
    }
    return nullptr;
}

bool InputRouter::wheel(gfx::Point point, float dy) {
    auto scroll = scrollViewAt(point);
    if (!scroll) return false;
    gfx::Point offset = scroll->contentOffset();
    float lo = scroll->minimumContentOffset().y;
    float hi = scroll->maximumContentOffset().y;
    // Kept within the resting range: with offset 100, dy 40 and a range of 0 to 120, the new
    // offset is 120.
    offset.y = std::clamp(offset.y + dy, lo, hi);
    scroll->setContentOffset(offset);
    return true;
}

bool InputRouter::text(const std::string& utf8) {
    if (utf8.empty() || !Keyboard::shared().activeInput()) return false;
    return Keyboard::shared().typeText(utf8);
}

bool InputRouter::key(Key key) {
    auto input = Keyboard::shared().activeInput();
    if (!input) return false;
    switch (key) {
        case Key::Backspace:
            return Keyboard::shared().pressDelete();
        case Key::Return:
            return Keyboard::shared().pressReturn();
        default:
            break;
    }
    // Arrow keys move the caret only in a TextField or TextView; any other active input returns
    // false.
    if (auto* field = dynamic_cast<TextField*>(input.get())) return moveCaret(*field, key);
    if (auto* view = dynamic_cast<TextView*>(input.get())) return moveCaret(*view, key);
    return false;
}

}  // namespace ui::desktop
