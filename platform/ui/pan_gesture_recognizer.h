#pragma once

#include <limits>

#include "ui/gesture_recognizer.h"

namespace ui {

// Begins once the fingers' centroid has moved kHysteresis points, then follows it: the
// translation since touch-down and the velocity (points per second on the clock).
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr float kHysteresis = 10;

    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

    // In a view's coordinates (nullptr: the window's).
    gfx::Point translationInView(const View* view) const;
    void setTranslation_inView(gfx::Point translation, const View* view);
    gfx::Point velocityInView(const View* view) const;

  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void reset() override;
    std::vector<std::any> selectorForms() override;

  private:
    void rebase();

    int minimumTouches_ = 1;
    int maximumTouches_ = std::numeric_limits<int>::max();
    gfx::Point origin_;       // centroid the translation counts from
    gfx::Point translation_;  // window coordinates
    gfx::Point velocity_;
    gfx::Point lastCentroid_;
    double lastTime_ = 0;
};

}  // namespace ui
