#pragma once

#include "ui/gesture_recognizer.h"

namespace ui {

// Two fingers turning about each other: the rotation (radians, clockwise on screen positive)
// since touch-down plus any rotation set since. Begins once they have turned kHysteresis.
class RotationGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr float kHysteresis = 0.07f;

    float rotation() const { return rotation_; }
    void setRotation(float radians);
    // Radians per second.
    float velocity() const { return velocity_; }

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void reset() override;
    std::vector<std::any> selectorForms() override;

  private:
    // Angle of the line between the first two fingers still down; false with fewer.
    bool angle(float* radians) const;

    float rotation_ = 0;
    float velocity_ = 0;
    float base_ = 0;  // finger angle that makes rotation 0
    float start_ = 0;
    bool tracking_ = false;
    double lastTime_ = 0;
};

}  // namespace ui
