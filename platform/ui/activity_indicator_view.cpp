/*
 * Draws and times the spinner. startAnimating stamps the clock time, currentStep turns the seconds
 * since then into one of twelve spokes, and drawRect strokes all twelve, fading those behind the
 * bright one. Nothing here schedules redraws: each drawRect reads the clock afresh, so the bright
 * spoke moves only when something redraws the view. Hiding follows animating_ and
 * hidesWhenStopped_.
 */
#include "ui/activity_indicator_view.h"

#include <cmath>

#include "fnd/clock.h"
#include "gfx/context.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    // Sized to the style at the origin and hidden, as a stopped spinner is while hidesWhenStopped_
    // starts true.
    setFrame({{0, 0}, sizeThatFits({})});
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    setNeedsDisplay();
    style_ = style;
    // The centre is kept across the resize: a White spinner centred at (50,50) switched to
    // WhiteLarge grows from 20×20 to 37×37 about the same point.
    gfx::Point c = center();
    setBounds({{0, 0}, sizeThatFits({})});
    setCenter(c);
}

gfx::Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == ActivityIndicatorViewStyle::Gray ? gfx::Color::grayColor()
                                                      : gfx::Color::whiteColor();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    setNeedsDisplay();
    hidesWhenStopped_ = hides;
    // While animating, the view stays shown and the flag takes effect at the next stopAnimating.
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    setNeedsDisplay();
    // A second start keeps the first start time, so the spin does not jump back to spoke 0.
    if (animating_) return;
    animating_ = true;
    started_ = fnd::Clock::nowSeconds();
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    setNeedsDisplay();
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

int ActivityIndicatorView::currentStep() const {
    if (!animating_) return 0;
    double elapsed = fnd::Clock::nowSeconds() - started_;
    // Twelve steps a second: 0.5 s elapsed gives floor(6.0001) = 6, so spoke 6. The small addition
    // keeps a time sitting exactly on a step boundary from rounding down to the step before it.
    return int(std::floor(elapsed * 12 + 1e-4)) % 12;
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const {
    return style_ == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::drawRect(gfx::Context& context, const gfx::Rect&) {
    // The spinner keeps the size of its style, centred in whatever frame it is given.
    const gfx::Size own = sizeThatFits({});
    const gfx::Rect frame = bounds();
    const gfx::Rect b{frame.midX() - own.width / 2, frame.midY() - own.height / 2, own.width,
                      own.height};
    // A 20×20 spinner gives radius 10, inner end 4.5 from the centre and line width max(1.5, 1.8)
    // = 1.8.
    float radius = std::min(b.width(), b.height()) / 2;
    float inner = radius * 0.45f;
    context.setLineWidth(std::max(1.5f, radius * 0.18f));
    context.setLineCap(gfx::LineCap::Round);
    gfx::Color base = color();
    int bright = currentStep();
    for (int i = 0; i < 12; ++i) {
        // Spokes fade behind the bright one, in the direction of turning.
        int behind = (bright - i + 12) % 12;
        float alpha = 1.0f - float(behind) / 12.0f * 0.8f;
        // Spoke 0 starts at −π/2, and each later one lies π/6 further round.
        float angle = float(i) * float(M_PI) / 6 - float(M_PI) / 2;
        gfx::Point from{b.midX() + std::cos(angle) * inner, b.midY() + std::sin(angle) * inner};
        gfx::Point to{b.midX() + std::cos(angle) * (radius - 1),
                      b.midY() + std::sin(angle) * (radius - 1)};
        context.setStrokeColor(base.withAlpha(base.alpha() * alpha));
        context.strokeLine(from, to);
    }
}

}  // namespace ui
