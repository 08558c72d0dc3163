#pragma once

#include <optional>

#include "ui/view.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The turning spinner: twelve spokes, the bright one moving round once a second on the clock
// while animating. Hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
  public:
    explicit ActivityIndicatorView(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    // Resizes to the style's size about the centre.
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    gfx::Color color() const;
    void setColor(std::optional<gfx::Color> color) {
        color_ = color;
        setNeedsDisplay();
    }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The bright spoke now (0–11).
    int currentStep() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    ActivityIndicatorViewStyle style_;
    std::optional<gfx::Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    double started_ = 0;
};

}  // namespace ui
