#pragma once

#include "gfx/text_measurer.h"

namespace gfx {

// A font-independent metric model for layout tests. With s the font's point size: a wide
// character (CJK ideographs, kana, Hangul, full-width forms, emoji) is s wide, every other
// character s/2 (spaces included); a line is lineHeightFactor·s high (1.2·s by default).
// Word wrap breaks after spaces and around wide characters; a word longer than the width
// breaks between characters; spaces at a break are dropped. Lines are never padded.
// Truncation replaces the cut part with "…" (one narrow character).
// Drawing fills each character's box (inset by 10%) with the colour, so pictures show layout.
class FixedTextMeasurer : public TextMeasurer {
  public:
    explicit FixedTextMeasurer(float lineHeightFactor = 1.2f);

    Size measure(const std::string& text, const Font& font, Size constraint,
                 const TextOptions& options) override;
    float lineHeight(const Font& font) override;
    void drawText(Context& context, const std::string& text, const Font& font, const Rect& rect,
                  const Color& color, const TextOptions& options) override;

    // Width of one code point in the model.
    static float advance(char32_t c, float pointSize);
    static bool isWide(char32_t c);

  private:
    float lineHeightFactor_;
};

}  // namespace gfx
