// Draws the web page screen's plain pictures into resources/images: the title bar's band and
// its back and close buttons, each with its pressed form.
//   draw_web_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

using zorvan::tools::drawPicture;

// The buttons fill the bar's 100 × 88 design-unit corners: 50 × 44 points.
constexpr gfx::Size kButton{50, 44};
const gfx::Color kInk = gfx::Color::rgb255(51, 51, 51);
const gfx::Color kPressedInk = gfx::Color::rgb255(255, 73, 120);

void pen(gfx::Context& c, const gfx::Color& ink) {
    c.setStrokeColor(ink);
    c.setLineWidth(2.2f);
    c.setLineCap(gfx::LineCap::Round);
    c.setLineJoin(gfx::LineJoin::Round);
}

// A chevron pointing left, standing where the thumb expects it near the bar's left edge.
void back(const std::string& name, const gfx::Color& ink) {
    drawPicture(name, kButton, [&](gfx::Context& c) {
        pen(c, ink);
        gfx::Path chevron;
        chevron.moveTo({24, 12});
        chevron.lineTo({14, 22});
        chevron.lineTo({24, 32});
        c.strokePath(chevron);
    });
}

// A cross of two strokes, centred in the button.
void close(const std::string& name, const gfx::Color& ink) {
    drawPicture(name, kButton, [&](gfx::Context& c) {
        pen(c, ink);
        c.strokeLine({18, 15}, {32, 29});
        c.strokeLine({32, 15}, {18, 29});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_web_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    back("message_back_black", kInk);
    back("message_back_black_over", kPressedInk);
    close("message_close_black", kInk);
    close("message_close_black_over", kPressedInk);
    // The bar's band: the screen's light grey with a hairline under it.
    drawPicture("web_top_bar_bg", {320, 44}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(250, 250, 250));
        c.fillRect({0, 0, 320, 44});
        c.setFillColor(gfx::Color::rgb255(221, 221, 221));
        c.fillRect({0, 43.5f, 320, 0.5f});
    });
    return zorvan::tools::pictureExitStatus();
}
