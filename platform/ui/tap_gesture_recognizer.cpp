/*
 * Counts taps made with a set number of fingers, failing as soon as a tap breaks one of its rules.
 * touchesBegan and touchesEnded keep the finger counts. touchesMoved checks each finger against
 * where it went down. Between taps a timer fails the gesture unless the next touchesBegan cancels
 * it first, and reset clears the counts.
 */
#include "ui/tap_gesture_recognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/sender.h"

namespace ui {

void TapGestureRecognizer::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    cancelTimer();
    if (taps_ > 0 && gfx::distance(centroid(), firstTap_) > kMaximumTapDistance) {
        setState(State::Failed);
        return;
    }
    for (const auto& t : touches)
        starts_.push_back({t.get(), t->locationInWindow()});
    down_ += int(touches.size());
    mostDown_ = std::max(mostDown_, down_);
    if (down_ > touchesRequired_) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    for (const auto& t : touches) {
        for (const auto& [touch, start] : starts_) {
            if (touch == t.get() && gfx::distance(t->locationInWindow(), start) > kAllowableMovement) {
                setState(State::Failed);
                return;
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
    down_ -= int(touches.size());
    if (down_ > 0) return;
    // Nothing is decided until every finger is up; the clamp keeps a surplus of ended touches from
    // leaving the count negative.
    down_ = 0;
    // The most fingers down at once must match exactly: for a two-finger tap, a single finger
    // pressed and lifted fails here.
    if (mostDown_ != touchesRequired_) {
        setState(State::Failed);
        return;
    }
    mostDown_ = 0;
    starts_.clear();
    if (++taps_ == 1) firstTap_ = centroid(false);
    if (taps_ >= tapsRequired_) {
        setState(State::Ended);
        return;
    }
    startTimer(kMaximumTapInterval, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    down_ = 0;
    mostDown_ = 0;
    starts_.clear();
}

std::vector<std::any> TapGestureRecognizer::selectorForms() {
    return senderForms<TapGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
