#pragma once

#include <memory>

#include "gfx/text_measurer.h"

namespace gfx {

// The application's measurer: Pango laying out with Cairo font metrics (hinting off so
// measurements do not depend on the scale drawn at). Safe from any thread: each thread lays
// out with its own Pango context; font descriptions are cached.
class PangoTextMeasurer : public TextMeasurer {
  public:
    PangoTextMeasurer();
    ~PangoTextMeasurer() override;

    // Reads the font configuration and opens the system face on a thread of its own, so that
    // the first text laid out (the first frame of a launch) finds them ready instead of waiting
    // for them. Returns at once; harmless to call more than once.
    static void prepareInBackground();

    Size measure(const std::string& text, const Font& font, Size constraint,
                 const TextOptions& options) override;
    float lineHeight(const Font& font) override;
    void drawText(Context& context, const std::string& text, const Font& font, const Rect& rect,
                  const Color& color, const TextOptions& options) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace gfx
