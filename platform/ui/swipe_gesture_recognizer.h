#pragma once

#include <cstdint>

#include "ui/flags.h"
#include "ui/gesture_recognizer.h"

namespace ui {

enum class SwipeDirection : std::uint32_t { Right = 1, Left = 2, Up = 4, Down = 8 };
UI_FLAGS(SwipeDirection)

// Recognises a quick straight move in one of the permitted directions: at least
// kMinimumDistance along it within kMaximumDuration on the clock, straying sideways by at
// most half the distance travelled.
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr float kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    SwipeDirection direction() const { return direction_; }
    void setDirection(SwipeDirection direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void reset() override;
    std::vector<std::any> selectorForms() override;

  private:
    // Recognises or fails when the move decides it; true when it did.
    bool check(double now);

    SwipeDirection direction_ = SwipeDirection::Right;
    int touchesRequired_ = 1;
    bool started_ = false;
    gfx::Point start_;
    double startTime_ = 0;
};

}  // namespace ui
