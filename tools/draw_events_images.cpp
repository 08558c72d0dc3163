// Draws the plain pictures of the outdoor-event lists and the home root into resources/images:
// the event row's icons, stamp, badges and default cover, the filter popup's check mark and
// closing picture, and the home root's top bar, switch buttons, menu button and menu entries.
//   draw_events_images <resources/images folder>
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

// The same pink and pressed pink as the top bar pictures in draw_home_images; the pressed shade is
// used for the over state of the selected switch buttons and the plus button.
const gfx::Color kPink = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kPinkPressed = gfx::Color::rgb255(190, 40, 85);
const gfx::Color kIconGrey = gfx::Color::rgb255(170, 170, 170);

// Writes one line of centred text, cut at the tail, in a box 1.3 times the font size tall, centred
// vertically in r. For the stamp, size 13 in a 28-point-high rect at y 5 gives a 16.9-point box at
// y 10.55.
void text(gfx::Context& c, const std::string& words, float size, const gfx::Rect& r,
          const gfx::Color& color) {
    c.drawText(words, gfx::Font::systemFont(size),
               {r.x(), r.y() + (r.height() - size * 1.3f) / 2, r.width(), size * 1.3f}, color,
               gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
}

// The four 12-point line icons of an event row.
void rowIcons() {
    // Each row icon gets a 12-point picture with the shared grey for both stroke and fill and a
    // 1.2-point line. Its body then draws only the shape.
    const auto icon = [](const std::string& name, auto body) {
        drawPicture(name, {12, 12}, [&](gfx::Context& c) {
            c.setStrokeColor(kIconGrey);
            c.setFillColor(kIconGrey);
            c.setLineWidth(1.2f);
            body(c);
        });
    };
    icon("list_person", [](gfx::Context& c) {
        c.strokeEllipse({3.5f, 1, 5, 5});
        c.strokePath(gfx::Path::roundedRect({1.5f, 7, 9, 4.5f}, 2));
    });
    // Clock: both hands start at the centre (6, 6), one going straight up and one to the lower
    // right.
    icon("list_time", [](gfx::Context& c) {
        c.strokeEllipse({1, 1, 10, 10});
        c.strokeLine({6, 3}, {6, 6});
        c.strokeLine({6, 6}, {8.5f, 7.5f});
    });
    icon("list_money", [](gfx::Context& c) {
        c.strokeEllipse({1, 1, 10, 10});
        c.strokeLine({4, 3.5f}, {6, 6});
        c.strokeLine({8, 3.5f}, {6, 6});
        c.strokeLine({6, 6}, {6, 9.5f});
        c.strokeLine({4, 6.5f}, {8, 6.5f});
    });
    icon("list_join", [](gfx::Context& c) {
        c.strokePath(gfx::Path::roundedRect({1.5f, 1.5f, 9, 9}, 1.5f));
        c.strokeLine({3.5f, 6}, {5.5f, 8});
        c.strokeLine({5.5f, 8}, {8.5f, 4});
    });
}

// A badge: a fixed left cap and a piece stretched behind the text, in the kind's colour.
void badge(const std::string& first, const std::string& stretch, const gfx::Color& color) {
    // The rounded rect is 16 points wide on an 8-point picture. Only its left half, with the
    // rounded corners, falls inside, so the right edge stays square where it meets the stretch
    // piece.
    drawPicture(first, {8, 40}, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillPath(gfx::Path::roundedRect({0, 0, 16, 40}, 4));
    });
    // Every column of this piece is the same, so it can be stretched to any text width. Its height
    // of 40 matches the cap.
    drawPicture(stretch, {4, 40}, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillRect({0, 0, 4, 40});
    });
}

void eventPictures() {
    rowIcons();
    // The stamp's outline and text share one translucent grey and the same rect, so the text sits
    // inside the rounded frame.
    drawPicture("list_over", {56, 38}, [](gfx::Context& c) {
        const gfx::Color grey = gfx::Color::rgba(0.35f, 0.35f, 0.35f, 0.85f);
        c.setStrokeColor(grey);
        c.setLineWidth(2);
        c.strokePath(gfx::Path::roundedRect({3, 5, 50, 28}, 6));
        text(c, "已结束", 13, {3, 5, 50, 28}, grey);
    });
    badge("waipai_guangfang_first", "waipai_guangfang_stretch", gfx::Color::rgb255(64, 140, 230));
    badge("waipai_feel_first", "waipai_feel_stretch", gfx::Color::rgb255(255, 150, 40));
    badge("waipai_tuijian_fist", "waipai_tuijian_stretch", kPink);
    drawPicture("defaultSmallPicImg", {100, 100}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(0.9f));
        c.fillRect({0, 0, 100, 100});
        c.setStrokeColor(gfx::Color::white(0.72f));
        c.setLineWidth(2);
        c.strokePath(gfx::Path::roundedRect({30, 34, 40, 30}, 4));
        c.strokeEllipse({42, 42, 14, 14});
    });
    // A pink check mark from (2, 8) down to (6.5, 12.5) and up to (14, 3.5).
    drawPicture("qiv_list_has_choose", {16, 16}, [](gfx::Context& c) {
        c.setStrokeColor(kPink);
        c.setLineWidth(2);
        c.strokeLine({2, 8}, {6.5f, 12.5f});
        c.strokeLine({6.5f, 12.5f}, {14, 3.5f});
    });
    // A chevron with its point at (10, 8), above both ends at y 13, drawn in light grey.
    drawPicture("qiv_list_pop_bottome", {20, 20}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::white(0.6f));
        c.setLineWidth(2);
        c.strokeLine({5, 13}, {10, 8});
        c.strokeLine({10, 8}, {15, 13});
    });
}

