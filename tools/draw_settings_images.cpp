// Draws the settings pages' plain pictures into resources/images: the application icon the
// About page shows.
//   draw_settings_images <resources/images folder>
#include <cstdio>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_settings_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    // A pink square with a white camera and a "Z" in its lens.
    zorvan::tools::drawPicture("152", {76, 76}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(252, 44, 101));
        c.fillRect({0, 0, 76, 76});
        c.setFillColor(gfx::Color::whiteColor());
        c.fillPath(gfx::Path::roundedRect({12, 22, 52, 36}, 7));
        c.fillRect({27, 16, 16, 8});
        c.setFillColor(gfx::Color::rgb255(252, 44, 101));
        c.fillEllipse({25, 27, 26, 26});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(3);
        gfx::Path z;
        z.moveTo({32, 34});
        z.lineTo({44, 34});
        z.lineTo({32, 46});
        z.lineTo({44, 46});
        c.strokePath(z);
    });
    return zorvan::tools::pictureExitStatus();
}
