// Draws the plain pictures of the evaluations list and the report screen into
// resources/images: the unlit and lit rating stars and the check mark of the chosen reason.
//   draw_evaluation_report_images <resources/images folder>
#include <cmath>
#include <cstdio>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// A five-pointed star filling a square of the side.
gfx::Path ratingStar(float side) {
    gfx::Path star;
    const float cx = side / 2, cy = side / 2 + side * 0.04f;
    const float outer = side * 0.5f, inner = side * 0.2f;
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float angle = -static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * i / 5;
        const gfx::Point p{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.close();
    return star;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_evaluation_report_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    const gfx::Color pink = gfx::Color::rgb255(255, 73, 120);
    zorvan::tools::drawPicture("low_star", {10, 10}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(221, 221, 221));
        c.fillPath(ratingStar(10));
    });
    zorvan::tools::drawPicture("high_star", {10, 10}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(255, 176, 36));
        c.fillPath(ratingStar(10));
    });
    // The chosen reason: a white tick on a pink disc.
    zorvan::tools::drawPicture("message_complain_choose", {16, 16}, [&](gfx::Context& c) {
        c.setFillColor(pink);
        c.fillEllipse({0, 0, 16, 16});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(1.8f);
        gfx::Path tick;
        tick.moveTo({4.2f, 8.3f});
        tick.lineTo({7, 11});
        tick.lineTo({12, 5.3f});
        c.strokePath(tick);
    });
    return zorvan::tools::pictureExitStatus();
}