// A switch button of the home root: its word, underlined while selected.
void switchButton(const std::string& name, const std::string& word, bool selected, bool over) {
    drawPicture(name, {70, 30}, [&](gfx::Context& c) {
        // Four colours: pink when selected, pressed pink when selected and over, white 0.45 when
        // unselected at rest, and the darker white 0.25 when unselected and over.
        gfx::Color color = selected ? kPink : gfx::Color::white(0.45f);
        if (over) color = selected ? kPinkPressed : gfx::Color::white(0.25f);
        text(c, word, 16, {0, 2, 70, 24}, color);
        if (selected) {
            c.setFillColor(color);
            // The underline is 30 points wide at x 20, so it is centred in the 70-point button,
            // just below the text box that ends at y 26.
            c.fillRect({20, 27, 30, 2});
        }
    });
}

// A menu entry: a dark panel with an icon and its word.
void menuEntry(const std::string& name, const std::string& word, float height, bool over,
               bool scan) {
    // Icon and word are centred on y = height / 2. For the 57-point scan entry y is 28.5, so the
    // four 7-point squares span y 19.5 to 36.5.
    drawPicture(name, {150, height}, [&](gfx::Context& c) {
        // Opaque: the page's own text must not show through the open menu.
        const float grey = over ? 0.28f : 0.15f;
        c.setFillColor(gfx::Color::rgba(grey, grey, grey, 1));
        c.fillRect({0, 0, 150, height});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setFillColor(gfx::Color::whiteColor());
        c.setLineWidth(1.6f);
        const float y = height / 2;
        // Scan icon: a 2 by 2 grid of squares 10 points apart. The other icon is a circle with a
        // short handle off its lower right.
        if (scan) {
            for (float dx : {0.f, 10.f})
                for (float dy : {0.f, 10.f})
                    c.strokeRect({30 + dx, y - 9 + dy, 7, 7});
        } else {
            c.strokeEllipse({30, y - 9, 14, 14});
            c.strokeLine({42, y + 3}, {47, y + 8});
        }
        // The word starts at x 62, right of the icon, and its 80-point box ends at 142, inside the
        // 150-point panel.
        c.drawText(word, gfx::Font::systemFont(15), {62, y - 10, 80, 20}, gfx::Color::whiteColor(),
                   gfx::TextAlignment::Left, gfx::LineBreakMode::TruncateTail, 1);
    });
}

void homeRootPictures() {
    drawPicture("qiv_hot_found_top_bar_bg", {320, 44}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(250.f / 255));
        c.fillRect({0, 0, 320, 44});
        c.setFillColor(gfx::Color::white(0.85f));
        c.fillRect({0, 43.5f, 320, 0.5f});
    });
    // Two passes, rest then over. The switch buttons take the suffix Hover and the other pictures
    // _over, giving eight switch pictures, two plus buttons and four menu entries.
    for (bool over : {false, true}) {
        const std::string hover = over ? "Hover" : "";
        switchButton("hotSelect" + hover, "热门", true, over);
        switchButton("hotNoSelect" + hover, "热门", false, over);
        switchButton("foundSelect" + hover, "发现", true, over);
        switchButton("foundNoSelect" + hover, "发现", false, over);
        const std::string suffix = over ? "_over" : "";
        // A plus sign of two crossing strokes, centred at (23, 22).
        drawPicture("qiv_hot_found" + suffix, {50, 44}, [&](gfx::Context& c) {
            c.setStrokeColor(over ? kPinkPressed : kPink);
            c.setLineWidth(2.2f);
            c.strokeLine({15, 22}, {31, 22});
            c.strokeLine({23, 14}, {23, 30});
        });
        menuEntry("qiv_hot_qrcode" + suffix, "扫一扫", 57, over, true);
        menuEntry("qiv_hot_search" + suffix, "搜索", 50, over, false);
    }
    // The same downward triangle as qiv_hot_found_arrow_down in draw_home_images, in a lighter
    // pink.
    drawPicture("qiv_hot_found_arrow_down_hover", {10, 6}, [](gfx::Context& c) {
        gfx::Path arrow;
        arrow.moveTo({0, 0});
        arrow.lineTo({10, 0});
        arrow.lineTo({5, 6});
        arrow.close();
        c.setFillColor(gfx::Color::rgb255(255, 164, 187));
        c.fillPath(arrow);
    });
    // A one-point line as wide as the 150-point menu entries.
    drawPicture("popup_sep", {150, 1}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(0.4f));
        c.fillRect({0, 0, 150, 1});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_events_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    eventPictures();
    homeRootPictures();
    // The exit status comes from pictureExitStatus, read after every picture has been drawn.
    return zorvan::tools::pictureExitStatus();
}
