/*
 * Drives windows with simulated fingers. Fingers builds Touch objects, updates their phase and
 * location, and sends each change as one Touches event through Window::sendEvent. The free helpers
 * build on it: they convert view points to window coordinates, time their steps on the virtual
 * clock when one is installed, and report whether the first finger's hit view was the target.
 */
#include "ui/testing.h"

#include <cmath>

#include "fnd/clock.h"
#include "fnd/log.h"
#include "ui/view.h"
#include "ui/window.h"

namespace ui::testing {

namespace {

fnd::VirtualClock* virtualClock() {
    fnd::Clock& clock = fnd::Clock::current();
    // Only a clock that reports itself virtual can be stepped; any other clock gives nullptr, so
    // advance() and step() then do nothing.
    return clock.isVirtual() ? static_cast<fnd::VirtualClock*>(&clock) : nullptr;
}

void step() {
    advance(kStepSeconds);
}

// The window holding the view, and a point of the view in window coordinates.
Window* windowOf(const View& view) {
    Window* window = view.window();
    if (!window) fnd::log::warn("ui::testing: the view is not in a window");
    return window;
}

gfx::Point inWindow(const View& view, gfx::Point p) {
    return view.convertPoint_toView(p, nullptr);
}

gfx::Point centreOf(const View& view) {
    const gfx::Rect& b = view.bounds();
    return {b.midX(), b.midY()};
}

bool landedOn(const Fingers& fingers, const View& view) {
    // No finger means no hit. Otherwise the hit view is read off the first touch after its down
    // event was sent.
    if (fingers.touches().empty()) return false;
    const auto& hit = fingers.touches().front()->view();
    return hit && hit->isDescendantOfView(&view);
}

}  // namespace

bool hasVirtualClock() {
    return virtualClock() != nullptr;
}

bool advance(double seconds) {
    fnd::VirtualClock* clock = virtualClock();
    if (!clock) return false;
    clock->advance(seconds);
    return true;
}

// The strong reference keeps the window alive while fingers are down; if no shared_ptr owns the
// window, the lock yields null and send() drops every event.
Fingers::Fingers(Window& window)
    : window_(std::static_pointer_cast<Window>(window.weak_from_this().lock())) {}

Fingers::~Fingers() {
    if (!touches_.empty()) cancel();
}

void Fingers::send(const TouchSet& changed) {
    if (!window_) return;
    Event event(Event::Type::Touches, fnd::Clock::nowSeconds(), changed);
    window_->sendEvent(event);
}

void Fingers::down(const std::vector<gfx::Point>& points) {
    double now = fnd::Clock::nowSeconds();
    TouchSet all;
    for (const auto& t : touches_) {
        // Fingers already down are re-sent as Stationary, so the event carries every touch on the
        // window, not just the new ones.
        t->update(TouchPhase::Stationary, t->locationInWindow(), now);
        all.push_back(t);
    }
    for (gfx::Point p : points) {
        auto touch = std::make_shared<Touch>(p, now);
        touches_.push_back(touch);
        all.push_back(touch);
    }
    send(all);
}

void Fingers::move(const std::vector<gfx::Point>& points) {
    double now = fnd::Clock::nowSeconds();
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        // Points pair with fingers by index; a finger with no point keeps its place but is still
        // reported as Moved.
        gfx::Point p = i < points.size() ? points[i] : touches_[i]->locationInWindow();
        touches_[i]->update(TouchPhase::Moved, p, now);
    }
    send(touches_);
}

void Fingers::up() {
    double now = fnd::Clock::nowSeconds();
    for (const auto& t : touches_)
        t->update(TouchPhase::Ended, t->locationInWindow(), now);
    auto lifted = std::move(touches_);
    touches_.clear();
    send(lifted);
}

void Fingers::cancel() {
    double now = fnd::Clock::nowSeconds();
    for (const auto& t : touches_)
        t->update(TouchPhase::Cancelled, t->locationInWindow(), now);
    auto lifted = std::move(touches_);
    touches_.clear();
    send(lifted);
}

bool tapInWindow(Window& window, gfx::Point point) {
    Fingers f(window);
    f.down({point});
    bool landed = !f.touches().empty() && f.touches().front()->view() != nullptr;
    f.up();
    return landed;
}

