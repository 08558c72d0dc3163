// Draws the plain pictures of the rank rows and the search condition bar into resources/images:
// the rank badge, the default head picture, the condition arrows, the vertical hairline and the
// option check mark, the style grid's button, the section header's line and arrow, and the
// hot tile's bars and tips badge.
//   draw_rank_search_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "picture_output.h"
#include "gfx/image.h"
#include "gfx/path.h"

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kArrowGrey = gfx::Color::rgb255(160, 160, 160);

void arrow(const std::string& name, bool up, const gfx::Color& color) {
    zorvan::tools::drawPicture(name, {10, 6}, [&](gfx::Context& c) {
        gfx::Path p;
        if (up) {
            p.moveTo({0, 6});
            p.lineTo({5, 0});
            p.lineTo({10, 6});
        } else {
            p.moveTo({0, 0});
            p.lineTo({5, 6});
            p.lineTo({10, 0});
        }
        p.close();
        c.setFillColor(color);
        c.fillPath(p);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_rank_search_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    // The rank badge: a tab in the picture's top left corner.
    zorvan::tools::drawPicture("RankTopBg", {15, 10}, [](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillPath(gfx::Path::roundedRect({-3, -3, 18, 13}, 3));
    });
    // A grey head and shoulders, shown until a person's picture arrives.
    zorvan::tools::drawPicture("defaultHeadImg", {57, 33}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(220, 220, 220));
        c.fillEllipse({21, 1, 15, 15});
        c.fillPath(gfx::Path::roundedRect({12, 18, 33, 15}, 7));
    });
    arrow("search_down", false, kArrowGrey);
    arrow("search_up", true, kAccent);
    zorvan::tools::drawPicture("FoundLineVertical", {1, 20}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(221, 221, 221));
        c.fillRect({0, 0, 1, 20});
    });
    // The check mark of a chosen option.
    zorvan::tools::drawPicture("qiv_hot_choose", {20, 15}, [](gfx::Context& c) {
        c.setStrokeColor(kAccent);
        c.setLineWidth(2.5f);
        c.moveTo({2, 8});
        c.lineTo({8, 13});
        c.lineTo({18, 2});
        c.strokeCurrentPath();
    });
    // The discover grid's round style button, plain and pressed.
    zorvan::tools::drawPicture("FoundStyleIconNormal", {55, 55}, [](gfx::Context& c) {
        c.setStrokeColor(kAccent);
        c.setLineWidth(1);
        c.strokeEllipse({0.5f, 0.5f, 54, 54});
    });
    zorvan::tools::drawPicture("FoundStyleIconHover", {55, 55}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(255, 228, 236));
        c.fillEllipse({0, 0, 55, 55});
        c.setStrokeColor(kAccent);
        c.setLineWidth(1);
        c.strokeEllipse({0.5f, 0.5f, 54, 54});
    });
    // The section header's hairline and its red link arrow.
    zorvan::tools::drawPicture("FoundLineHorizontal", {20, 1}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(221, 221, 221));
        c.fillRect({0, 0, 20, 1});
    });
    zorvan::tools::drawPicture("ArrowRightRed", {6, 10}, [](gfx::Context& c) {
        c.setStrokeColor(kAccent);
        c.setLineWidth(1.5f);
        c.moveTo({1, 1});
        c.lineTo({5, 5});
        c.lineTo({1, 9});
        c.strokeCurrentPath();
    });
    // The hot tile's bar under the picture, its style tag and its tips badge, in pieces.
    const gfx::Color barGrey = gfx::Color::rgb255(248, 248, 248);
    zorvan::tools::drawPicture("RankBottomBarLeft", {5, 35}, [&](gfx::Context& c) {
        c.setFillColor(barGrey);
        c.fillPath(gfx::Path::roundedRect({0, -5, 10, 40}, 4));
    });
    zorvan::tools::drawPicture("RankBottomBarCenter", {127.5f, 35}, [&](gfx::Context& c) {
        c.setFillColor(barGrey);
        c.fillRect({0, 0, 127.5f, 35});
    });
    zorvan::tools::drawPicture("RankBottomBarRight", {5, 35}, [&](gfx::Context& c) {
        c.setFillColor(barGrey);
        c.fillPath(gfx::Path::roundedRect({-5, -5, 10, 40}, 4));
    });
    const gfx::Color tagGrey = gfx::Color::rgb255(225, 225, 225);
    zorvan::tools::drawPicture("StyleBottomBarLeft", {10, 20}, [&](gfx::Context& c) {
        c.setFillColor(tagGrey);
        c.fillPath(gfx::Path::roundedRect({0, 0, 20, 20}, 10));
    });
    zorvan::tools::drawPicture("StyleBottomBarCenter", {10, 20}, [&](gfx::Context& c) {
        c.setFillColor(tagGrey);
        c.fillRect({0, 0, 10, 20});
    });
    zorvan::tools::drawPicture("StyleBottomBarRight", {10, 20}, [&](gfx::Context& c) {
        c.setFillColor(tagGrey);
        c.fillPath(gfx::Path::roundedRect({-10, 0, 20, 20}, 10));
    });
    zorvan::tools::drawPicture("DiscountLeft", {57, 15}, [](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillRect({0, 0, 57, 15});
    });
    zorvan::tools::drawPicture("DiscountRight", {5, 15}, [](gfx::Context& c) {
        gfx::Path p;
        p.moveTo({0, 0});
        p.lineTo({5, 0});
        p.lineTo({2, 7.5f});
        p.lineTo({5, 15});
        p.lineTo({0, 15});
        p.close();
        c.setFillColor(kAccent);
        c.fillPath(p);
    });
    return zorvan::tools::pictureExitStatus();
}
