// Draws the home section's plain pictures into resources/images: the tile icons of both grid
// layouts, the tile badge, the top bar's arrow, logo and buttons, and the discover more button.
//   draw_home_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// A white line icon on a clear 40-point square.
void icon(const std::string& name, const std::function<void(gfx::Context&)>& body) {
    // Every icon uses white stroke and fill and a 2.5-point line on a 40-point picture, so a body
    // only has to draw its shape.
    zorvan::tools::drawPicture(name, {40, 40}, [&](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setFillColor(gfx::Color::whiteColor());
        c.setLineWidth(2.5f);
        body(c);
    });
}

// Camera: a body, a lens circle centred at (20, 22), and a filled bump from y 8 to 12 resting on
// the body's top edge.
void camera(gfx::Context& c) {
    c.strokePath(gfx::Path::roundedRect({5, 12, 30, 21}, 4));
    c.strokeEllipse({14, 16, 12, 12});
    c.fillRect({14, 8, 10, 4});
}

// A figure centred on x: the head circle runs from y 6 to 18 and the body from 21 to 35. The
// body's radius of 7 is half its height, so its ends are fully round.
void person(gfx::Context& c, float x) {
    c.strokeEllipse({x - 6, 6, 12, 12});
    c.strokePath(gfx::Path::roundedRect({x - 11, 21, 22, 14}, 7));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_home_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    // Photographer layout.
    icon("camera_need", [](gfx::Context& c) { person(c, 20); });
    // With people at x 13 and 27, the bodies span 2 to 24 and 16 to 38. They overlap by 8 points
    // and stay inside the 40-point picture.
    icon("camera_third", [](gfx::Context& c) {
        person(c, 13);
        person(c, 27);
    });
    // The same ten outer and inner points as myFollowIcon in draw_friend_images, each moved 5
    // points left and up. Here the star is stroked instead of filled.
    icon("camera_recomment", [](gfx::Context& c) {
        gfx::Path star;
        const float xs[] = {20, 24.5f, 35, 27, 29.5f, 20, 10.5f, 13, 5, 15.5f};
        const float ys[] = {4, 14, 15, 22, 33, 27.5f, 33, 22, 15, 14};
        star.moveTo({xs[0], ys[0]});
        for (int i = 1; i < 10; ++i)
            star.lineTo({xs[i], ys[i]});
        star.close();
        c.strokePath(star);
    });
    icon("camera_hot", [](gfx::Context& c) {
        gfx::Path flame;
        flame.moveTo({20, 4});
        // The two curves mirror each other about x 20 (controls at 34 and 6, and at 30 and 10).
        // The flame is symmetric from its tip at (20, 4) to its base at (20, 36).
        flame.curveTo({34, 18}, {30, 36}, {20, 36});
        flame.curveTo({10, 36}, {6, 18}, {20, 4});
        c.strokePath(flame);
    });
    icon("camera_hot_model", [](gfx::Context& c) {
        person(c, 20);
        c.fillEllipse({28, 4, 8, 8});
    });
    // The lens is centred at (17, 17) with radius 11. The handle starts at (25, 25), about on the
    // rim at 45 degrees (17 + 11 × 0.707 ≈ 24.8).
    icon("camera_found", [](gfx::Context& c) {
        c.strokeEllipse({6, 6, 22, 22});
        gfx::Path handle;
        handle.moveTo({25, 25});
        handle.lineTo({35, 35});
        c.strokePath(handle);
    });
    // Model layout.
    icon("model_work", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({5, 8, 30, 24}, 3));
        gfx::Path hill;
        hill.moveTo({7, 30});
        hill.lineTo({16, 18});
        hill.lineTo({23, 26});
        hill.lineTo({27, 22});
        hill.lineTo({33, 30});
        c.strokePath(hill);
    });
    icon("camera_sort", camera);
    icon("model_sort", [](gfx::Context& c) { person(c, 20); });
    icon("model_inst", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({9, 5, 22, 30}, 3));
        for (float y : {13.f, 20.f, 27.f})
            c.fillRect({13, y, 14, 2});
    });
    // The needle's points pair up around (20, 20), for example (26, 14) with (14, 26), so the
    // diamond is point-symmetric through the dial's centre.
    icon("model_gl", [](gfx::Context& c) {
        c.strokeEllipse({5, 5, 30, 30});
        gfx::Path needle;
        needle.moveTo({26, 14});
        needle.lineTo({17, 17});
        needle.lineTo({14, 26});
        needle.lineTo({23, 23});
        needle.close();
        c.fillPath(needle);
    });
    icon("model_zp", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({5, 12, 30, 22}, 3));
        c.strokePath(gfx::Path::roundedRect({14, 6, 12, 6}, 2));
    });
    // The tile badge: a red disc the count is written on.
    zorvan::tools::drawPicture("model_work_tool", {22, 22}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(240, 60, 60));
        c.fillEllipse({1, 1, 20, 20});
    });
    // Top bar: pink on the light bar, darker while pressed.
    const gfx::Color pink = gfx::Color::rgb255(255, 73, 120);
    const gfx::Color pressed = gfx::Color::rgb255(190, 40, 85);
    zorvan::tools::drawPicture("qiv_hot_found_arrow_down", {10, 6}, [&](gfx::Context& c) {
        gfx::Path arrow;
        arrow.moveTo({0, 0});
        arrow.lineTo({10, 0});
        arrow.lineTo({5, 6});
        arrow.close();
        c.setFillColor(pink);
        c.fillPath(arrow);
    });
    // Logo camera: body, lens and bump are all centred on x 27.5, the middle of the 55-point
    // picture.
    zorvan::tools::drawPicture("qiv_hot_logo", {55, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(pink);
        c.setFillColor(pink);
        c.setLineWidth(2.5f);
        c.strokePath(gfx::Path::roundedRect({12, 13, 31, 21}, 4));
        c.strokeEllipse({21, 17, 13, 13});
        c.fillRect({22, 9, 11, 4});
    });
    // Each pass draws the search and code buttons; the second pass uses the _over suffix and the
    // pressed pink.
    for (bool over : {false, true}) {
        const gfx::Color tint = over ? pressed : pink;
        const std::string suffix = over ? "_over" : "";
        zorvan::tools::drawPicture("hot_search" + suffix, {40, 44}, [&](gfx::Context& c) {
            c.setStrokeColor(tint);
            c.setLineWidth(2.5f);
            c.strokeEllipse({10, 12, 16, 16});
            gfx::Path handle;
            handle.moveTo({24, 26});
            handle.lineTo({31, 33});
            c.strokePath(handle);
        });
        zorvan::tools::drawPicture("hot_qrcode" + suffix, {40, 44}, [&](gfx::Context& c) {
            c.setStrokeColor(tint);
            c.setFillColor(tint);
            c.setLineWidth(2);
            // Three framed 9-point squares with filled centres at top left, top right and bottom
            // left, then two dots at the bottom right.
            for (auto [x, y] : {std::pair{9.f, 11.f}, {22.f, 11.f}, {9.f, 24.f}}) {
                c.strokeRect({x, y, 9, 9});
                c.fillRect({x + 3, y + 3, 3, 3});
            }
            c.fillRect({23, 25, 3, 3});
            c.fillRect({28, 30, 3, 3});
        });
    }
    // The discover topics bar's more button: a chevron, grey at rest and pink pressed.
    for (const auto& [name, colour] :
         {std::pair{"moreNormal", gfx::Color::rgba(0.6f, 0.6f, 0.6f, 1)},
          std::pair{"moreHover", gfx::Color::rgba(0.96f, 0.33f, 0.5f, 1)}}) {
        // The colour is taken by init-capture because a C++17 lambda cannot capture a structured
        // binding.
        zorvan::tools::drawPicture(name, {45, 45}, [colour = colour](gfx::Context& c) {
            c.setStrokeColor(colour);
            c.setLineWidth(3);
            gfx::Path chevron;
            chevron.moveTo({19, 13});
            chevron.lineTo({29, 22.5f});
            chevron.lineTo({19, 32});
            c.strokePath(chevron);
        });
    }
    return zorvan::tools::pictureExitStatus();
}
