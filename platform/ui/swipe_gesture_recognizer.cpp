/*
 * Tracks the centroid of the active touches from the first touch and decides the swipe in check on
 * each move and when touches end. The gesture fails with too many touches, after the time limit,
 * or after a long move matching no permitted direction, and ends once a permitted axis qualifies.
 */
#include "ui/swipe_gesture_recognizer.h"

#include <cmath>

#include "ui/sender.h"

namespace ui {

void SwipeGestureRecognizer::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    if (int(activeTouchCount()) > touchesRequired_) {
        setState(State::Failed);
        return;
    }
    start_ = centroid();
    startTime_ = touches.front()->timestamp();
    // Moves are only judged once exactly the required number of touches is down.
    started_ = int(activeTouchCount()) == touchesRequired_;
}

void SwipeGestureRecognizer::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    if (started_) check(touches.front()->timestamp());
}

void SwipeGestureRecognizer::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
    if (state() != State::Possible) return;
    if (!started_ || !check(touches.front()->timestamp())) setState(State::Failed);
}

bool SwipeGestureRecognizer::check(double now) {
    gfx::Point c = centroid(false);
    float dx = c.x - start_.x, dy = c.y - start_.y;
    // Running past the time limit fails the gesture and still counts as decided.
    if (now - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return true;
    }
    struct Axis {
        SwipeDirection direction;
        float along, across;
    };
    const Axis axes[] = {{SwipeDirection::Right, dx, dy},
                         {SwipeDirection::Left, -dx, dy},
                         {SwipeDirection::Up, -dy, dx},
                         {SwipeDirection::Down, dy, dx}};
    for (const auto& axis : axes) {
        if (!has(direction_, axis.direction)) continue;
        // Qualifies when travel along the axis is at least the minimum and sideways drift is at
        // most half of it: dx 60 with dy 20 swipes right.
        if (axis.along >= kMinimumDistance && std::fabs(axis.across) <= axis.along / 2) {
            setState(State::Ended);
            return true;
        }
    }
    // Far enough, but not along a permitted direction.
    if (std::hypot(dx, dy) >= kMinimumDistance * 1.5f) {
        setState(State::Failed);
        return true;
    }
    return false;
}

void SwipeGestureRecognizer::reset() {
    started_ = false;
}

std::vector<std::any> SwipeGestureRecognizer::selectorForms() {
    return senderForms<SwipeGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
