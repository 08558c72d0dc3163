// Draws the card blocks' plain pictures into resources/images: the header's badges, follow
// buttons and separators, the booked-by heads' placeholder and grade badges, and the figure
// icons.
//   draw_card_images <resources/images folder>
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
// The pressed colour for the follow buttons.
const gfx::Color kAccentPressed = gfx::Color::rgb255(190, 40, 85);
const gfx::Color kLine = gfx::Color::rgb255(200, 199, 204);
const gfx::Color kIcon = gfx::Color::rgb255(150, 150, 150);
const gfx::Color kGold = gfx::Color::rgb255(240, 170, 40);

// A box 1.3 times the font size tall is centred vertically in r. For size 10 in a rectangle 13
// tall, the box is 13 tall at y 0.
void centredText(gfx::Context& c, const std::string& words, float size, const gfx::Rect& r,
                 const gfx::Color& color, bool bold = false) {
    const auto font = bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
    c.drawText(words, font, {r.x(), r.y() + (r.height() - size * 1.3f) / 2, r.width(), size * 1.3f},
               color, gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
}

void sexBadges() {
    drawPicture("IsMan", {13, 13}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(70, 150, 230));
        c.fillEllipse({0, 0, 13, 13});
        centredText(c, "♂", 10, {0, 0, 13, 13}, gfx::Color::whiteColor(), true);
    });
    drawPicture("IsWomen", {13, 13}, [](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillEllipse({0, 0, 13, 13});
        centredText(c, "♀", 10, {0, 0, 13, 13}, gfx::Color::whiteColor(), true);
    });
}

// A rounded gold tag with the grade, "V1" to "V3", and as many small stars.
void gradeBadges() {
    for (int grade = 1; grade <= 3; ++grade) {
        const std::string v = "V" + std::to_string(grade);
        // The tag is inset by half a point, and its corner radius of 7.5 is half its height of 15,
        // so the ends are fully round.
        drawPicture("UserinfoGradeV" + std::to_string(grade), {62.5f, 16}, [&](gfx::Context& c) {
            c.setFillColor(kGold);
            c.fillPath(gfx::Path::roundedRect({0.5f, 0.5f, 61.5f, 15}, 7.5f));
            // The label reads "信用 V1" to "信用 V3".
            centredText(c, "信用 " + v, 10, {0, 0, 62.5f, 16}, gfx::Color::whiteColor(), true);
        });
        drawPicture("HeadIconGradeV" + std::to_string(grade), {16, 16}, [&](gfx::Context& c) {
            c.setFillColor(gfx::Color::whiteColor());
            c.fillEllipse({0, 0, 16, 16});
            c.setFillColor(kGold);
            // The gold disc is inset by 1.5 points, which leaves a white ring.
            c.fillEllipse({1.5f, 1.5f, 13, 13});
            centredText(c, v, 7, {0, 0, 16, 16}, gfx::Color::whiteColor(), true);
        });
    }
}

// The follow button's three states, each normal and pressed: an outlined pill with its word.
void followButtons() {
    // A filled state draws a solid pill with white words; any other state draws an outline, with
    // its words in the outline's colour.
    struct State {
        const char* name;
        const char* words;
        bool filled;
    };
    // Only NoFollow is filled.
    const State states[] = {{"NoFollow", "+ 关注", true},
                            {"BeFollow", "已关注", false},
                            {"EachOtherFollow", "相互关注", false}};
    for (const auto& s : states) {
        for (bool pressed : {false, true}) {
            // Six pictures in all, for example "NoFollowNormal" and "EachOtherFollowHover".
            const std::string name = std::string(s.name) + (pressed ? "Hover" : "Normal");
            drawPicture(name, {60, 25}, [&](gfx::Context& c) {
                const gfx::Color colour = pressed ? kAccentPressed : kAccent;
                // The radius of 11.5 is half the pill's height of 23, which rounds its ends fully.
                const auto pill = gfx::Path::roundedRect({1, 1, 58, 23}, 11.5f);
                if (s.filled) {
                    c.setFillColor(colour);
                    c.fillPath(pill);
                } else {
                    c.setStrokeColor(colour);
                    c.setLineWidth(1);
                    c.strokePath(pill);
                }
                centredText(c, s.words, 11, {0, 0, 60, 25},
                            s.filled ? gfx::Color::whiteColor() : colour);
            });
        }
    }
}

