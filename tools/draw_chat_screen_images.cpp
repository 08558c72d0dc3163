// Draws the chat screen's plain pictures into resources/images: the info button of the header,
// the level badges beside the partner's name, the two halves of the awaiting-confirmation
// banner and the five recording level pictures.
//   draw_chat_screen_images <resources/images folder>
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
const gfx::Color kGrey = gfx::Color::rgb255(102, 102, 102);

// The header's info button, 50 by 44 points: a head and shoulders in a circle.
void infoButton(const std::string& name, const gfx::Color& color) {
    drawPicture(name, {50, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(1.5f);
        c.strokeEllipse({14, 11, 22, 22});
        c.setFillColor(color);
        c.fillEllipse({21.5f, 15, 7, 7});
        gfx::Path body;
        body.moveTo({18, 29});
        body.quadTo({25, 20}, {32, 29});
        body.close();
        c.fillPath(body);
    });
}

// A level badge, 16 points round, with its number.
void levelBadge(int level) {
    drawPicture("userLevel_" + std::to_string(level), {16, 16}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(255, 170, 40));
        c.fillEllipse({0.5f, 0.5f, 15, 15});
        c.drawText(std::to_string(level), gfx::Font::boldSystemFont(10), {0, 2, 16, 12},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
    });
}

// The banner: a left cap pointing to the left and a body that stretches to the banner.
void bannerHalves() {
    drawPicture("bgViewLeft", {18, 41}, [](gfx::Context& c) {
        gfx::Path p;
        p.moveTo({18, 4});
        p.lineTo({10, 4});
        p.quadTo({6, 4}, {6, 8});
        p.lineTo({6, 16});
        p.lineTo({0, 20.5f});
        p.lineTo({6, 25});
        p.lineTo({6, 33});
        p.quadTo({6, 37}, {10, 37});
        p.lineTo({18, 37});
        p.close();
        c.setFillColor(kAccent.withAlpha(0.9f));
        c.fillPath(p);
    });
    drawPicture("bgViewRight", {132, 41}, [](gfx::Context& c) {
        c.setFillColor(kAccent.withAlpha(0.9f));
        c.fillRect({0, 4, 132, 33});
    });
}

// The recording picture, 190 by 183 points: a dark rounded square with a microphone and as
// many level bars as the level. Opaque: bubbles, prices and times behind a see-through square
// read through the microphone and collide with the notice.
void recordLevel(int level) {
    const std::string name = "chatpage_record_sound_bg_0" + std::to_string(level);
    drawPicture(name, {190, 183}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(0.16f));
        c.fillPath(gfx::Path::roundedRect({0, 0, 190, 183}, 12));
        c.setFillColor(gfx::Color::whiteColor());
        c.fillPath(gfx::Path::roundedRect({58, 36, 34, 64}, 17));
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(4);
        gfx::Path cup;
        cup.moveTo({48, 76});
        cup.quadTo({48, 118}, {75, 118});
        cup.quadTo({102, 118}, {102, 76});
        c.strokePath(cup);
        c.strokeLine({75, 118}, {75, 134});
        c.strokeLine({60, 134}, {90, 134});
        for (int i = 0; i < 5; ++i) {
            const float y = 124 - i * 18;
            c.setFillColor(i < level ? gfx::Color::whiteColor()
                                     : gfx::Color::whiteColor().withAlpha(0.2f));
            c.fillRect({118, y, 16.0f + i * 8, 8});
        }
        c.drawText("手指上滑, 取消发送", gfx::Font::systemFont(13), {0, 152, 190, 18},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_chat_screen_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    infoButton("msgSetInfoIcon", kGrey);
    infoButton("msgSetInfoIconHover", kAccent);
    for (int level = 1; level <= 9; ++level)
        levelBadge(level);
    bannerHalves();
    for (int level = 1; level <= 5; ++level)
        recordLevel(level);
    return zorvan::tools::pictureExitStatus();
}
