// Draws the plain pictures of the people result lists and the ranking list into
// resources/images: the rating stars, the tip badge's three pieces, the three medals of the
// top-three cards, the cards' bottom bar and the readme button.
//   draw_results_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

using zorvan::tools::drawPicture;

const gfx::Color kStarGold = gfx::Color::rgb255(255, 180, 0);
const gfx::Color kStarGrey = gfx::Color::rgb255(214, 214, 214);
const gfx::Color kBadgeRed = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kBarGrey = gfx::Color::rgb255(246, 246, 246);
const gfx::Color kBarLine = gfx::Color::rgb255(221, 221, 221);

// A five-pointed star filling a 12-point square.
void star(const std::string& name, const gfx::Color& color) {
    drawPicture(name, {12, 12}, [&](gfx::Context& c) {
        const float outer[10][2] = {{6, 0.5f},     {7.5f, 4.2f}, {11.5f, 4.4f}, {8.4f, 7},
                                    {9.5f, 11.5f}, {6, 9},       {2.5f, 11.5f}, {3.6f, 7},
                                    {0.5f, 4.4f},  {4.5f, 4.2f}};
        gfx::Path p;
        p.moveTo({outer[0][0], outer[0][1]});
        for (int i = 1; i < 10; ++i)
            p.lineTo({outer[i][0], outer[i][1]});
        p.close();
        c.setFillColor(color);
        c.fillPath(p);
    });
}

// A round medal with its rank written in it.
void medal(int rank, const gfx::Color& color) {
    drawPicture("RankTop" + std::to_string(rank), {25, 25}, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillEllipse({1, 1, 23, 23});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(1.5f);
        c.strokeEllipse({3, 3, 19, 19});
        c.drawText(std::to_string(rank), gfx::Font::boldSystemFont(13), gfx::Rect{0, 4, 25, 18},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center, gfx::LineBreakMode::Clip,
                   1);
    });
}

// The readme button: a circled "i", plain or pressed.
void readme(const std::string& name, const gfx::Color& color) {
    drawPicture(name, {50, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(1.5f);
        c.strokeEllipse({15, 12, 20, 20});
        c.drawText("i", gfx::Font::boldSystemFont(13), gfx::Rect{15, 14, 20, 18}, color,
                   gfx::TextAlignment::Center, gfx::LineBreakMode::Clip, 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_results_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    star("star", kStarGold);
    star("no_star", kStarGrey);

    // The tip badge: rounded caps around a stretchable middle, 13 points high.
    drawPicture("ModelDiscountLeft", {6, 13}, [](gfx::Context& c) {
        c.setFillColor(kBadgeRed);
        c.fillPath(gfx::Path::roundedRect({0, 0, 12, 13}, 4));
    });
    drawPicture("ModelDiscountCenter", {4, 13}, [](gfx::Context& c) {
        c.setFillColor(kBadgeRed);
        c.fillRect({0, 0, 4, 13});
    });
    drawPicture("ModelDiscountRight", {6, 13}, [](gfx::Context& c) {
        c.setFillColor(kBadgeRed);
        c.fillPath(gfx::Path::roundedRect({-6, 0, 12, 13}, 4));
    });

    medal(1, gfx::Color::rgb255(240, 180, 30));
    medal(2, gfx::Color::rgb255(170, 178, 189));
    medal(3, gfx::Color::rgb255(205, 127, 50));

    // The top-three card's bottom bar: a light panel with a hairline frame.
    drawPicture("MoreRankBottomBarLeft", {5, 45}, [](gfx::Context& c) {
        c.setFillColor(kBarLine);
        c.fillRect({0, 0, 5, 45});
        c.setFillColor(kBarGrey);
        c.fillRect({0.5f, 0, 4.5f, 44.5f});
    });
    drawPicture("MoreRankBottomBarCenter", {80, 45}, [](gfx::Context& c) {
        c.setFillColor(kBarLine);
        c.fillRect({0, 0, 80, 45});
        c.setFillColor(kBarGrey);
        c.fillRect({0, 0, 80, 44.5f});
    });
    drawPicture("MoreRankBottomBarRight", {5, 45}, [](gfx::Context& c) {
        c.setFillColor(kBarLine);
        c.fillRect({0, 0, 5, 45});
        c.setFillColor(kBarGrey);
        c.fillRect({0, 0, 4.5f, 44.5f});
    });

    readme("RankReadmeNormal", gfx::Color::rgb255(120, 120, 120));
    readme("RankReadmeHover", kBadgeRed);
    return zorvan::tools::pictureExitStatus();
}
