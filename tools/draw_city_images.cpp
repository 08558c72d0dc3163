// Draws the city choice screen's plain pictures into resources/images: the position pin and the
// top bar's back button with its pressed form.
//   draw_city_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "picture_output.h"
#include "gfx/image.h"
#include "gfx/path.h"

namespace {

const gfx::Color kCityPinColour = gfx::Color::rgb255(255, 73, 120);

// A chevron pointing left, in the left part of a 70 × 44 point button.
void drawBack(gfx::Context& c, const gfx::Color& colour) {
    c.setStrokeColor(colour);
    c.setLineWidth(2.5f);
    c.setLineCap(gfx::LineCap::Round);
    c.setLineJoin(gfx::LineJoin::Round);
    gfx::Path chevron;
    chevron.moveTo({24, 13});
    chevron.lineTo({15, 22});
    chevron.lineTo({24, 31});
    c.strokePath(chevron);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_city_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    // A map pin: a drop with a hole, 20 points square.
    zorvan::tools::drawPicture("dw_icon", {20, 20}, [](gfx::Context& c) {
        gfx::Path pin;
        pin.moveTo({10, 19});
        pin.curveTo({6, 14}, {3.5f, 10.5f}, {3.5f, 7.5f});
        pin.addArc({10, 7.5f}, 6.5f, 3.14159265f, 0, true);
        pin.curveTo({16.5f, 10.5f}, {14, 14}, {10, 19});
        pin.close();
        c.setFillColor(kCityPinColour);
        c.fillPath(pin);
        c.setFillColor(gfx::Color::whiteColor());
        c.fillEllipse({7.5f, 5, 5, 5});
    });
    zorvan::tools::drawPicture("message_back", {70, 44},
                  [](gfx::Context& c) { drawBack(c, gfx::Color::rgb255(90, 90, 90)); });
    zorvan::tools::drawPicture("message_back_over", {70, 44},
                  [](gfx::Context& c) { drawBack(c, kCityPinColour); });
    return zorvan::tools::pictureExitStatus();
}
