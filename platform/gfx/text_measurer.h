#pragma once

#include <limits>
#include <memory>
#include <string>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"

namespace gfx {

class Context;

// Numbered as on the phone platform.
enum class LineBreakMode : int {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5,
};
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

struct TextOptions {
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0;  // 0: as many as fit
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 0;  // extra points between lines
};

// Measures and draws text. Every mode wraps at the width ("\n" always breaks): CharWrap between
// any characters, the others between words (a word wider than the line breaks between
// characters). The lines are limited by numberOfLines and by the constraint's height (at least
// one line); when text is left over, the truncation modes end the last line kept with "…" at
// its head, middle or tail, the other modes just stop there. A constraint side that is 0,
// negative or kNoLimit leaves that side unlimited. Implementations are safe to call from any
// thread.
class TextMeasurer {
  public:
    static constexpr float kNoLimit = std::numeric_limits<float>::max();

    virtual ~TextMeasurer() = default;

    // The size the text takes; zero for empty text. Never wider than the constraint.
    virtual Size measure(const std::string& text, const Font& font, Size constraint,
                         const TextOptions& options) = 0;
    // The height of one line of the font (ascent + descent + leading).
    virtual float lineHeight(const Font& font) = 0;
    // Draws the text in the rectangle from its top, lines aligned within its width.
    virtual void drawText(Context& context, const std::string& text, const Font& font,
                          const Rect& rect, const Color& color, const TextOptions& options) = 0;

    // Conveniences over measure()/drawText().
    Size sizeOf(const std::string& text, const Font& font);  // one line, no limit
    Size sizeOf(const std::string& text, const Font& font, Size constraint,
                LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
    Size sizeOf(const std::string& text, const Font& font, float width,
                LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
    void draw(Context& context, const std::string& text, const Font& font, const Rect& rect,
              const Color& color, TextAlignment alignment = TextAlignment::Left,
              LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);

    // The process-wide measurer (Pango unless another was installed). Thread-safe.
    static std::shared_ptr<TextMeasurer> current();
    // Installs a measurer for the whole process; nullptr restores Pango.
    static void install(std::shared_ptr<TextMeasurer> measurer);
    static std::shared_ptr<TextMeasurer> pango();
};

// Installs a measurer for a scope and restores the previous one afterwards (tests).
class ScopedTextMeasurer {
  public:
    explicit ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
    ~ScopedTextMeasurer();
    ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
    ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

  private:
    std::shared_ptr<TextMeasurer> previous_;
};

}  // namespace gfx
