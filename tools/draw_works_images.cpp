// Draws the works page's plain pictures into resources/images: the add tile (normal and
// pressed) and the round delete mark of a work (normal and pressed).
//   draw_works_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// A light tile with a grey plus in the middle; 90 points square.
void addTile(const std::string& name, const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, {90, 90}, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({0, 0, 90, 90}, 4));
        c.setStrokeColor(gfx::Color::white(0.72f));
        c.setLineWidth(1);
        c.strokePath(gfx::Path::roundedRect({0.5f, 0.5f, 89, 89}, 4));
        c.setFillColor(gfx::Color::white(0.62f));
        c.fillRect({43, 27, 4, 36});
        c.fillRect({27, 43, 36, 4});
    });
}

// A round mark with a white cross; 20 points square.
void deleteMark(const std::string& name, const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, {20, 20}, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillEllipse({1, 1, 18, 18});
        gfx::Path cross;
        cross.moveTo({6.5f, 6.5f});
        cross.lineTo({13.5f, 13.5f});
        cross.moveTo({13.5f, 6.5f});
        cross.lineTo({6.5f, 13.5f});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2);
        c.strokePath(cross);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_works_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    addTile("WorksEditorAddNormal", gfx::Color::white(0.97f));
    addTile("WorksEditorAddHover", gfx::Color::white(0.88f));
    deleteMark("WorksEditorDeleteHover", gfx::Color::rgb255(255, 73, 120));
    deleteMark("WorksEditorDeleteNormal", gfx::Color::rgb255(200, 50, 90));
    return zorvan::tools::pictureExitStatus();
}
