// Draws the message section's plain pictures into resources/images: the two halves of the
// messages/friends switch in their chosen and unchosen states (each with its pressed twin) and
// the top bar of the pushed chat pages.
//   draw_chat_list_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

using zorvan::tools::drawPicture;

const gfx::Color kAccent = gfx::Color::rgb255(252, 44, 101);
const gfx::Color kAccentPressed = gfx::Color::rgb255(200, 30, 80);

// One half of the switch, 70 by 30 points: the left half rounds its left corners, the right
// half its right ones. Chosen: filled with the accent, white words; unchosen: white with an
// accent outline and accent words.
void half(const std::string& name, const std::string& words, bool left, bool chosen, bool pressed) {
    drawPicture(name, {70, 30}, [&](gfx::Context& c) {
        const gfx::Color accent = pressed ? kAccentPressed : kAccent;
        const float r = 6;
        gfx::Path p;
        const float x0 = 0.5f, y0 = 0.5f, x1 = 69.5f, y1 = 29.5f;
        if (left) {
            p.moveTo({x1, y0});
            p.lineTo({x0 + r, y0});
            p.quadTo({x0, y0}, {x0, y0 + r});
            p.lineTo({x0, y1 - r});
            p.quadTo({x0, y1}, {x0 + r, y1});
            p.lineTo({x1, y1});
        } else {
            p.moveTo({x0, y0});
            p.lineTo({x1 - r, y0});
            p.quadTo({x1, y0}, {x1, y0 + r});
            p.lineTo({x1, y1 - r});
            p.quadTo({x1, y1}, {x1 - r, y1});
            p.lineTo({x0, y1});
        }
        p.close();
        c.setFillColor(chosen ? accent : gfx::Color::whiteColor());
        c.fillPath(p);
        c.setStrokeColor(accent);
        c.setLineWidth(1);
        c.strokePath(p);
        const float size = 14;
        c.drawText(words, gfx::Font::systemFont(size), {0, (30 - size * 1.3f) / 2, 70, size * 1.3f},
                   chosen ? gfx::Color::whiteColor() : accent, gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
    });
}

void switchHalves() {
    for (bool pressed : {false, true}) {
        const std::string suffix = pressed ? "Hover" : "";
        half("msgSelect" + suffix, "消息", true, true, pressed);
        half("msgNoSelect" + suffix, "消息", true, false, pressed);
        half("friendSelect" + suffix, "好友", false, true, pressed);
        half("friendNoSelect" + suffix, "好友", false, false, pressed);
    }
}

// The pages' top bar: a light band with a hairline at its foot, stretched to the bar.
void topBar() {
    drawPicture("message_top_bar", {320, 44}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(250, 250, 250));
        c.fillRect({0, 0, 320, 44});
        c.setFillColor(gfx::Color::rgb255(221, 221, 221));
        c.fillRect({0, 43.5f, 320, 0.5f});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_chat_list_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    switchHalves();
    topBar();
    return zorvan::tools::pictureExitStatus();
}
