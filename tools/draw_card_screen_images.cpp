// Draws the card screen's plain pictures into resources/images: the book and chat buttons of
// the bottom bar, the share button of the top bar and the tips bubble of the book button.
//   draw_card_screen_images <resources/images folder>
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

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kAccentPressed = gfx::Color::rgb255(190, 40, 85);
const gfx::Color kIcon = gfx::Color::rgb255(110, 110, 110);
const gfx::Color kIconPressed = gfx::Color::rgb255(60, 60, 60);
const gfx::Color kTips = gfx::Color::rgb255(255, 160, 30);

void centredText(gfx::Context& c, const std::string& words, float size, const gfx::Rect& r,
                 const gfx::Color& color) {
    c.drawText(words, gfx::Font::boldSystemFont(size),
               {r.x(), r.y() + (r.height() - size * 1.3f) / 2, r.width(), size * 1.3f}, color,
               gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
}

// Book: a filled pill; chat: an outlined one. Both 245 by 64 design units.
void barButtons() {
    const gfx::Size size{122.5f, 32};
    const gfx::Rect pill{1, 1, size.width - 2, size.height - 2};
    for (bool pressed : {false, true}) {
        const gfx::Color colour = pressed ? kAccentPressed : kAccent;
        drawPicture(pressed ? "ModelKitrelHover" : "ModelKitrelNormal", size, [&](gfx::Context& c) {
            c.setFillColor(colour);
            c.fillPath(gfx::Path::roundedRect(pill, 15));
            centredText(c, "约 拍", 15, {0, 0, size.width, size.height}, gfx::Color::whiteColor());
        });
        drawPicture(pressed ? "ModelChatHover" : "ModelChatNormal", size, [&](gfx::Context& c) {
            c.setFillColor(pressed ? gfx::Color::rgb255(255, 228, 236) : gfx::Color::whiteColor());
            c.fillPath(gfx::Path::roundedRect(pill, 15));
            c.setStrokeColor(colour);
            c.setLineWidth(1.5f);
            c.strokePath(gfx::Path::roundedRect(pill, 15));
            centredText(c, "聊 天", 15, {0, 0, size.width, size.height}, colour);
        });
    }
}

// Three joined dots, 100 by 88 design units with the mark in the middle.
void shareButton() {
    for (bool pressed : {false, true}) {
        drawPicture(pressed ? "ModelShareHover" : "ModelShareNormal", {50, 44},
                    [&](gfx::Context& c) {
                        const gfx::Color colour = pressed ? kIconPressed : kIcon;
                        const gfx::Point a{31, 14}, b{19, 22}, d{31, 30};
                        c.setStrokeColor(colour);
                        c.setLineWidth(1.5f);
                        gfx::Path lines;
                        lines.moveTo(a);
                        lines.lineTo(b);
                        lines.lineTo(d);
                        c.strokePath(lines);
                        c.setFillColor(colour);
                        for (const gfx::Point& p : {a, b, d})
                            c.fillEllipse({p.x - 3.5f, p.y - 3.5f, 7, 7});
                    });
    }
}

// A small orange disc with a white "!" over the book button's corner.
void tipsBubble() {
    drawPicture("KitrelTips", {16, 16}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.fillEllipse({0, 0, 16, 16});
        c.setFillColor(kTips);
        c.fillEllipse({1.5f, 1.5f, 13, 13});
        centredText(c, "!", 10, {0, 0, 16, 16}, gfx::Color::whiteColor());
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_card_screen_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    barButtons();
    shareButton();
    tipsBubble();
    return zorvan::tools::pictureExitStatus();
}
