// Draws the shell's plain pictures into resources/images: the launch pictures, the intro pages,
// the bottom bar with its buttons and badge, the background shading and the loading frames.
//   draw_app_images <resources/images folder>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kGreyIcon = gfx::Color::rgb255(150, 150, 150);
// Set from argv[1] in main before any draw call; every output path starts with it.
std::string outFolder;
// Counted by draw, so that one failed picture does not stop the rest; main turns any count above
// zero into exit status 1.
int failures = 0;

// Draws a picture of the point size at the scale and writes "<name>.png".
void draw(const std::string& name, gfx::Size size, float scale,
          const std::function<void(gfx::Context&)>& body) {
    gfx::Context c(size, scale, false);
    body(c);
    auto image = c.makeImage();
    std::string path = outFolder + "/" + name + ".png";
    // A null image and a failed write are both reported and counted the same way.
    if (!image || !image->writePNG(path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        ++failures;
    }
}

// The text box spans from x 0 across the given width, with y as its top and 1.5 times the font
// size as its height. The text is set on one line, cut at the tail.
void centredText(gfx::Context& c, const std::string& text, float size, bool bold, float y,
                 float width, const gfx::Color& color) {
    gfx::Font font = bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
    c.drawText(text, font, {0, y, width, size * 1.5f}, color, gfx::TextAlignment::Center,
               gfx::LineBreakMode::TruncateTail, 1);
}

// A camera outline: the shell's mark.
void cameraMark(gfx::Context& c, gfx::Point centre, float w, const gfx::Color& color) {
    // The height is 0.68 of the width: for w 84 it is 57.12.
    float h = w * 0.68f;
    c.setStrokeColor(color);
    c.setLineWidth(w * 0.06f);
    c.strokePath(gfx::Path::roundedRect({centre.x - w / 2, centre.y - h / 2, w, h}, w * 0.14f));
    c.strokeEllipse({centre.x - w * 0.2f, centre.y - w * 0.2f, w * 0.4f, w * 0.4f});
    c.setFillColor(color);
    // The top bump is 0.36w wide and 0.12w tall. It starts 0.1w above the body's top, so it
    // overlaps the body by 0.02w.
    c.fillPath(gfx::Path::roundedRect(
        {centre.x - w * 0.18f, centre.y - h / 2 - w * 0.1f, w * 0.36f, w * 0.12f}, w * 0.04f));
}

void launch(const std::string& name, gfx::Size size) {
    // Launch pictures are drawn at scale 2.
    draw(name, size, 2, [size](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillRect({0, 0, size.width, size.height});
        c.setFillColor(gfx::Color::rgb255(255, 110, 150));
        // A disc 1.8 widths across, starting 0.4 widths to the left, is centred horizontally
        // (−0.4w + 0.9w = 0.5w). On 320 × 480 it starts at y 297.6 and runs 576 points down, far
        // past the bottom edge.
        c.fillEllipse(
            {-size.width * 0.4f, size.height * 0.62f, size.width * 1.8f, size.width * 1.8f});
        // The mark sits at 0.38 of the height: y 182.4 on 480, 215.84 on 568.
        float mid = size.height * 0.38f;
        cameraMark(c, {size.width / 2, mid}, 84, gfx::Color::whiteColor());
        // At 58 points below the mark's centre, the title clears the mark's lower half of 28.56
        // points (57.12 / 2).
        centredText(c, "Zorvan", 40, true, mid + 58, size.width, gfx::Color::whiteColor());
        centredText(c, "约拍，从这里开始", 16, false, mid + 116, size.width,
                    gfx::Color::white(1, 0.9f));
    });
}

void introPage(int index, const gfx::Color& tint, const std::string& title,
               const std::string& line) {
    // Tall pages: on a 2:3 screen the pages are cut at top and bottom, never banded.
    gfx::Size size{320, 568};
    // File names run "qiv_setup_app_img_1@2x" to "_3@2x".
    draw("qiv_setup_app_img_" + std::to_string(index) + "@2x", size, 2, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(252, 246, 248));
        c.fillRect({0, 0, size.width, size.height});
        // Everything after the background moves 44 points down; the background was filled first,
        // so it still covers the whole page.
        c.translate(0, 44);
        c.setFillColor(tint);
        // The outer disc, the inner disc and the mark all centre on (160, 190): for example, 60 +
        // 100 = 160 and 90 + 70 = 160.
        c.fillEllipse({60, 90, 200, 200});
        c.setFillColor(gfx::Color::white(1, 0.25f));
        c.fillEllipse({90, 120, 140, 140});
        cameraMark(c, {160, 190}, 80, gfx::Color::whiteColor());
        // These y values are in the shifted space: the title's top lands at 364 on the page.
        centredText(c, title, 24, true, 320, size.width, gfx::Color::rgb255(53, 53, 53));
        centredText(c, line, 14, false, 360, size.width, gfx::Color::rgb255(120, 120, 120));
    });
}

