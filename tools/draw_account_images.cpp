// Draws the account screens' plain pictures into resources/images: the agreement check box in
// both states, the two identity buttons and the back item of the single-screen form.
//   draw_account_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// Fill colour shared by the checked box and both identity discs.
const gfx::Color kPink = gfx::Color::rgb255(252, 46, 100);
const gfx::Color kGrey = gfx::Color::rgb255(170, 170, 170);

// Draws an 18-point square picture. The box sits at {1, 1, 16, 16}, leaving one point on each side
// so its stroke is not cut at the edge.
void checkBox(const std::string& name, bool checked) {
    zorvan::tools::drawPicture(name, {18, 18}, [&](gfx::Context& c) {
        // This width applies only to the unchecked outline; the checked branch sets 2 for the
        // tick.
        c.setLineWidth(1.5f);
        if (checked) {
            c.setFillColor(kPink);
            c.fillPath(gfx::Path::roundedRect({1, 1, 16, 16}, 3));
            c.setStrokeColor(gfx::Color::whiteColor());
            c.setLineWidth(2);
            gfx::Path tick;
            // A two-stroke tick: down from (4.5, 9) to (8, 12.5), then up to (13.5, 5.5).
            tick.moveTo({4.5f, 9});
            tick.lineTo({8, 12.5f});
            tick.lineTo({13.5f, 5.5f});
            c.strokePath(tick);
        } else {
            c.setFillColor(gfx::Color::whiteColor());
            c.fillPath(gfx::Path::roundedRect({1, 1, 16, 16}, 3));
            c.setStrokeColor(kGrey);
            // The outline uses the same rectangle as the white fill, so the grey edge sits centred
            // on the fill's border.
            c.strokePath(gfx::Path::roundedRect({1, 1, 16, 16}, 3));
        }
    });
}

// A pink disc with a white figure: the model a person, the photographer a camera.
void identity(const std::string& name, bool camera) {
    // The disc is inset 3 points: 3 + 104 + 3 = 110.
    zorvan::tools::drawPicture(name, {110, 110}, [&](gfx::Context& c) {
        c.setFillColor(kPink);
        c.fillEllipse({3, 3, 104, 104});
        c.setFillColor(gfx::Color::whiteColor());
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(4);
        if (camera) {
            // Camera: an outlined body, an outlined lens inside it and a filled bump on top
            // touching the body's top edge at y 40.
            c.strokePath(gfx::Path::roundedRect({27, 40, 56, 38}, 6));
            c.strokeEllipse({43, 47, 24, 24});
            c.fillRect({44, 32, 22, 8});
        } else {
            // Person: a head disc over a rounded body.
            c.fillEllipse({42, 24, 26, 26});
            c.fillPath(gfx::Path::roundedRect({32, 54, 46, 32}, 14));
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count returns 2, before any picture is drawn.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_account_images <resources/images folder>\n");
        return 2;
    }
    // The output folder has to be set before the first drawPicture call, since each call writes
    // into it.
    zorvan::tools::pictureOutput().folder = argv[1];
    checkBox("A1_notAgree", false);
    checkBox("A2_agree", true);
    identity("B1_choose_model", false);
    identity("B2_choose_cameraman", true);
    zorvan::tools::drawPicture("chat_list_backBtn_nor", {30, 30}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::rgb255(80, 80, 80));
        c.setLineWidth(2.5f);
        gfx::Path chevron;
        // The chevron points left: 8 points wide and 16 tall, with its tip at (11, 15).
        chevron.moveTo({19, 7});
        chevron.lineTo({11, 15});
        chevron.lineTo({19, 23});
        c.strokePath(chevron);
    });
    return zorvan::tools::pictureExitStatus();
}
