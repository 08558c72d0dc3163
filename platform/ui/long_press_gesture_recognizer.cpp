/*
 * Recognizes a press held still. Once exactly the required number of touches is down, it records
 * their centroid and arms a timer. Moving too far before the timer fires fails the gesture. After
 * Began, each move reports Changed and lifting the fingers reports Ended.
 */
#include "ui/long_press_gesture_recognizer.h"

#include <cmath>

#include "ui/sender.h"

namespace ui {

void LongPressGestureRecognizer::touchesBegan_withEvent(const TouchSet&, const Event*) {
    if (state() != State::Possible) return;
    int down = int(activeTouchCount());
    // Touches beyond the required count can never match, so the gesture fails at once; fewer
    // touches just wait for more.
    if (down > touchesRequired_) {
        setState(State::Failed);
        return;
    }
    if (down == touchesRequired_) {
        start_ = centroid();
        startTimer(minimumDuration_, [this] {
            // A move or lift may already have failed the gesture by the time the timer fires; this
            // check keeps it from beginning then.
            if (state() == State::Possible) setState(State::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved_withEvent(const TouchSet&, const Event*) {
    if (state() == State::Possible) {
        gfx::Point c = centroid();
        // Start (0,0) and centroid (6,8) give a distance of 10, which is not above the default 10,
        // so the press stays possible.
        if (std::hypot(c.x - start_.x, c.y - start_.y) > allowableMovement_)
            setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded_withEvent(const TouchSet&, const Event*) {
    if (state() == State::Possible)
        setState(State::Failed);
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
}

std::vector<std::any> LongPressGestureRecognizer::selectorForms() {
    return senderForms<LongPressGestureRecognizer, GestureRecognizer, fnd::Object>(this);
}

}  // namespace ui
