// Draws the chat bubbles' and the emoji keyboard's plain pictures into resources/images: the
// picture placeholder, the head picture's round frame, the copy bubble, the speaker signs of
// voice bubbles, the keyboard's delete key and page marks.
//   draw_chat_images <resources/images folder>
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

// Speaker sign of a voice bubble: a dot and up to three arcs, pointing right (own bubbles,
// the sign stands at the bubble's right end) or left (the partner's).
void speaker(const std::string& name, int waves, bool pointsRight, const gfx::Color& color) {
    drawPicture(name, {30, 30}, [&](gfx::Context& c) {
        if (!pointsRight) {
            c.translate(30, 0);
            c.scaleBy(-1, 1);
        }
        c.setFillColor(color);
        c.setStrokeColor(color);
        c.setLineWidth(2.2f);
        c.setLineCap(gfx::LineCap::Round);
        c.fillEllipse({6, 12.5f, 5, 5});
        for (int i = 1; i <= waves; ++i) {
            float r = 4.5f + 5.0f * i;
            c.beginPath();
            c.addArc({8.5f, 15}, r, -0.8f, 0.8f, true);
            c.strokeCurrentPath();
        }
    });
}

void deleteKey(const std::string& name, const gfx::Color& fill) {
    drawPicture(name, {32, 32}, [&](gfx::Context& c) {
        gfx::Path key;
        key.moveTo({4, 16});
        key.lineTo({11, 8});
        key.lineTo({28, 8});
        key.lineTo({28, 24});
        key.lineTo({11, 24});
        key.close();
        c.setFillColor(fill);
        c.fillPath(key);
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2);
        c.strokeLine({15, 12}, {23, 20});
        c.strokeLine({23, 12}, {15, 20});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_chat_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];

    // Shown in a picture bubble until the picture arrives; its proportions give the bubble's.
    drawPicture("mesg_def", {100, 100}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(230, 230, 230));
        c.fillRect({0, 0, 100, 100});
        c.setFillColor(gfx::Color::rgb255(190, 190, 190));
        gfx::Path hills;
        hills.moveTo({15, 75});
        hills.lineTo({40, 45});
        hills.lineTo({55, 62});
        hills.lineTo({67, 50});
        hills.lineTo({85, 75});
        hills.close();
        c.fillPath(hills);
        c.fillEllipse({60, 22, 14, 14});
    });

    // The round frame over a square head picture: the chat screen's grey outside the circle,
    // a thin ring.
    drawPicture("header_mask", {40, 40}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(238, 238, 238));
        gfx::Path outside;
        outside.addRect({0, 0, 40, 40});
        outside.addEllipse({1, 1, 38, 38});
        c.fillPath(outside, gfx::FillRule::EvenOdd);
        c.setStrokeColor(gfx::Color::rgb255(221, 221, 221));
        c.setLineWidth(1);
        c.strokeEllipse({1.5f, 1.5f, 37, 37});
    });

    // Copy bubble: a dark rounded box with a pointer below it and the word "copy".
    drawPicture("bubbleCopyViewBg", {70, 35}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(0.1f, 0.85f));
        c.fillPath(gfx::Path::roundedRect({0, 0, 70, 28}, 5));
        gfx::Path pointer;
        pointer.moveTo({29, 28});
        pointer.lineTo({35, 35});
        pointer.lineTo({41, 28});
        pointer.close();
        c.fillPath(pointer);
        c.drawText("复制", gfx::Font::systemFont(14), gfx::Rect(0, 5, 70, 18),
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                   gfx::LineBreakMode::WordWrap, 1);
    });

    for (int i = 1; i <= 3; ++i) {
        speaker("chat_sound_ptt_action_r_" + std::to_string(i), i, true, gfx::Color::whiteColor());
        speaker("chat_sound_ptt_action_l_" + std::to_string(i), i, false,
                gfx::Color::rgb255(120, 120, 120));
    }

    deleteKey("message_face_delete", gfx::Color::rgb255(150, 150, 150));
    deleteKey("message_face_delete_over", gfx::Color::rgb255(90, 90, 90));
    drawPicture("message_face_default", {7, 7}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(200, 200, 200));
        c.fillEllipse({0, 0, 7, 7});
    });
    drawPicture("message_face_current", {7, 7}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(110, 110, 110));
        c.fillEllipse({0, 0, 7, 7});
    });
    return zorvan::tools::pictureExitStatus();
}