bool tap(const View& view, gfx::Point point) {
    Window* window = windowOf(view);
    if (!window) return false;
    Fingers f(*window);
    f.down({inWindow(view, point)});
    bool landed = landedOn(f, view);
    f.up();
    return landed;
}

bool tap(const View& view) {
    return tap(view, centreOf(view));
}

bool doubleTap(const View& view) {
    bool first = tap(view);
    // The pause keeps the two taps within TapGestureRecognizer's 0.35 s interval; without a
    // virtual clock nothing advances and the taps follow at once.
    advance(0.1);
    bool second = tap(view);
    return first && second;
}

bool longPress(const View& view, double seconds) {
    // The hold exists only by stepping the virtual clock, so without one the press would be
    // released at once.
    if (!hasVirtualClock()) {
        fnd::log::error("ui::testing::longPress needs a virtual clock");
        return false;
    }
    Window* window = windowOf(view);
    if (!window) return false;
    Fingers f(*window);
    f.down({inWindow(view, centreOf(view))});
    bool landed = landedOn(f, view);
    advance(seconds);
    f.up();
    return landed;
}

bool pan(const View& view, gfx::Point from, gfx::Point to, int steps) {
    Window* window = windowOf(view);
    if (!window) return false;
    steps = steps < 1 ? 1 : steps;
    Fingers f(*window);
    f.down({inWindow(view, from)});
    bool landed = landedOn(f, view);
    // Example: from (0,0) to (100,0) in 10 steps puts the finger at x = 10, 20 … 100, each move
    // 1/60 s after the last.
    for (int i = 1; i <= steps; ++i) {
        step();
        float t = float(i) / float(steps);
        f.move({inWindow(view, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})});
    }
    f.up();
    return landed;
}

bool swipe(const View& view, SwipeDirection direction, float distance) {
    gfx::Point from = centreOf(view);
    gfx::Point to = from;
    // Directions combine as flags, so Right and Down together go diagonally; y grows downwards, so
    // Up subtracts.
    if (has(direction, SwipeDirection::Right)) to.x += distance;
    if (has(direction, SwipeDirection::Left)) to.x -= distance;
    if (has(direction, SwipeDirection::Up)) to.y -= distance;
    if (has(direction, SwipeDirection::Down)) to.y += distance;
    return pan(view, from, to, 6);
}

namespace {
// Two fingers on a line through the centre at the given half-spread and angle.
std::vector<gfx::Point> pair(const View& view, float half, float angle) {
    gfx::Point c = centreOf(view);
    float dx = std::cos(angle) * half, dy = std::sin(angle) * half;
    return {inWindow(view, {c.x - dx, c.y - dy}), inWindow(view, {c.x + dx, c.y + dy})};
}

bool twoFingers(const View& view, float endScale, float endAngle, int steps) {
    Window* window = windowOf(view);
    if (!window) return false;
    steps = steps < 1 ? 1 : steps;
    // The half-spread is a quarter of the view's shorter side but at least 20: a 200×100 view puts
    // the fingers 50 points apart.
    float half = std::max(20.0f, std::min(view.bounds().width(), view.bounds().height()) / 4);
    Fingers f(*window);
    f.down(pair(view, half, 0));
    bool landed = landedOn(f, view);
    for (int i = 1; i <= steps; ++i) {
        step();
        float t = float(i) / float(steps);
        // Spread and angle move linearly toward their end values; with scale 2 and 10 steps, the
        // half-spread at step 5 is 1.5 times the first.
        f.move(pair(view, half * (1 + (endScale - 1) * t), endAngle * t));
    }
    f.up();
    return landed;
}
}  // namespace

bool pinch(const View& view, float scale, int steps) {
    return twoFingers(view, scale, 0, steps);
}

bool rotate(const View& view, float radians, int steps) {
    return twoFingers(view, 1, radians, steps);
}

bool sendControlEvent(Control& control, ControlEvent events) {
    if (has(events, ControlEvent::TouchUpInside)) {
        // A missed tap returns false before any other event is sent; after a hit, TouchUpInside is
        // removed so it is not sent again below.
        if (!tap(control)) return false;
        events = events & ~ControlEvent::TouchUpInside;
    }
    if (any(events)) control.sendActionsForControlEvents(events);
    return true;
}

}  // namespace ui::testing
