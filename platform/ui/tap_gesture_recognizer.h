#pragma once

#include <utility>
#include <vector>

#include "ui/gesture_recognizer.h"

namespace ui {

// Recognises a number of taps with a number of fingers. A finger that moves more than
// kAllowableMovement, a next tap that lands more than kMaximumTapDistance from the first, or
// one that does not come within kMaximumTapInterval (on the clock) makes it fail.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr float kAllowableMovement = 10;
    static constexpr float kMaximumTapDistance = 45;
    static constexpr double kMaximumTapInterval = 0.35;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void reset() override;
    std::vector<std::any> selectorForms() override;

  private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    int down_ = 0;
    int mostDown_ = 0;
    gfx::Point firstTap_;
    std::vector<std::pair<const Touch*, gfx::Point>> starts_;
};

}  // namespace ui
