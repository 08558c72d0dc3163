#pragma once

#include "ui/gesture_recognizer.h"

namespace ui {

// Two fingers moving apart or together: the scale is their distance over the distance at
// touch-down (times any scale set since). Begins once the distance has changed by kHysteresis.
class PinchGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr float kHysteresis = 5;

    float scale() const { return scale_; }
    void setScale(float scale);
    // Scale per second.
    float velocity() const { return velocity_; }

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void reset() override;
    std::vector<std::any> selectorForms() override;

  private:
    // Distance between the first two fingers still down; 0 with fewer.
    float spread() const;

    float scale_ = 1;
    float velocity_ = 0;
    float base_ = 0;  // distance that makes scale 1
    float startSpread_ = 0;
    double lastTime_ = 0;
};

}  // namespace ui
