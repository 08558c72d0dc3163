/*
 * Tracks the centroid of the active touches. Touch-down fixes an origin, and each move sets the
 * translation to the centroid's distance from it and the velocity from the last centroid and
 * timestamp. The state goes from possible to began after kHysteresis points, then to changed, then
 * to ended or failed once too few fingers remain. Adding or lifting fingers rebases the origin so
 * the translation does not jump.
 */
#include "ui/pan_gesture_recognizer.h"

#include <cmath>

#include "ui/sender.h"

namespace ui {

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorToView(translation_, view);
}

void PanGestureRecognizer::setTranslation_inView(gfx::Point translation, const View* view) {
    translation_ = vectorFromView(translation, view);
    rebase();
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorToView(velocity_, view);
}

void PanGestureRecognizer::rebase() {
    // The translation carries on smoothly when fingers are added or lifted.
    gfx::Point c = centroid();
    // The origin is the centroid minus the translation so far: with translation (20, 0) and a new
    // centroid at (100, 50), the origin becomes (80, 50), and the next move still reads 20.
    origin_ = {c.x - translation_.x, c.y - translation_.y};
    lastCentroid_ = c;
}

void PanGestureRecognizer::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    if (state() == State::Possible && int(activeTouchCount()) > maximumTouches_) {
        setState(State::Failed);
        return;
    }
    rebase();
    lastTime_ = touches.front()->timestamp();
}

void PanGestureRecognizer::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    if (int(activeTouchCount()) < minimumTouches_) return;
    gfx::Point c = centroid();
    double now = touches.front()->timestamp();
    double dt = now - lastTime_;
    // Equal timestamps leave the last velocity in place instead of dividing by zero.
    if (dt > 0) {
        velocity_ = {float((c.x - lastCentroid_.x) / dt), float((c.y - lastCentroid_.y) / dt)};
        lastTime_ = now;
    }
    lastCentroid_ = c;
    translation_ = {c.x - origin_.x, c.y - origin_.y};
    if (state() == State::Possible) {
        if (std::hypot(translation_.x, translation_.y) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded_withEvent(const TouchSet&, const Event*) {
    if (int(activeTouchCount()) >= minimumTouches_ && activeTouchCount() > 0) {
        rebase();
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void PanGestureRecognizer::reset() {
    translation_ = {};
    velocity_ = {};
    lastTime_ = 0;
}

std::vector<std::any> PanGestureRecognizer::selectorForms() {
    return senderForms<PanGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
