// Draws the chat bubbles' and the emoji keyboard's plain pictures into resources/images: the
// picture placeholder, the head picture's round frame, the copy bubble, the speaker signs of
// voice bubbles, the keyboard's delete key and page marks.
//   draw_chat_images <resources/images folder>
#include <cstdio>
#include <functional>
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

// A grey line icon of the input bar, darker while pressed.
void barIcon(const std::string& name, gfx::Size size,
             const std::function<void(gfx::Context&)>& body) {
    for (bool pressed : {false, true}) {
        drawPicture(pressed ? name + "_over" : name, size, [&](gfx::Context& c) {
            gfx::Color ink =
                pressed ? gfx::Color::rgb255(80, 80, 80) : gfx::Color::rgb255(140, 140, 140);
            c.setStrokeColor(ink);
            c.setFillColor(ink);
            c.setLineWidth(1.5f);
            c.setLineCap(gfx::LineCap::Round);
            c.translate((size.width - 30) / 2, (size.height - 30) / 2);
            c.strokeEllipse({1, 1, 28, 28});
            body(c);
        });
    }
}

void keyboardIcon(gfx::Context& c) {
    c.strokePath(gfx::Path::roundedRect({6, 9, 18, 12}, 2));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            c.fillRect({8.5f + col * 3.8f, 11.5f + row * 3.5f, 2, 2});
    c.fillRect({10, 18.5f, 10, 1.2f});
}

// A rounded field of the input bar.
void field(const std::string& name, const gfx::Color& fill) {
    drawPicture(name, {187, 30}, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({0.5f, 0.5f, 186, 29}, 5));
        c.setStrokeColor(gfx::Color::rgb255(205, 205, 205));
        c.setLineWidth(1);
        c.strokePath(gfx::Path::roundedRect({0.5f, 0.5f, 186, 29}, 5));
    });
}

// A tile of the plus panel: a rounded square with an icon.
void tile(const std::string& name, const std::function<void(gfx::Context&)>& body) {
    for (bool pressed : {false, true}) {
        drawPicture(pressed ? name + "_over" : name, {60, 60}, [&](gfx::Context& c) {
            c.setFillColor(pressed ? gfx::Color::rgb255(225, 225, 225) : gfx::Color::whiteColor());
            c.fillPath(gfx::Path::roundedRect({1, 1, 58, 58}, 8));
            c.setStrokeColor(gfx::Color::rgb255(210, 210, 210));
            c.setLineWidth(1);
            c.strokePath(gfx::Path::roundedRect({1, 1, 58, 58}, 8));
            c.setStrokeColor(gfx::Color::rgb255(150, 150, 150));
            c.setFillColor(gfx::Color::rgb255(150, 150, 150));
            c.setLineWidth(2);
            body(c);
        });
    }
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

    // The thin ring over a head picture the cell clips round; clear outside, so no square
    // shows on whatever lies behind the bubbles.
    drawPicture("header_mask", {40, 40}, [](gfx::Context& c) {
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

    // Input bar: its background, the fields, the slot buttons and the send button.
    drawPicture("message_text_bg", {10, 45}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(244, 244, 246));
        c.fillRect({0, 0, 10, 45});
        c.setFillColor(gfx::Color::rgb255(215, 215, 218));
        c.fillRect({0, 0, 10, 0.5f});
    });
    field("message_text", gfx::Color::whiteColor());
    field("message_voice_bg", gfx::Color::rgb255(250, 250, 250));
    field("message_voice_bg_over", gfx::Color::rgb255(220, 220, 220));
    barIcon("message_music", {42, 45}, [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({12, 7, 6, 11}, 3));
        gfx::Path stand;
        stand.addArc({15, 15}, 6, 0, 3.14159f, false);
        c.strokePath(stand);
        c.strokeLine({15, 21}, {15, 24});
    });
    barIcon("message_keyboard", {42, 45}, keyboardIcon);
    barIcon("message_keyboard_new", {45, 45}, keyboardIcon);
    barIcon("message_face", {45, 45}, [](gfx::Context& c) {
        c.fillEllipse({10, 10, 3, 3});
        c.fillEllipse({17, 10, 3, 3});
        gfx::Path smile;
        smile.addArc({15, 15}, 7, 0.5f, 2.64f, false);
        c.strokePath(smile);
    });
    barIcon("message_plus", {46, 45}, [](gfx::Context& c) {
        c.strokeLine({15, 8}, {15, 22});
        c.strokeLine({8, 15}, {22, 15});
    });
    for (bool pressed : {false, true}) {
        drawPicture(pressed ? "message_send_over" : "message_send", {46, 45},
                    [pressed](gfx::Context& c) {
                        // The button lies over the plus button in the same slot: an opaque
                        // bar-coloured ground keeps the plus from showing round its edges.
                        c.setFillColor(gfx::Color::rgb255(244, 244, 246));
                        c.fillRect({0, 1, 46, 44});
                        c.setFillColor(pressed ? gfx::Color::rgb255(220, 100, 140)
                                               : gfx::Color::rgb255(255, 127, 168));
                        c.fillPath(gfx::Path::roundedRect({3, 9, 40, 27}, 5));
                        c.drawText("发送", gfx::Font::systemFont(13), gfx::Rect(3, 14, 40, 18),
                                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                                   gfx::LineBreakMode::WordWrap, 1);
                    });
    }
    // Plus panel tiles.
    tile("message_picker", [](gfx::Context& c) {
        c.strokeRect({16, 18, 28, 24});
        gfx::Path hill;
        hill.moveTo({18, 40});
        hill.lineTo({27, 29});
        hill.lineTo({33, 35});
        hill.lineTo({37, 31});
        hill.lineTo({42, 40});
        hill.close();
        c.fillPath(hill);
        c.fillEllipse({34, 21, 5, 5});
    });
    tile("message_camera", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({14, 20, 32, 22}, 3));
        c.strokeEllipse({24, 24, 12, 12});
        c.fillRect({23, 16, 14, 4});
    });
    return zorvan::tools::pictureExitStatus();
}
