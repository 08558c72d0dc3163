/*
 * Implements a fixed-size on/off switch: every frame change keeps the requested origin but forces
 * kSize, a touch that ends inside flips the state and sends value changed, and drawing moves the
 * thumb to the right end when on.
 */
#include "ui/switch.h"

#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/gesture_recognizer.h"

namespace ui {

Switch::Switch() {
    Control::setFrame({{0, 0}, kSize});
}

Switch::Switch(const gfx::Rect& frame) : Switch() {
    // Keeps only the origin: a frame of 10, 20, 100 by 100 becomes 10, 20, 51 by 31.
    setFrame(frame);
}

void Switch::setOn(bool on, bool) {
    setNeedsDisplay();
    on_ = on;
}

gfx::Color Switch::onTintColor() const {
    return onTint_ ? *onTint_ : gfx::Color::rgb255(76, 217, 100);
}

void Switch::setFrame(const gfx::Rect& frame) {
    setNeedsDisplay();
    Control::setFrame({frame.origin, kSize});
}

gfx::Size Switch::sizeThatFits(gfx::Size) const {
    return kSize;
}

bool Switch::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // Recognisers around the switch do not take its touches.
    return recognizer.view() == this;
}

void Switch::endTrackingWithTouch_withEvent(const Touch*, const Event*) {
    // A touch released outside the switch leaves it unchanged and sends nothing.
    if (!isTouchInside()) return;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged, nullptr);
}

void Switch::drawRect(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect track = bounds().inset(0.5f, 0.5f);
    float radius = track.height() / 2;
    gfx::Path outline = gfx::Path::roundedRect(track, radius);
    if (on_) {
        context.setFillColor(onTintColor());
        context.fillPath(outline);
    } else {
        context.setFillColor(gfx::Color::whiteColor());
        context.fillPath(outline);
        context.setStrokeColor(gfx::Color::white(0.9f));
        context.setLineWidth(1.5f);
        context.strokePath(outline);
    }
    // Thumb diameter is the inset track height less 2: at 51 by 31 the track is 50 by 30, so the
    // thumb is 28 across, at x 1.5 when off and 21.5 when on.
    float d = track.height() - 2;
    float x = on_ ? track.maxX() - d - 1 : track.x() + 1;
    gfx::Rect thumb{x, track.y() + 1, d, d};
    context.setFillColor(gfx::Color::white(0, 0.15f));
    context.fillEllipse(thumb.offset(0, 1.5f));
    context.setFillColor(thumbTint_ ? *thumbTint_ : gfx::Color::whiteColor());
    context.fillEllipse(thumb);
    context.setStrokeColor(gfx::Color::white(0.85f));
    context.setLineWidth(0.5f);
    context.strokeEllipse(thumb);
}

}  // namespace ui
