#pragma once

#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "ui/view.h"

namespace ui {

// Read-only text: one line by default, truncated at the tail, centred vertically in the
// bounds. Measured and drawn through gfx::TextMeasurer::current(). Takes no touches unless
// told to. Before system version 7 its background starts white, from 7 on clear.
class Label : public View {
  public:
    Label();
    explicit Label(const gfx::Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) {
        textColor_ = color;
        setNeedsDisplay();
    }
    const std::optional<gfx::Color>& highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color) {
        highlightedColor_ = color;
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) {
        highlighted_ = highlighted;
        setNeedsDisplay();
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        setNeedsDisplay();
    }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) {
        alignment_ = alignment;
        setNeedsDisplay();
    }
    // 0: as many lines as fit.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    // One-line labels shrink their font (not below the minimum size) to fit the width.
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) {
        shrink_ = adjusts;
        setNeedsDisplay();
    }
    float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(float size) {
        minimumFontSize_ = size;
        setNeedsDisplay();
    }
    float minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(float factor) {
        minimumScale_ = factor;
        setNeedsDisplay();
    }
    const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color) {
        shadowColor_ = color;
        setNeedsDisplay();
    }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) {
        shadowOffset_ = offset;
        setNeedsDisplay();
    }
    // Extra points between lines (the paragraph spacing of an attributed text).
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) {
        lineSpacing_ = spacing;
        setNeedsDisplay();
    }

    // The text's size: one line ignores the width; more lines wrap at the width given.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // Where the text goes within the bounds (centred vertically).
    gfx::Rect textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds, int lines) const;
    // The font drawn with, after shrinking to fit.
    gfx::Font fontForDrawing() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    bool drawsWithinBounds() const override;

  private:
    gfx::TextOptions options(int lines) const;
    gfx::Color colorForDrawing() const;
    void drawLines(gfx::Context& context, const gfx::Font& font, const gfx::Rect& rect,
                   const gfx::Color& color) const;

    std::string text_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::blackColor();
    std::optional<gfx::Color> highlightedColor_;
    std::optional<gfx::Color> shadowColor_;
    gfx::Size shadowOffset_{0, -1};
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    gfx::LineBreakMode lineBreak_ = gfx::LineBreakMode::TruncateTail;
    int lines_ = 1;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool shrink_ = false;
    float minimumFontSize_ = 0;
    float minimumScale_ = 0;
    float lineSpacing_ = 0;
};

}  // namespace ui
