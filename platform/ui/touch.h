#pragma once

#include <memory>
#include <vector>

#include "gfx/geometry.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// A touch-down within this time (clock seconds) and distance (points) of the previous tap's
// lift-off counts as the next tap of a multi-tap.
constexpr double kMultiTapInterval = 0.35;
constexpr float kMultiTapDistance = 45;

// One finger on the screen, from touch-down to lift-off. The window fills in the view it
// landed on (by hit testing) and the gesture recognisers that watch it; input (a real device or
// ui::testing) moves it and sends it in events.
class Touch {
  public:
    Touch(gfx::Point locationInWindow, double timestamp);

    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // 1 for a single tap, 2 when it lands soon after and near the previous tap, and so on.
    int tapCount() const { return tapCount_; }
    // The location in a view's bounds; nullptr gives window coordinates.
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
    gfx::Point locationInWindow() const { return location_; }

    // The view hit on touch-down (kept while the finger is down), and its window.
    const std::shared_ptr<View>& view() const { return view_; }
    Window* window() const { return window_; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

    // Moves the touch to a new phase and place (input's side).
    void update(TouchPhase phase, gfx::Point locationInWindow, double timestamp);

  private:
    friend class Window;
    friend class GestureRecognizer;

    TouchPhase phase_ = TouchPhase::Began;
    gfx::Point location_;
    gfx::Point previous_;
    gfx::Point beganLocation_;
    double timestamp_;
    int tapCount_ = 1;
    std::shared_ptr<View> view_;
    Window* window_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    // Set once a recogniser took the touch away from its view (the view got cancelled).
    bool cancelledForView_ = false;
    // Set once the view was told the touch began (so it is owed an end or a cancel), and once
    // it was told the end or the cancel.
    bool deliveredToView_ = false;
    bool finishedForView_ = false;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// A set of touches that changed together at one time.
class Event {
  public:
    enum class Type { Touches, Motion, RemoteControl };

    Event(Type type, double timestamp, TouchSet touches = {});

    Type type() const { return type_; }
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

  private:
    Type type_;
    double timestamp_;
    TouchSet touches_;
};

}  // namespace ui
