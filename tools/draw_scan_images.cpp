// Draws the QR scanners' plain pictures into resources/images: the back button, the clear
// square's frame and corner marks, and the flash button in its off and on forms.
//   draw_scan_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

using zorvan::tools::drawPicture;

const gfx::Color kPink = gfx::Color::rgb255(255, 73, 120);

// Shared by the plain and pressed back pictures, which differ only in colour; round caps and joins
// soften the chevron, whose tip sits at x 14 on the 44-point picture's middle line, y 22, with
// both arms reaching back to x 24.
void back(const std::string& name, const gfx::Color& color) {
    drawPicture(name, {70, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(2.5f);
        c.setLineCap(gfx::LineCap::Round);
        c.setLineJoin(gfx::LineJoin::Round);
        gfx::Path chevron;
        chevron.moveTo({24, 12});
        chevron.lineTo({14, 22});
        chevron.lineTo({24, 32});
        c.strokePath(chevron);
    });
}

// The corner mark of the top left corner, turned to the asked corner.
void corner(const std::string& name, bool right, bool down) {
    drawPicture(name, {16, 16}, [&](gfx::Context& c) {
        c.setFillColor(kPink);
        // Each mark is a full-width 3-point bar plus a full-height 3-point bar, moved to offset 13
        // to touch the far edge: for the top right mark, right is true and down false, giving a
        // bar across y 0 to 3 and one down x 13 to 16.
        const float x = right ? 13 : 0;
        const float y = down ? 13 : 0;
        c.fillRect({0, y, 16, 3});
        c.fillRect({x, 0, 3, 16});
    });
}

// Both the outline and filled forms also stroke a 28-point ring from y 28 to 56, centred on (20,
// 42) around the six-point bolt; fill and stroke get the same colour, so either branch matches the
// ring.
void bolt(const std::string& name, const gfx::Color& color, bool filled) {
    drawPicture(name, {40, 80}, [&](gfx::Context& c) {
        gfx::Path p;
        p.moveTo({23, 26});
        p.lineTo({13, 42});
        p.lineTo({20, 42});
        p.lineTo({17, 55});
        p.lineTo({28, 37});
        p.lineTo({21, 37});
        p.close();
        c.setFillColor(color);
        c.setStrokeColor(color);
        c.setLineWidth(1.5f);
        c.setLineJoin(gfx::LineJoin::Round);
        if (filled)
            c.fillPath(p);
        else
            c.strokePath(p);
        c.strokeEllipse({6, 26 + 2, 28, 28});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_scan_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    back("camera_dimension_back", gfx::Color::white(0.2f));
    back("camera_dimension_back_over", gfx::Color::white(0.6f));
    drawPicture("camera_scan_round", {220, 220}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::white(1, 0.5f));
        c.setLineWidth(0.5f);
        // The half-point stroke is centred a quarter point inside each edge, so it covers 0 to 0.5
        // and 219.5 to 220 and stays wholly within the 220-point picture.
        c.strokeRect({0.25f, 0.25f, 219.5f, 219.5f});
    });
    corner("camera_dimension_ul", false, false);
    corner("camera_dimension_ur", true, false);
    corner("camera_dimension_dl", false, true);
    corner("camera_dimension_dr", true, true);
    bolt("camera_open_flash", gfx::Color::whiteColor(), false);
    bolt("camera_open_flash_over", gfx::Color::white(0.6f), false);
    bolt("camera_close_flash", gfx::Color::rgb255(255, 214, 64), true);
    bolt("camera_close_flash_over", gfx::Color::rgb255(200, 168, 50), true);
    return zorvan::tools::pictureExitStatus();
}
