/*
 * Draws read-only text and reports its size, doing all measuring and drawing through the current
 * gfx::TextMeasurer. Each setter asks for a redraw, and a new text also asks for layout.
 * sizeThatFits measures with unlimited height and a width limit that depends on the line count.
 * fontForDrawing shrinks one-line labels to their width, and drawRect uses that font inside the
 * vertically centred rect from textRectForBounds_limitedToNumberOfLines. The shadow is drawn first
 * in its colour, then the text in a colour chosen by the enabled and highlighted state.
 */
#include "ui/label.h"

#include <cmath>
#include <typeinfo>

#include "gfx/context.h"
#include "ui/screen.h"

namespace ui {

namespace {
// Rounded up to whole points, so a frame sized from the result is not smaller than the measured
// text.
gfx::Size ceilSize(gfx::Size s) {
    return {std::ceil(s.width), std::ceil(s.height)};
}
}  // namespace

Label::Label() {
    // Touches pass through a label by default.
    setUserInteractionEnabled(false);
    // Only systems before 7 get white; from 7 on the view's own default background stays.
    if (Screen::main().systemMajorVersion() < 7) setBackgroundColor(gfx::Color::whiteColor());
}

Label::Label(const gfx::Rect& frame) : Label() {
    setFrame(frame);
}

void Label::setText(std::string text) {
    // Only a new text also asks for layout; the other setters ask only for a redraw.
    setNeedsDisplay();
    text_ = std::move(text);
    setNeedsLayout();
}

void Label::setFont(const gfx::Font& font) {
    setNeedsDisplay();
    font_ = font;
}

void Label::setNumberOfLines(int lines) {
    setNeedsDisplay();
    // A negative count becomes 0, which means as many lines as fit.
    lines_ = lines < 0 ? 0 : lines;
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    setNeedsDisplay();
    lineBreak_ = mode;
}

gfx::TextOptions Label::options(int lines) const {
    gfx::TextOptions o;
    o.lineBreakMode = lineBreak_;
    o.numberOfLines = lines;
    o.alignment = alignment_;
    o.lineSpacing = lineSpacing_;
    return o;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    auto measurer = gfx::TextMeasurer::current();
    float width = lines_ == 1 || size.width <= 0 ? gfx::TextMeasurer::kNoLimit : size.width;
    return ceilSize(
        measurer->measure(text_, font_, {width, gfx::TextMeasurer::kNoLimit}, options(lines_)));
}

gfx::Font Label::fontForDrawing() const {
    // Only a one-line label with text, shrinking turned on and a positive width shrinks; otherwise
    // the set font is used.
    if (!shrink_ || lines_ != 1 || text_.empty() || bounds().width() <= 0) return font_;
    auto measurer = gfx::TextMeasurer::current();
    // A positive scale factor wins, e.g. 17 points at 0.5 gives 8.5; otherwise minimumFontSize. If
    // neither is positive, the floor is 4 points, or the font size if that is smaller.
    float minimum = minimumScale_ > 0 ? font_.pointSize() * minimumScale_ : minimumFontSize_;
    if (minimum <= 0) minimum = std::min(font_.pointSize(), 4.0f);
    gfx::Font font = font_;
    float width = bounds().width();
    // Steps down half a point until the one-line width fits or the floor is reached, and the last
    // step is clamped to the floor. E.g. 17-point text that fits at 15 but not 15.5 takes four
    // steps.
    while (font.pointSize() > minimum && measurer->sizeOf(text_, font).width > width) {
        font = font.withSize(std::max(minimum, font.pointSize() - 0.5f));
    }
    return font;
}

gfx::Rect Label::textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds,
                                                          int lines) const {
    // Empty text: a rect of no size at the vertical middle.
    if (text_.empty()) return {bounds.x(), bounds.midY(), 0, 0};
    auto measurer = gfx::TextMeasurer::current();
    gfx::Font font = fontForDrawing();
    // Measured with the shrunk font inside the bounds and clamped to their height, then centred.
    // E.g. bounds y 0 and height 44 with text 20 high gives y 12.
    gfx::Size size =
        measurer->measure(text_, font, {bounds.width(), bounds.height()}, options(lines));
    size.height = std::min(size.height, bounds.height());
    return {bounds.x(), bounds.y() + (bounds.height() - size.height) / 2, bounds.width(),
            size.height};
}

gfx::Color Label::colorForDrawing() const {
    // Disabled wins over highlighted: a fixed grey at 0.56 white.
    if (!enabled_) return gfx::Color::white(0.56f);
    // Highlighting changes the colour only when a highlighted colour is set.
    if (highlighted_ && highlightedColor_) return *highlightedColor_;
    return textColor_;
}

void Label::drawLines(gfx::Context& context, const gfx::Font& font, const gfx::Rect& rect,
                      const gfx::Color& color) const {
    // Nothing is drawn into an invalid context.
    if (!context.isValid()) return;
    gfx::TextMeasurer::current()->drawText(context, text_, font, rect, color, options(lines_));
}

// Glyphs may reach past the box they are laid out in.
bool Label::drawsWithinBounds() const {
    // Only a plain Label with no text reports staying within its bounds; any text, or any
    // subclass, does not.
    return text_.empty() && typeid(*this) == typeid(Label);
}

void Label::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::Rect rect = textRectForBounds_limitedToNumberOfLines(bounds(), lines_);
    gfx::Font font = fontForDrawing();
    // The shadow is drawn first, shifted by shadowOffset (0, -1 by default), so the text covers
    // it. A missing or fully clear shadow colour skips it.
    if (shadowColor_ && shadowColor_->alpha() > 0) {
        drawLines(context, font, rect.offset(shadowOffset_.width, shadowOffset_.height),
                  *shadowColor_);
    }
    drawLines(context, font, rect, colorForDrawing());
}

}  // namespace ui
