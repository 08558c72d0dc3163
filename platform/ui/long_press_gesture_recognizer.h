#pragma once

#include "ui/gesture_recognizer.h"

namespace ui {

// Begins when the fingers have stayed down for the minimum duration (on the clock) without
// moving more than the allowable movement; changes as they move and ends when they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }
    float allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(float points) { allowableMovement_ = points; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    std::vector<std::any> selectorForms() override;

  private:
    double minimumDuration_ = 0.5;
    float allowableMovement_ = 10;
    int touchesRequired_ = 1;
    gfx::Point start_;
};

}  // namespace ui
