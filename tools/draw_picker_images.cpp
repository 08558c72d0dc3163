// Draws the picture pickers' plain pictures into resources/images: the preview's top and tool
// bars with their back and send buttons, the library's cancel button, and the multi-picture
// strip's header, cell area, finish, delete badge, send, preview and pad close pictures.
//   draw_picker_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(254, 34, 84);
const gfx::Color kAccentDark = gfx::Color::rgb255(200, 20, 62);
const gfx::Color kBar = gfx::Color::rgb255(32, 32, 36, 235);

// A bar: dark fill with a thin light rule on the edge that faces the picture.
void bar(const std::string& name, gfx::Size size, bool ruleAtBottom) {
    zorvan::tools::drawPicture(name, size, [&](gfx::Context& c) {
        c.setFillColor(kBar);
        c.fillRect({0, 0, size.width, size.height});
        c.setFillColor(gfx::Color::white(1, 0.15f));
        c.fillRect({0, ruleAtBottom ? size.height - 0.5f : 0, size.width, 0.5f});
    });
}

// A left-pointing chevron, white, or accent when pressed.
void backButton(const std::string& name, bool pressed) {
    zorvan::tools::drawPicture(name, {70, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(pressed ? kAccent : gfx::Color::whiteColor());
        c.setLineWidth(2.5f);
        gfx::Path chevron;
        chevron.moveTo({24, 12});
        chevron.lineTo({14, 22});
        chevron.lineTo({24, 32});
        c.strokePath(chevron);
    });
}

// A rounded pill with a white title.
void pill(const std::string& name, gfx::Size size, const std::string& title,
          const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, size, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({0, 0, size.width, size.height}, size.height / 2));
        c.drawText(title, gfx::Font::boldSystemFont(16),
                   {0, (size.height - 22) / 2, size.width, 22}, gfx::Color::whiteColor(),
                   gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
    });
}

// The library's cancel: the word in the accent colour, darker when pressed.
void cancelButton(const std::string& name, bool pressed) {
    zorvan::tools::drawPicture(name, {70, 44}, [&](gfx::Context& c) {
        c.drawText("取消", gfx::Font::systemFont(16), {0, 11, 70, 22},
                   pressed ? kAccentDark : kAccent, gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
    });
}

// A tile of the strip's light header band with a rule at its bottom.
void stripTop(const std::string& name) {
    zorvan::tools::drawPicture(name, {20, 44}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(244, 244, 246));
        c.fillRect({0, 0, 20, 44});
        c.setFillColor(gfx::Color::rgb255(214, 214, 220));
        c.fillRect({0, 43, 20, 1});
    });
}

// A dark woven tile behind the chosen pictures.
void carbonFibre(const std::string& name) {
    zorvan::tools::drawPicture(name, {4, 4}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(38, 38, 42));
        c.fillRect({0, 0, 4, 4});
        c.setFillColor(gfx::Color::rgb255(50, 50, 56));
        c.fillRect({0, 0, 2, 2});
        c.fillRect({2, 2, 2, 2});
    });
}

// A round red badge with a white cross.
void deleteBadge(const std::string& name, const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, {20, 20}, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillEllipse({1, 1, 18, 18});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2);
        gfx::Path cross;
        cross.moveTo({6.5f, 6.5f});
        cross.lineTo({13.5f, 13.5f});
        cross.moveTo({13.5f, 6.5f});
        cross.lineTo({6.5f, 13.5f});
        c.strokePath(cross);
    });
}

// A plain rounded button face, for a label laid over it.
void face(const std::string& name, gfx::Size size, const gfx::Color& fill) {
    zorvan::tools::drawPicture(name, size, [&](gfx::Context& c) {
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({0, 0, size.width, size.height}, 5));
    });
}

// An outlined button with its word in the accent colour.
void outlined(const std::string& name, gfx::Size size, const std::string& title, bool pressed) {
    zorvan::tools::drawPicture(name, size, [&](gfx::Context& c) {
        if (pressed) {
            c.setFillColor(gfx::Color::rgb255(254, 34, 84, 40));
            c.fillPath(gfx::Path::roundedRect({1, 1, size.width - 2, size.height - 2}, 5));
        }
        c.setStrokeColor(kAccent);
        c.setLineWidth(1.5f);
        c.strokePath(gfx::Path::roundedRect({1, 1, size.width - 2, size.height - 2}, 5));
        c.drawText(title, gfx::Font::systemFont(14), {0, (size.height - 20) / 2, size.width, 20},
                   kAccent, gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
    });
}

// The pad's close: a dark chevron on a light disc.
void padBack(const std::string& name, bool pressed) {
    zorvan::tools::drawPicture(name, {40, 40}, [&](gfx::Context& c) {
        c.setFillColor(pressed ? gfx::Color::rgb255(220, 220, 226)
                               : gfx::Color::rgb255(244, 244, 246));
        c.fillEllipse({4, 4, 32, 32});
        c.setStrokeColor(pressed ? kAccent : gfx::Color::rgb255(60, 60, 66));
        c.setLineWidth(2.5f);
        gfx::Path chevron;
        chevron.moveTo({23, 12});
        chevron.lineTo({15, 20});
        chevron.lineTo({23, 28});
        c.strokePath(chevron);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_picker_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    bar("message_pick_tab_bar", {320, 44}, true);
    bar("message_pick_tool_bar", {320, 50}, false);
    backButton("message_pick_back", false);
    backButton("message_pick_back_over", true);
    pill("message_pick_send_image", {170, 36}, "发送", kAccent);
    pill("message_pick_send_image_over", {170, 36}, "发送", kAccentDark);
    cancelButton("message_pick_cancal", false);
    cancelButton("message_pick_cancal_over", true);
    stripTop("pin_jie_strip_top");
    carbonFibre("carbon_fibre");
    pill("v_pintu_start", {70, 38}, "完成", kAccent);
    pill("v_pintu_start_over", {70, 38}, "完成", kAccentDark);
    deleteBadge("puzzleinalbum_X", gfx::Color::rgb255(230, 40, 50));
    deleteBadge("camera_gif_X_hovering", gfx::Color::rgb255(170, 20, 30));
    face("message_send_pic", {65, 30}, kAccent);
    face("message_send_pic_over", {65, 30}, kAccentDark);
    outlined("scan_pick", {50, 30}, "预览", false);
    outlined("scan_pick_over", {50, 30}, "预览", true);
    padBack("BackBtn", false);
    padBack("BackBtnhover", true);
    return zorvan::tools::pictureExitStatus();
}
