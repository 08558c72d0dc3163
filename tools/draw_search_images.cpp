// Draws the search page's plain pictures into resources/images: the field background, the back,
// search and clear buttons, the history icon, the next-batch icon and the tag board's lines.
//   draw_search_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "picture_output.h"
#include "gfx/image.h"
#include "gfx/path.h"

namespace {

// The accent and pressed colours are used only by the search button; the grey is shared by the
// field's magnifier, the clear cross and the history clock.
const gfx::Color kSearchAccent = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kSearchPressed = gfx::Color::rgb255(200, 50, 90);
const gfx::Color kSearchGrey = gfx::Color::rgb255(170, 170, 170);

// A magnifier centred in the box.
void magnifier(gfx::Context& c, gfx::Point centre, float r, const gfx::Color& color) {
    c.setStrokeColor(color);
    // Stroke width follows the radius: 7 gives 2.1 and the field's 5 gives 1.5.
    c.setLineWidth(r * 0.3f);
    c.strokeEllipse({centre.x - r, centre.y - r, 2 * r, 2 * r});
    // The handle runs diagonally from 0.7r to 1.6r off the centre on both axes; with r 7 at (23,
    // 20) that is (27.9, 24.9) to (34.2, 31.2), so it starts on the ring itself.
    c.strokeLine({centre.x + r * 0.7f, centre.y + r * 0.7f},
                 {centre.x + r * 1.6f, centre.y + r * 1.6f});
}

void searchButton(const std::string& name, const gfx::Color& color) {
    zorvan::tools::drawPicture(name, {50, 44}, [&](gfx::Context& c) { magnifier(c, {23, 20}, 7, color); });
}

void clearButton(const std::string& name, const gfx::Color& color) {
    // The cross is the two diagonals of a 10-point square centred on (30, 30) of the 60-point
    // picture.
    zorvan::tools::drawPicture(name, {60, 60}, [&](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(1.5f);
        c.strokeLine({25, 25}, {35, 35});
        c.strokeLine({35, 25}, {25, 35});
    });
}

void line(const std::string& name, gfx::Size size, const gfx::Color& color) {
    // The fill covers the whole picture, so a side of 0.5 makes a half-point hairline.
    zorvan::tools::drawPicture(name, size, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillRect({0, 0, size.width, size.height});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_search_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    zorvan::tools::drawPicture("search_bg", {210, 32}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(240, 240, 240));
        // A corner radius of 16, half the 32-point height, rounds each end into a full semicircle;
        // the magnifier's ring then spans x 12 to 22 at the left end.
        c.fillPath(gfx::Path::roundedRect({0, 0, 210, 32}, 16));
        magnifier(c, {17, 15}, 5, kSearchGrey);
    });
    // "message_back" and its pressed form come from draw_city_images (one back arrow for all).
    searchButton("search_default", kSearchAccent);
    searchButton("search_default_over", kSearchPressed);
    clearButton("searchClearIconNormal", kSearchGrey);
    clearButton("searchClearIconHover", gfx::Color::rgb255(110, 110, 110));
    zorvan::tools::drawPicture("searchHistroyIcon", {14, 14}, [](gfx::Context& c) {
        c.setStrokeColor(kSearchGrey);
        c.setLineWidth(1.2f);
        c.strokeEllipse({1, 1, 12, 12});
        // The clock's hands run from its centre (7, 7) up to y 3.5 and down to the right to (9.5,
        // 9).
        c.strokeLine({7, 3.5f}, {7, 7});
        c.strokeLine({7, 7}, {9.5f, 9});
    });
    zorvan::tools::drawPicture("changeRecommendIcon", {15, 15}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::rgb255(153, 153, 153));
        c.setLineWidth(1.4f);
        c.strokeEllipse({2, 2, 11, 11});
        c.setFillColor(gfx::Color::rgb255(153, 153, 153));
        gfx::Path head;
        // A small arrowhead from x 10 to 15, pointing right, sits over the upper right of the
        // ring, which spans 2 to 13.
        head.moveTo({10, 0});
        head.lineTo({15, 3});
        head.lineTo({10, 6});
        c.fillPath(head);
    });
    const gfx::Color lineGrey = gfx::Color::rgb255(210, 210, 210);
    line("searchTagHorizontalLine", {90, 0.5f}, lineGrey);
    line("searchTagHorizontalCenter", {77, 0.5f}, lineGrey);
    line("searchTagVerticalLine", {0.5f, 23}, lineGrey);
    return zorvan::tools::pictureExitStatus();
}
