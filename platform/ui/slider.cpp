#include "ui/slider.h"

#include <algorithm>

#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/gesture_recognizer.h"

namespace ui {

Slider::Slider() = default;

Slider::Slider(const gfx::Rect& frame) : Control(frame) {}

void Slider::setValue(float value, bool) {
    setNeedsDisplay();
    // The animated flag is ignored and the value is clamped to the current range, so with a range
    // of 0 to 1 a value of 1.5 becomes 1.
    value_ = std::clamp(value, minimum_, maximum_);
}

void Slider::setMinimumValue(float value) {
    setNeedsDisplay();
    minimum_ = value;
    // Keeps the minimum at most the maximum by raising the maximum, then re-clamps the value: from
    // 0..1 with value 0.5, setting 2 gives the range 2..2 and the value 2.
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Slider::setMaximumValue(float value) {
    setNeedsDisplay();
    maximum_ = value;
    // Mirror of setMinimumValue: a maximum below the minimum pulls the minimum down to it before
    // the value is re-clamped.
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

gfx::Color Slider::minimumTrackTintColor() const {
    return minimumTint_ ? *minimumTint_ : tintColor();
}

gfx::Color Slider::maximumTrackTintColor() const {
    return maximumTint_ ? *maximumTint_ : gfx::Color::rgb255(183, 183, 183);
}

gfx::ImagePtr Slider::lookup(const std::map<ControlState, gfx::ImagePtr>& m, ControlState s) {
    // Falls back to the Normal state's image when the asked state has none; null when neither is
    // set.
    if (auto it = m.find(s); it != m.end()) return it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
    return nullptr;
}

void Slider::setThumbImage_forState(gfx::ImagePtr image, ControlState state) {
    setNeedsDisplay();
    thumbs_[state] = std::move(image);
}

gfx::ImagePtr Slider::thumbImageForState(ControlState state) const {
    return lookup(thumbs_, state);
}

void Slider::setMinimumTrackImage_forState(gfx::ImagePtr image, ControlState state) {
    setNeedsDisplay();
    minimumTracks_[state] = std::move(image);
}

void Slider::setMaximumTrackImage_forState(gfx::ImagePtr image, ControlState state) {
    setNeedsDisplay();
    maximumTracks_[state] = std::move(image);
}

gfx::Size Slider::thumbSize() const {
    if (auto image = thumbImageForState(state())) return image->size();
    return {kThumbSize, kThumbSize};
}

gfx::Rect Slider::trackRectForBounds(const gfx::Rect& bounds) const {
    return {bounds.x(), bounds.midY() - 1, bounds.width(), 2};
}

gfx::Rect Slider::thumbRectForBounds_trackRect_value(const gfx::Rect& bounds,
                                                     const gfx::Rect& track, float value) const {
    gfx::Size thumb = thumbSize();
    float span = maximum_ - minimum_;
    // Fraction of the way along the range; an empty range puts the thumb at the start. Example:
    // bounds 200 wide at x 0, a 28-point thumb and value 0.5 of 0..1 give x = 0.5 * 172 = 86, so
    // the thumb spans 86 to 114.
    float t = span > 0 ? (std::clamp(value, minimum_, maximum_) - minimum_) / span : 0;
    float x = track.x() + t * (track.width() - thumb.width);
    return {x, bounds.midY() - thumb.height / 2, thumb.width, thumb.height};
}

float Slider::valueAt(float x) const {
    gfx::Rect track = trackRectForBounds(bounds());
    float travel = track.width() - thumbSize().width;
    if (travel <= 0) return minimum_;
    // Inverts the thumb placement: the finger x minus the grab offset is taken as the thumb
    // centre, so a drag that starts off-centre does not make the thumb jump; t is clamped to 0..1.
    float t = (x - grabOffset_ - track.x() - thumbSize().width / 2) / travel;
    return minimum_ + std::clamp(t, 0.0f, 1.0f) * (maximum_ - minimum_);
}

gfx::Size Slider::sizeThatFits(gfx::Size size) const {
    return {size.width, kHeight};
}

bool Slider::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    return recognizer.view() == this;
}

bool Slider::beginTrackingWithTouch_withEvent(const Touch& touch, const Event*) {
    gfx::Point p = touch.locationInView(this);
    gfx::Rect track = trackRectForBounds(bounds());
    gfx::Rect thumb = thumbRectForBounds_trackRect_value(bounds(), track, value_);
    // Only a touch within 10 points of the thumb on every side starts a drag; a touch elsewhere is
    // refused and no later moves are tracked.
    dragging_ = thumb.inset(-10, -10).contains(p);
    grabOffset_ = p.x - thumb.midX();
    valueAtStart_ = value_;
    return dragging_;
}

bool Slider::continueTrackingWithTouch_withEvent(const Touch& touch, const Event*) {
    if (!dragging_) return false;
    float value = valueAt(touch.locationInView(this).x);
    if (value != value_) {
        value_ = value;
        // Non-continuous sliders only record the value here; endTracking sends their single event.
        if (continuous_) sendActions(ControlEvent::ValueChanged, nullptr);
    }
    return true;
}

void Slider::endTrackingWithTouch_withEvent(const Touch*, const Event*) {
    // Sends once, and only when the drag left the value different from where it began.
    if (dragging_ && !continuous_ && value_ != valueAtStart_)
        sendActions(ControlEvent::ValueChanged, nullptr);
    dragging_ = false;
}

void Slider::drawRect(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect track = trackRectForBounds(bounds());
    gfx::Rect thumb = thumbRectForBounds_trackRect_value(bounds(), track, value_);
    // The minimum part runs from the track start to the thumb centre and the maximum part from
    // there to the track end, so the thumb covers the join.
    gfx::Rect minimumPart{track.x(), track.y(), thumb.midX() - track.x(), track.height()};
    gfx::Rect maximumPart{thumb.midX(), track.y(), track.maxX() - thumb.midX(), track.height()};
    if (auto image = lookup(minimumTracks_, state()))
        context.drawImage(image, {minimumPart.x(), bounds().midY() - image->size().height / 2,
                                  minimumPart.width(), image->size().height});
    else {
        context.setFillColor(minimumTrackTintColor());
        context.fillPath(gfx::Path::roundedRect(minimumPart, 1));
    }
    if (auto image = lookup(maximumTracks_, state()))
        context.drawImage(image, {maximumPart.x(), bounds().midY() - image->size().height / 2,
                                  maximumPart.width(), image->size().height});
    else {
        context.setFillColor(maximumTrackTintColor());
        context.fillPath(gfx::Path::roundedRect(maximumPart, 1));
    }
    if (auto image = thumbImageForState(state())) {
        context.drawImage(image, thumb);
        return;
    }
    // Without a thumb image, draws a faint shadow 1.5 points below, then a white circle with a
    // thin light outline.
    context.setFillColor(gfx::Color::white(0, 0.15f));
    context.fillEllipse(thumb.offset(0, 1.5f));
    context.setFillColor(gfx::Color::whiteColor());
    context.fillEllipse(thumb);
    context.setStrokeColor(gfx::Color::white(0.8f));
    context.setLineWidth(0.5f);
    context.strokeEllipse(thumb);
}

}  // namespace ui
