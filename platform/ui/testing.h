#pragma once

#include <memory>
#include <vector>

#include "gfx/geometry.h"
#include "ui/control.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/touch.h"

namespace ui {
class View;
class Window;
}  // namespace ui

// Simulated input for tests: fingers on a window, sent through Window::sendEvent, hit-tested
// and seen by gesture recognisers exactly as a device's touches would be. Gestures that take
// time step the installed fnd::VirtualClock (a long press refuses to run without one); the
// moves of a drag are 1/60 s apart when a virtual clock is installed.
namespace ui::testing {

constexpr double kStepSeconds = 1.0 / 60;

// Any number of fingers, put down, moved and lifted together.
class Fingers {
  public:
    explicit Fingers(Window& window);
    ~Fingers();
    Fingers(const Fingers&) = delete;
    Fingers& operator=(const Fingers&) = delete;

    // Window coordinates. down() adds fingers; move() takes one point per finger down.
    void down(const std::vector<gfx::Point>& points);
    void move(const std::vector<gfx::Point>& points);
    void up();
    void cancel();
    const TouchSet& touches() const { return touches_; }

  private:
    void send(const TouchSet& changed);

    std::shared_ptr<Window> window_;
    TouchSet touches_;
};

// Advances the installed virtual clock; false (and nothing happens) without one.
bool advance(double seconds);
bool hasVirtualClock();

// Each returns whether the first finger landed on the view (or inside it); the touches are
// sent even when another view is in the way, as a finger would. False without a window.
bool tap(const View& view);
// At a point in the view's coordinates.
bool tap(const View& view, gfx::Point point);
bool tapInWindow(Window& window, gfx::Point point);
bool doubleTap(const View& view);
bool longPress(const View& view, double seconds);
bool swipe(const View& view, SwipeDirection direction, float distance = 100);
// From and to in the view's coordinates.
bool pan(const View& view, gfx::Point from, gfx::Point to, int steps = 10);
// Two fingers about the view's centre moving apart (scale > 1) or together.
bool pinch(const View& view, float scale, int steps = 10);
// Two fingers about the view's centre turning by the angle (clockwise on screen).
bool rotate(const View& view, float radians, int steps = 10);
// Touch up inside is a tap at the control's centre (false when something else is hit);
// other events are sent to the control's targets as the control would.
bool sendControlEvent(Control& control, ControlEvent events);

}  // namespace ui::testing
