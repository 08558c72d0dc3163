// Draws the card editors' plain pictures into resources/images: the credit sheet's check mark,
// the chosen style chip's corner mark and the sheets' save button.
//   draw_editor_images <resources/images folder>
#include <cstdio>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);

// A white tick inside the box.
void tick(gfx::Context& c, const gfx::Rect& box, float width) {
    gfx::Path mark;
    mark.moveTo({box.minX() + box.width() * 0.22f, box.minY() + box.height() * 0.52f});
    mark.lineTo({box.minX() + box.width() * 0.42f, box.minY() + box.height() * 0.72f});
    mark.lineTo({box.minX() + box.width() * 0.78f, box.minY() + box.height() * 0.30f});
    c.setStrokeColor(gfx::Color::whiteColor());
    c.setLineWidth(width);
    c.strokePath(mark);
}

void saveButton(const char* name, float alpha) {
    zorvan::tools::drawPicture(name, {50, 44}, [alpha](gfx::Context& c) {
        c.drawText("保存", gfx::Font::systemFont(16), {0, 12, 50, 20}, kAccent.withAlpha(alpha),
                   gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_editor_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    zorvan::tools::drawPicture("CreditSelectImg", {16, 16}, [](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillEllipse({0, 0, 16, 16});
        tick(c, {0, 0, 16, 16}, 1.8f);
    });
    // The bottom-right half of the square, with a small tick.
    zorvan::tools::drawPicture("StyleBeSelectIcon", {13, 13}, [](gfx::Context& c) {
        gfx::Path corner;
        corner.moveTo({13, 0});
        corner.lineTo({13, 13});
        corner.lineTo({0, 13});
        corner.close();
        c.setFillColor(kAccent);
        c.fillPath(corner);
        tick(c, {6, 6, 7, 7}, 1.2f);
    });
    saveButton("InfoEditorSaveNormal", 1);
    saveButton("InfoEditorSaveHover", 0.5f);
    return zorvan::tools::pictureExitStatus();
}