// Bottom bar buttons: an icon over a label, 80 × 49 points.
void barButton(const std::string& stem, const std::string& label,
               const std::function<void(gfx::Context&, const gfx::Color&)>& icon) {
    // Each button gets two pictures, grey for the normal state and accent for "over".
    for (bool over : {false, true}) {
        gfx::Color color = over ? kAccent : kGreyIcon;
        // For example, "wai_bar_btn_new@2x" and "wai_bar_btn_over_new@2x".
        std::string name = stem + (over ? "_over_new@2x" : "_new@2x");
        draw(name, {80, 49}, 2, [&](gfx::Context& c) {
            c.setStrokeColor(color);
            c.setFillColor(color);
            c.setLineWidth(1.8f);
            c.setLineCap(gfx::LineCap::Round);
            c.setLineJoin(gfx::LineJoin::Round);
            // Icons draw above y 33, where the 14-point label box starts.
            icon(c, color);
            c.drawText(label, gfx::Font::systemFont(10), {0, 33, 80, 14}, color,
                       gfx::TextAlignment::Center, gfx::LineBreakMode::Clip, 1);
        });
    }
}

void bottomBar() {
    draw("common_bottom_bar_bg@2x", {20, 49}, 2, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(0.99f));
        c.fillRect({0, 0, 20, 49});
        c.setFillColor(gfx::Color::white(0.82f));
        // A half-point top line in a darker grey.
        c.fillRect({0, 0, 20, 0.5f});
    });
    barButton("wai_bar_btn", "外拍", [](gfx::Context& c, const gfx::Color&) {
        for (int i = 0; i < 3; ++i) {
            // Three rows at y 10, 16.5 and 23, each a 3-point dot with a line from x 35 to 51.
            float y = 10 + i * 6.5f;
            c.fillEllipse({29, y - 1.5f, 3, 3});
            c.strokeLine({35, y}, {51, y});
        }
    });
    barButton("qiv_bar_btn", "首页", [](gfx::Context& c, const gfx::Color&) {
        // A roof from (29, 17) up to (40, 7) and down to (51, 17), over a house with a door.
        c.beginPath();
        c.moveTo({29, 17});
        c.lineTo({40, 7});
        c.lineTo({51, 17});
        c.strokeCurrentPath();
        c.strokeRect({32, 16, 16, 13});
        c.strokeRect({38, 22, 4, 7});
    });
    barButton("message_bar_btn", "消息", [](gfx::Context& c, const gfx::Color&) {
        c.strokePath(gfx::Path::roundedRect({28, 7, 24, 17}, 5));
        // The bubble's tail drops from its bottom edge at y 24.
        c.beginPath();
        c.moveTo({34, 24});
        c.lineTo({33, 30});
        c.lineTo({40, 24});
        c.strokeCurrentPath();
    });
    barButton("my_bar_btn", "我的", [](gfx::Context& c, const gfx::Color&) {
        c.strokeEllipse({34, 6, 12, 12});
        c.beginPath();
        c.moveTo({29, 30});
        // A shoulder curve under the head circle.
        c.curveTo({29, 20}, {51, 20}, {51, 30});
        c.strokeCurrentPath();
    });
    draw("chat_list_badge_36x36@2x", {18, 18}, 2, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.fillEllipse({0, 0, 18, 18});
        c.setFillColor(gfx::Color::rgb255(240, 50, 50));
        // Inset by 1.5 points, which leaves a white ring around the red disc.
        c.fillEllipse({1.5f, 1.5f, 15, 15});
    });
}

void shading() {
    // The same tile at scale 1 and 2; only the name's "@2x" differs.
    for (float scale : {1.0f, 2.0f}) {
        draw(scale > 1 ? "background_Shading@2x" : "background_Shading", {24, 24}, scale,
             [](gfx::Context& c) {
                 c.setFillColor(gfx::Color::white(0.96f));
                 c.fillRect({0, 0, 24, 24});
                 c.setStrokeColor(gfx::Color::white(0.93f));
                 c.setLineWidth(1);
                 // A diagonal from bottom-left to top-right.
                 c.strokeLine({0, 24}, {24, 0});
             });
    }
}

void loadingFrames() {
    // Frame n enlarges dot n; the other dots are drawn faint.
    for (int frame = 1; frame <= 3; ++frame) {
        draw("beauty_start_load_" + std::to_string(frame) + "@2x", {60, 20}, 2,
             [frame](gfx::Context& c) {
                 for (int dot = 1; dot <= 3; ++dot) {
                     c.setFillColor(dot == frame
                                        ? kAccent
                                        : gfx::Color::rgba(1, 73.0f / 255, 120.0f / 255, 0.3f));
                     float r = dot == frame ? 6 : 4.5f;
                     // Dot centres are at x = dot × 18 − 6, that is 12, 30 and 48, with y 10. The
                     // current dot, with radius 6, fills {6, 4, 12, 12} when it is the first.
                     c.fillEllipse({dot * 18 - 6 - r, 10 - r, 2 * r, 2 * r});
                 }
             });
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_app_images <resources/images folder>\n");
        return 2;
    }
    outFolder = argv[1];
    launch("Default@2x", {320, 480});
    launch("Default-568h@2x", {320, 568});
    introPage(1, kAccent, "发现身边的模特", "按城市、风格和人气浏览");
    introPage(2, gfx::Color::rgb255(255, 150, 90), "约一位好摄影师", "看作品、看信用，再下单");
    introPage(3, gfx::Color::rgb255(120, 110, 230), "边聊边约", "文字、图片和语音，随时沟通");
    bottomBar();
    shading();
    loadingFrames();
    // 0 when every picture was written, otherwise 1; the usage error uses 2.
    return failures == 0 ? 0 : 1;
}
