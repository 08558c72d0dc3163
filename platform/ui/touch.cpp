/*
 * Touch keeps its positions in window coordinates and converts them to a view's bounds on demand
 * through View::convertPoint_fromView, starting from the touch's window. update moves the current
 * point into the previous one. Event keeps the touches that changed together; each touchesFor
 * query returns a new set in the event's order, empty when nothing matches.
 */
#include "ui/touch.h"

#include <algorithm>

#include "ui/gesture_recognizer.h"
#include "ui/view.h"
#include "ui/window.h"

namespace ui {

// Previous and began points both start at touch-down, so before any update previousLocationInView
// equals locationInView.
Touch::Touch(gfx::Point locationInWindow, double timestamp)
    : location_(locationInWindow),
      previous_(locationInWindow),
      beganLocation_(locationInWindow),
      timestamp_(timestamp) {}

gfx::Point Touch::locationInView(const View* view) const {
    if (!view) return location_;
    return view->convertPoint_fromView(location_, window_);
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    if (!view) return previous_;
    return view->convertPoint_fromView(previous_, window_);
}

void Touch::update(TouchPhase phase, gfx::Point locationInWindow, double timestamp) {
    // Only previous_ shifts here; beganLocation_ keeps the touch-down point for the whole touch.
    previous_ = location_;
    location_ = locationInWindow;
    phase_ = phase;
    timestamp_ = timestamp;
}

Event::Event(Type type, double timestamp, TouchSet touches)
    : type_(type), timestamp_(timestamp), touches_(std::move(touches)) {}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : touches_)
        if (t->view().get() == view) out.push_back(t);
    return out;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet out;
    for (const auto& t : touches_)
        if (t->window() == window) out.push_back(t);
    return out;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet out;
    for (const auto& t : touches_) {
        const auto& list = t->gestureRecognizers();
        if (std::any_of(list.begin(), list.end(),
                        [&](const auto& g) { return g.get() == recognizer; }))
            out.push_back(t);
    }
    return out;
}

}  // namespace ui
