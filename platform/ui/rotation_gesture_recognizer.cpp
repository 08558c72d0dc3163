/*
 * Turns the angle of the line between the first two fingers still down into a rotation, where
 * rotation equals that angle minus base_. touchesBegan picks base_ so any earlier rotation carries
 * on instead of restarting. touchesMoved unwraps each new angle next to the last rotation, works
 * out velocity from the touch timestamps, and moves from Possible to Began once the fingers have
 * turned kHysteresis from their starting angle. When a finger lifts and at least two remain
 * active, setRotation rebases on the new pair so the rotation does not jump.
 */
#include "ui/rotation_gesture_recognizer.h"

#include <cmath>

#include "ui/sender.h"

namespace ui {

namespace {
// The same angle brought within half a turn of the reference.
float near(float angle, float reference) {
    // Each loop shifts by whole turns until the difference lies within half a turn; e.g. angle 3.0
    // against reference -3.0 differs by 6.0, so one turn is taken off, giving about -3.28, which
    // is 0.28 from the reference.
    while (angle - reference > float(M_PI))
        angle -= float(2 * M_PI);
    while (angle - reference < -float(M_PI))
        angle += float(2 * M_PI);
    return angle;
}
}  // namespace

bool RotationGestureRecognizer::angle(float* radians) const {
    const Touch* first = nullptr;
    // Ended or cancelled touches are skipped, so the pair is the first two live touches in the
    // set's order, and the angle runs from the first to the second in window coordinates.
    for (const auto& t : touches()) {
        if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled) continue;
        if (!first) {
            first = t.get();
            continue;
        }
        gfx::Point a = first->locationInWindow(), b = t->locationInWindow();
        *radians = std::atan2(b.y - a.y, b.x - a.x);
        return true;
    }
    return false;
}

void RotationGestureRecognizer::setRotation(float radians) {
    rotation_ = radians;
    float a;
    // Rebasing leaves the fingers where they are but makes their present angle read as the given
    // rotation; with fewer than two fingers only the value changes, and base_ is set at the next
    // touch-down.
    if (angle(&a)) base_ = a - radians;
}

void RotationGestureRecognizer::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    float a;
    if (!angle(&a)) return;
    // rotation_ survives from earlier touches or setRotation until reset, so the base is chosen to
    // continue it.
    base_ = a - rotation_;
    start_ = a;
    tracking_ = true;
    lastTime_ = touches.front()->timestamp();
}

void RotationGestureRecognizer::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    float a;
    if (!tracking_ || !angle(&a)) return;
    // Unwrapping against the last rotation stops a jump of a whole turn when atan2 crosses from +π
    // to -π.
    float rotation = near(a - base_, rotation_);
    double now = touches.front()->timestamp();
    // Velocity only updates when time has advanced, so two events with one timestamp never divide
    // by zero.
    if (now > lastTime_) {
        velocity_ = float((rotation - rotation_) / (now - lastTime_));
        lastTime_ = now;
    }
    rotation_ = rotation;
    if (state() == State::Possible) {
        // The turn is measured from the angle at touch-down, not from rotation_, so a rotation set
        // beforehand does not count toward the hysteresis.
        if (std::fabs(near(a, start_) - start_) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void RotationGestureRecognizer::touchesEnded_withEvent(const TouchSet&, const Event*) {
    // At least two touches still count as active: the pair may be a different one now, so the base
    // is worked out again and the gesture goes on.
    if (activeTouchCount() >= 2) {
        setRotation(rotation_);
        return;
    }
    tracking_ = false;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && activeTouchCount() == 0)
        setState(State::Failed);
}

void RotationGestureRecognizer::reset() {
    rotation_ = 0;
    velocity_ = 0;
    tracking_ = false;
}

std::vector<std::any> RotationGestureRecognizer::selectorForms() {
    return senderForms<RotationGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
