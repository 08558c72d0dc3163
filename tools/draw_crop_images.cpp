// Draws the crop screen's plain pictures into resources/images: its two bars, the back and
// confirm buttons (normal and pressed) and the outlines of the two choose frames.
//   draw_crop_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

// The bar fill is shared by both bars; the ink is the back chevron's colour and the accent fills
// the confirm button.
const gfx::Color kBar = gfx::Color::rgb255(250, 250, 250);
const gfx::Color kInk = gfx::Color::rgb255(51, 51, 51);
const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);

// Each bar is a 320 by 44 light band with a half-point line: at y 0 for the bottom bar, so it
// edges the bar's top, or at 43.5 for the top bar, so its foot ends exactly at 44.
void bar(const std::string& name, bool lineOnTop) {
    zorvan::tools::drawPicture(name, {320, 44}, [&](gfx::Context& c) {
        c.setFillColor(kBar);
        c.fillRect({0, 0, 320, 44});
        c.setFillColor(gfx::Color::white(0.8f));
        c.fillRect({0, lineOnTop ? 0.f : 43.5f, 320, 0.5f});
    });
}

// The chevron is stroked along the context's current path, which must be begun before the moves;
// round caps and joins soften its three points.
void back(const std::string& name, const gfx::Color& ink) {
    zorvan::tools::drawPicture(name, {70, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(ink);
        c.setLineWidth(2.5f);
        c.setLineCap(gfx::LineCap::Round);
        c.setLineJoin(gfx::LineJoin::Round);
        c.beginPath();
        c.moveTo({24, 13});
        c.lineTo({15, 22});
        c.lineTo({24, 31});
        c.strokeCurrentPath();
    });
}

// The 61 by 28 rounded box is centred in the 85 by 44 picture (12 + 61 + 12 = 85, 8 + 28 + 8 =
// 44), and the word's 20-point rect starts 5 points into it.
void sure(const std::string& name, const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, {85, 44}, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({12, 8, 61, 28}, 6));
        c.drawText("确定", gfx::Font::systemFont(15), gfx::Rect{12, 13, 61, 20},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center, gfx::LineBreakMode::Clip,
                   1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_crop_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    bar("CropTopBar", false);
    bar("CropBottomBar", true);
    back("CropBackN", kInk);
    // The pressed forms only change colour: a mid grey for back and the accent at 60 percent alpha
    // for confirm.
    back("CropBackH", gfx::Color::white(0.6f));
    sure("CropSureN", kAccent);
    sure("CropSureH", kAccent.withAlpha(0.6f));
    zorvan::tools::drawPicture("CropCircleFrame", {240, 240}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(1.5f);
        // The 1.5-point line is centred on the outline, so insetting by 0.75 keeps it whole inside
        // the picture: 0.75 + 238.5 + 0.75 = 240.
        c.strokeEllipse({0.75f, 0.75f, 238.5f, 238.5f});
    });
    zorvan::tools::drawPicture("CropRectangleFrame", {240, 320}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(1.5f);
        c.strokeRect({0.75f, 0.75f, 238.5f, 318.5f});
    });
    // The run's result comes from pictureExitStatus once every picture has been asked for.
    return zorvan::tools::pictureExitStatus();
}
