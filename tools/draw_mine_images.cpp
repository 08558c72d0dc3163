// Draws the Mine page's plain pictures into resources/images: row icons, arrows, the wallet
// picture, the three-button icons, the count badge, the head picture mask and the settings
// button.
//   draw_mine_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <utility>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

using zorvan::tools::drawPicture;

const gfx::Color kPink = gfx::Color::rgb255(252, 44, 101);
const gfx::Color kGrey = gfx::Color::rgb255(170, 170, 170);

void arrow(const char* name, gfx::Color color) {
    drawPicture(name, {6, 10}, [color](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(1.5f);
        gfx::Path p;
        p.moveTo({1, 1});
        p.lineTo({5, 5});
        p.lineTo({1, 9});
        c.strokePath(p);
    });
}

// A round coloured badge with a white sign drawn by the body.
void roundIcon(const char* name, float size, gfx::Color color,
               const std::function<void(gfx::Context&, float)>& sign) {
    drawPicture(name, {size, size}, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillEllipse({0, 0, size, size});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setFillColor(gfx::Color::whiteColor());
        c.setLineWidth(size / 12);
        sign(c, size);
    });
}

void camera(gfx::Context& c, float s) {
    c.fillPath(gfx::Path::roundedRect({s * 0.2f, s * 0.33f, s * 0.6f, s * 0.4f}, s * 0.06f));
    c.fillRect({s * 0.4f, s * 0.26f, s * 0.2f, s * 0.1f});
    c.setFillColor(gfx::Color::rgb255(0, 0, 0, 60));
    c.fillEllipse({s * 0.38f, s * 0.4f, s * 0.24f, s * 0.24f});
}

void sheet(gfx::Context& c, float s) {
    c.strokeRect({s * 0.3f, s * 0.22f, s * 0.4f, s * 0.56f});
    for (float y : {0.38f, 0.5f, 0.62f})
        c.strokeLine({s * 0.38f, s * y}, {s * 0.62f, s * y});
}

void code(gfx::Context& c, float s) {
    for (auto [x, y] : {std::pair{0.24f, 0.24f}, {0.54f, 0.24f}, {0.24f, 0.54f}})
        c.strokeRect({s * x, s * y, s * 0.22f, s * 0.22f});
    c.fillRect({s * 0.58f, s * 0.58f, s * 0.16f, s * 0.16f});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_mine_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];

    arrow("my_right_arrow", kGrey);
    // The wallet picture of the model layout: a pink purse with a clasp.
    drawPicture("my_right_bill", {45, 25}, [](gfx::Context& c) {
        c.setFillColor(kPink);
        c.fillPath(gfx::Path::roundedRect({4, 3, 37, 19}, 4));
        c.setFillColor(gfx::Color::whiteColor());
        c.fillPath(gfx::Path::roundedRect({28, 9, 13, 7}, 3));
        c.setFillColor(kPink);
        c.fillEllipse({32, 11, 3, 3});
    });

    const float row = 20;
    roundIcon("my_camera", row, kPink, camera);
    roundIcon("action_bill", row, gfx::Color::rgb255(255, 152, 0), sheet);
    roundIcon("binary_regis", row, gfx::Color::rgb255(76, 175, 80), code);
    roundIcon("my_qrcode", row, gfx::Color::rgb255(33, 150, 243), code);
    roundIcon("4_wallet", row, gfx::Color::rgb255(255, 152, 0), [](gfx::Context& c, float s) {
        c.fillPath(gfx::Path::roundedRect({s * 0.22f, s * 0.32f, s * 0.56f, s * 0.38f}, s * 0.05f));
    });
    roundIcon("5_coupons", row, kPink, [](gfx::Context& c, float s) {
        c.strokeRect({s * 0.22f, s * 0.33f, s * 0.56f, s * 0.34f});
        c.strokeLine({s * 0.5f, s * 0.33f}, {s * 0.5f, s * 0.67f});
    });
    roundIcon("6_level", row, gfx::Color::rgb255(33, 150, 243), [](gfx::Context& c, float s) {
        gfx::Path star;
        star.moveTo({s * 0.5f, s * 0.2f});
        star.lineTo({s * 0.6f, s * 0.42f});
        star.lineTo({s * 0.8f, s * 0.44f});
        star.lineTo({s * 0.64f, s * 0.58f});
        star.lineTo({s * 0.7f, s * 0.8f});
        star.lineTo({s * 0.5f, s * 0.68f});
        star.lineTo({s * 0.3f, s * 0.8f});
        star.lineTo({s * 0.36f, s * 0.58f});
        star.lineTo({s * 0.2f, s * 0.44f});
        star.lineTo({s * 0.4f, s * 0.42f});
        star.close();
        c.fillPath(star);
    });

    const float button = 23;
    roundIcon("1_qiv_ICON", button, kPink, camera);
    roundIcon("2_out_ICON", button, gfx::Color::rgb255(255, 152, 0), sheet);
    roundIcon("3_code", button, gfx::Color::rgb255(76, 175, 80), code);

    // The count badge: a small pale red disc with a red ring, for red figures, in the middle of
    // the 34-point square the page gives it, so the ring stays round and close around the figure.
    // Filled, so it reads as a badge on the white page and not as an empty ring.
    drawPicture("my_info_bg", {34, 34}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(255, 224, 224));
        c.fillEllipse({7, 7, 20, 20});
        c.setStrokeColor(gfx::Color::rgb255(255, 67, 67));
        c.setLineWidth(1);
        c.strokeEllipse({7, 7, 20, 20});
    });
    // The head picture mask: white corners around a round window with a thin ring.
    drawPicture("my_header_mask", {50, 50}, [](gfx::Context& c) {
        gfx::Path corners;
        corners.addRect({0, 0, 50, 50});
        corners.addEllipse({1, 1, 48, 48});
        c.setFillColor(gfx::Color::whiteColor());
        c.fillPath(corners, gfx::FillRule::EvenOdd);
        c.setStrokeColor(gfx::Color::rgb255(230, 230, 230));
        c.setLineWidth(1);
        c.strokeEllipse({1, 1, 48, 48});
    });
    // The settings button: a gear, grey and pink when pressed.
    for (auto [name, color] : {std::pair{"my_setting", gfx::Color::rgb255(102, 102, 102)},
                               std::pair{"my_setting_over", kPink}}) {
        drawPicture(name, {50, 44}, [color](gfx::Context& c) {
            c.setStrokeColor(color);
            c.setLineWidth(3);
            c.setLineCap(gfx::LineCap::Round);
            for (int i = 0; i < 4; ++i) {
                c.save();
                c.translate(25, 22);
                c.rotate(i * 3.14159265f / 4);
                c.strokeLine({-10, 0}, {10, 0});
                c.restore();
            }
            c.setFillColor(color);
            c.fillEllipse({17, 14, 16, 16});
            c.setFillColor(gfx::Color::rgb255(250, 250, 250));
            c.fillEllipse({21, 18, 8, 8});
        });
    }
    return zorvan::tools::pictureExitStatus();
}
