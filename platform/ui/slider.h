/*
 * Declares a slider control whose value stays clamped between a minimum and a maximum, with
 * optional tint colours and per-state thumb and track images that fall back to the Normal state.
 * Layout helpers map a value to a thumb rectangle and a finger position back to a value, and the
 * tracking overrides use them to drive a drag.
 */
#pragma once

#include <map>
#include <optional>

#include "gfx/image.h"
#include "ui/control.h"

namespace ui {

// A value between a minimum and a maximum chosen by dragging the thumb along a track. A drag
// must start on the thumb; continuous sliders send value changed as the value moves, others
// once when the finger lifts.
class Slider : public Control {
  public:
    // Side of the default square thumb, used when the current state has no thumb image.
    static constexpr float kThumbSize = 28;
    // The height sizeThatFits returns; the offered width is kept as it is.
    static constexpr float kHeight = 31;

    Slider();
    explicit Slider(const gfx::Rect& frame);

    float value() const { return value_; }
    // Clamped to the range; sends no event.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float value);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) {
        continuous_ = continuous;
        setNeedsDisplay();
    }

    gfx::Color minimumTrackTintColor() const;
    void setMinimumTrackTintColor(std::optional<gfx::Color> c) {
        minimumTint_ = c;
        setNeedsDisplay();
    }
    gfx::Color maximumTrackTintColor() const;
    void setMaximumTrackTintColor(std::optional<gfx::Color> c) {
        maximumTint_ = c;
        setNeedsDisplay();
    }
    void setThumbImage_forState(gfx::ImagePtr image, ControlState state);
    gfx::ImagePtr thumbImageForState(ControlState state) const;
    void setMinimumTrackImage_forState(gfx::ImagePtr image, ControlState state);
    void setMaximumTrackImage_forState(gfx::ImagePtr image, ControlState state);

    gfx::Rect trackRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect thumbRectForBounds_trackRect_value(const gfx::Rect& bounds, const gfx::Rect& track,
                                                 float value) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    bool beginTrackingWithTouch_withEvent(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch_withEvent(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch_withEvent(const Touch* touch, const Event* event) override;

  private:
    gfx::Size thumbSize() const;
    float valueAt(float x) const;
    static gfx::ImagePtr lookup(const std::map<ControlState, gfx::ImagePtr>& m, ControlState s);

    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    // Set only when a touch begins on or near the thumb; it gates move handling and the
    // end-of-drag event.
    bool dragging_ = false;
    // Horizontal distance from the thumb centre to the finger when the drag began, subtracted from
    // later finger positions.
    float grabOffset_ = 0;
    // Value when the drag began, compared at the end by non-continuous sliders.
    float valueAtStart_ = 0;
    // Unset means minimumTrackTintColor falls back to the view's tintColor.
    std::optional<gfx::Color> minimumTint_;
    std::optional<gfx::Color> maximumTint_;
    std::map<ControlState, gfx::ImagePtr> thumbs_;
    std::map<ControlState, gfx::ImagePtr> minimumTracks_;
    std::map<ControlState, gfx::ImagePtr> maximumTracks_;
};

}  // namespace ui
