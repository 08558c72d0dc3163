// Draws the picture pickers' plain pictures into resources/images: the preview's top and tool
// bars with their back and send buttons, and the library's cancel button.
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
        c.drawText(title, gfx::Font::boldSystemFont(16), {0, (size.height - 22) / 2, size.width, 22},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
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
    return zorvan::tools::pictureExitStatus();
}