void separators() {
    // Both separators are half-point hairlines of differing height.
    drawPicture("UserInfoLine", {0.5f, 11.5f}, [](gfx::Context& c) {
        c.setFillColor(kLine);
        c.fillRect({0, 0, 0.5f, 11.5f});
    });
    drawPicture("FanFollowLine", {0.5f, 24}, [](gfx::Context& c) {
        c.setFillColor(kLine);
        c.fillRect({0, 0, 0.5f, 24});
    });
}

// A grey person on a light disc, for a head whose picture is not there yet: 50 points, and
// as large as the card's header shows a head (buttons show their pictures at their own size,
// so each size is a picture of its own).
void headPlaceholder(const std::string& name, float side) {
    // k scales the 50-point design to the side. For side 80, k is 1.6, and the head disc becomes
    // {27.2, 16, 25.6, 25.6}.
    const float k = side / 50;
    drawPicture(name, {side, side}, [k](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(225, 225, 228));
        c.fillEllipse({0, 0, 50 * k, 50 * k});
        c.setFillColor(gfx::Color::rgb255(190, 190, 195));
        c.fillEllipse({17 * k, 10 * k, 16 * k, 16 * k});
        // The body reaches 51 design units, one past the picture's edge of 50, so it is cut flat
        // at the bottom.
        c.fillPath(gfx::Path::roundedRect({10 * k, 29 * k, 30 * k, 22 * k}, 11 * k));
    });
}

// The figure block's four line icons in a circle: height, weight, cup size, measurements.
void figureIcons() {
    // Each icon is a 38-point square with a circle inset by 1 and shared grey stroke and fill,
    // before its own strokes.
    const auto icon = [](const std::string& name, auto body) {
        drawPicture(name, {38, 38}, [&](gfx::Context& c) {
            c.setStrokeColor(kIcon);
            c.setFillColor(kIcon);
            c.setLineWidth(1.5f);
            c.strokeEllipse({1, 1, 36, 36});
            body(c);
        });
    };
    icon("FigureHeight", [](gfx::Context& c) {
        // A vertical double-headed arrow from y 9 to 29.
        c.strokeLine({19, 9}, {19, 29});
        c.strokeLine({15, 13}, {19, 9});
        c.strokeLine({23, 13}, {19, 9});
        c.strokeLine({15, 25}, {19, 29});
        c.strokeLine({23, 25}, {19, 29});
    });
    icon("FigureWeight", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({10, 13, 18, 15}, 3));
        c.strokeEllipse({16, 8, 6, 6});
        c.strokeLine({19, 24}, {23, 18});
    });
    icon("FigureCupSize", [](gfx::Context& c) {
        // Two cups side by side, with straps rising outward.
        c.strokeEllipse({9, 15, 10, 9});
        c.strokeEllipse({19, 15, 10, 9});
        c.strokeLine({9, 19}, {7, 11});
        c.strokeLine({29, 19}, {31, 11});
    });
    icon("FigureBWH", [](gfx::Context& c) {
        gfx::Path tape;
        tape.moveTo({9, 11});
        // Two mirrored curves with a line drawn across between them at y 19.
        tape.curveTo({15, 16}, {15, 22}, {9, 27});
        tape.moveTo({29, 11});
        tape.curveTo({23, 16}, {23, 22}, {29, 27});
        c.strokePath(tape);
        c.strokeLine({12, 19}, {26, 19});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_card_images <resources/images folder>\n");
        return 2;
    }
    // Set before any drawing, since every picture is written into this folder.
    zorvan::tools::pictureOutput().folder = argv[1];
    sexBadges();
    gradeBadges();
    followButtons();
    separators();
    // The same design drawn at 50 and 80 points, each as a picture of its own.
    headPlaceholder("head_icon", 50);
    headPlaceholder("head_icon_large", 80);
    figureIcons();
    return zorvan::tools::pictureExitStatus();
}
