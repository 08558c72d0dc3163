#pragma once

#include <optional>

#include "ui/control.h"

namespace ui {

// An on/off switch of a fixed size; a tap (touch up inside) flips it and sends value changed.
class Switch : public Control {
  public:
    static constexpr gfx::Size kSize{51, 31};

    Switch();
    explicit Switch(const gfx::Rect& frame);

    bool isOn() const { return on_; }
    // Changing it in code sends no event.
    void setOn(bool on, bool animated = false);
    gfx::Color onTintColor() const;
    void setOnTintColor(std::optional<gfx::Color> color) {
        onTint_ = color;
        setNeedsDisplay();
    }
    const std::optional<gfx::Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<gfx::Color> color) {
        thumbTint_ = color;
        setNeedsDisplay();
    }

    void setFrame(const gfx::Rect& frame) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void endTrackingWithTouch_withEvent(const Touch* touch, const Event* event) override;

  private:
    bool on_ = false;
    std::optional<gfx::Color> onTint_;
    std::optional<gfx::Color> thumbTint_;
};

}  // namespace ui
