/*
 * Measures the distance between the first two active fingers in window coordinates and takes the
 * scale as that distance over a base distance. The base is rebased when fingers begin or leave, so
 * the scale carries on from its current value.
 */
#include "ui/pinch_gesture_recognizer.h"

#include <cmath>

#include "ui/sender.h"

namespace ui {

float PinchGestureRecognizer::spread() const {
    const Touch* first = nullptr;
    for (const auto& t : touches()) {
        if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled) continue;
        if (!first) {
            first = t.get();
            continue;
        }
        gfx::Point a = first->locationInWindow(), b = t->locationInWindow();
        return std::hypot(a.x - b.x, a.y - b.y);
    }
    return 0;
}

void PinchGestureRecognizer::setScale(float scale) {
    scale_ = scale;
    float s = spread();
    // A base of spread over scale makes the current spread read as the given scale: a spread of
    // 100 and a scale of 2 give a base of 50.
    if (s > 0 && scale > 0) base_ = s / scale;
}

void PinchGestureRecognizer::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    float s = spread();
    if (s <= 0) return;
    base_ = s / scale_;
    startSpread_ = s;
    lastTime_ = touches.front()->timestamp();
}

void PinchGestureRecognizer::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    float s = spread();
    if (s <= 0 || base_ <= 0) return;
    float scale = s / base_;
    double now = touches.front()->timestamp();
    if (now > lastTime_) {
        // With base 100, a spread of 150 gives scale 1.5; rising from 1.2 over 0.1 s, that is a
        // velocity of 3 per second.
        velocity_ = float((scale - scale_) / (now - lastTime_));
        lastTime_ = now;
    }
    scale_ = scale;
    if (state() == State::Possible) {
        if (std::fabs(s - startSpread_) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded_withEvent(const TouchSet&, const Event*) {
    if (activeTouchCount() >= 2) {
        setScale(scale_);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && activeTouchCount() == 0)
        setState(State::Failed);
}

void PinchGestureRecognizer::reset() {
    scale_ = 1;
    velocity_ = 0;
    base_ = 0;
    startSpread_ = 0;
}

std::vector<std::any> PinchGestureRecognizer::selectorForms() {
    return senderForms<PinchGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
