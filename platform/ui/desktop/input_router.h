#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"

namespace ui {
class Window;
class ScrollView;
namespace testing {
class Fingers;
}
}  // namespace ui

namespace ui::desktop {

// Turns pointer and keyboard input of a desktop window into what the phone's toolkit sees:
// a pressed mouse button is one finger (down, moves, up) sent through Window::sendEvent and its
// hit testing, so a drag pans and a scroll view decelerates when it is let go; the wheel scrolls
// the scroll view under the pointer; text and editing keys go to the first responder through
// ui::Keyboard, so its delegates and notifications see what a finger on the keyboard would.
// Points are in the window's coordinates. Main thread only.
class InputRouter {
  public:
    enum class Key { Backspace, Return, Left, Right, Up, Down };

    InputRouter();
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The window input goes to; when it changes, a finger still down is cancelled.
    void setWindow(std::shared_ptr<Window> window);

    void pointerDown(gfx::Point point);
    void pointerMoved(gfx::Point point);
    void pointerUp(gfx::Point point);
    bool isPointerDown() const;

    // Scrolls the nearest scrollable view under the point by `dy` points (positive moves the
    // content up, towards its end), kept between its resting offsets. False when there is none.
    bool wheel(gfx::Point point, float dy);

    // Committed text (an input method's too); false without a first responder that takes text.
    bool text(const std::string& utf8);
    bool key(Key key);

  private:
    std::shared_ptr<ScrollView> scrollViewAt(gfx::Point point) const;

    std::shared_ptr<Window> window_;
    std::unique_ptr<testing::Fingers> finger_;
};

}  // namespace ui::desktop
