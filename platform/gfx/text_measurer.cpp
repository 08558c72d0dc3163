/*
 * Picks the process-wide text measurer and offers shorthand overloads for it. Each sizeOf/draw
 * overload fills a TextOptions and forwards it to the virtual measure() or drawText(). gInstalled,
 * guarded by gMutex, holds the installed measurer and falls back to the single shared Pango
 * instance. ScopedTextMeasurer records the current measurer before installing its own and puts it
 * back when destroyed.
 */
#include "gfx/text_measurer.h"

#include <mutex>

#include "gfx/pango_text_measurer.h"

namespace gfx {

namespace {

std::mutex gMutex;
std::shared_ptr<TextMeasurer> gInstalled;

}  // namespace

// One clipped line, with no limit on either side.
Size TextMeasurer::sizeOf(const std::string& text, const Font& font) {
    TextOptions options;
    options.lineBreakMode = LineBreakMode::Clip;
    options.numberOfLines = 1;
    return measure(text, font, Size(kNoLimit, kNoLimit), options);
}

Size TextMeasurer::sizeOf(const std::string& text, const Font& font, Size constraint,
                          LineBreakMode mode, int numberOfLines) {
    TextOptions options;
    options.lineBreakMode = mode;
    options.numberOfLines = numberOfLines;
    return measure(text, font, constraint, options);
}

// Only the width is limited; the height is kNoLimit, so just numberOfLines caps the lines.
Size TextMeasurer::sizeOf(const std::string& text, const Font& font, float width,
                          LineBreakMode mode, int numberOfLines) {
    return sizeOf(text, font, Size(width, kNoLimit), mode, numberOfLines);
}

void TextMeasurer::draw(Context& context, const std::string& text, const Font& font,
                        const Rect& rect, const Color& color, TextAlignment alignment,
                        LineBreakMode mode, int numberOfLines) {
    TextOptions options;
    options.alignment = alignment;
    options.lineBreakMode = mode;
    options.numberOfLines = numberOfLines;
    drawText(context, text, font, rect, color, options);
}

std::shared_ptr<TextMeasurer> TextMeasurer::pango() {
    // One instance, created on the first call and shared by every caller.
    static const std::shared_ptr<TextMeasurer> instance = std::make_shared<PangoTextMeasurer>();
    return instance;
}

std::shared_ptr<TextMeasurer> TextMeasurer::current() {
    std::lock_guard lock(gMutex);
    // Filled lazily, so current() never returns null.
    if (!gInstalled) gInstalled = pango();
    return gInstalled;
}

void TextMeasurer::install(std::shared_ptr<TextMeasurer> measurer) {
    std::lock_guard lock(gMutex);
    gInstalled = measurer ? std::move(measurer) : pango();
}

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer)
    : previous_(TextMeasurer::current()) {
    TextMeasurer::install(std::move(measurer));
}

ScopedTextMeasurer::~ScopedTextMeasurer() {
    TextMeasurer::install(previous_);
}

}  // namespace gfx
