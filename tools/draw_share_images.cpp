// Draws the share section's plain pictures into resources/images: the share panel's tiles
// (share channels, QR code, copy link, report, save to phone) and the QR card's close button.
//   draw_share_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// A white symbol on a coloured disc, 60 points square.
void tile(const std::string& name, gfx::Color disc,
          const std::function<void(gfx::Context&)>& body) {
    // The disc is inset one point, 58 across, and is drawn first; white stroke and fill and a
    // 3-point width are set before body runs, so each symbol draws in white on top unless it
    // changes those settings itself.
    zorvan::tools::drawPicture(name, {60, 60}, [&](gfx::Context& c) {
        c.setFillColor(disc);
        c.fillEllipse({1, 1, 58, 58});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setFillColor(gfx::Color::whiteColor());
        c.setLineWidth(3);
        body(c);
    });
}

void person(gfx::Context& c, float x, float y, float scale) {
    c.fillEllipse({x - 6 * scale, y, 12 * scale, 12 * scale});
    c.fillPath(gfx::Path::roundedRect({x - 11 * scale, y + 14 * scale, 22 * scale, 12 * scale},
                                      6 * scale));
}

void finder(gfx::Context& c, float x, float y) {
    c.setLineWidth(2.5f);
    c.strokeRect({x + 1.25f, y + 1.25f, 9.5f, 9.5f});
    c.fillRect({x + 4, y + 4, 4, 4});
}

// A 1-point white ring comes from a 28-point white disc under a 24-point one in the disc colour;
// the cross's diagonals meet at the centre, (15, 15).
void closeButton(const std::string& name, gfx::Color disc) {
    zorvan::tools::drawPicture(name, {30, 30}, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.fillEllipse({1, 1, 28, 28});
        c.setFillColor(disc);
        c.fillEllipse({3, 3, 24, 24});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2.5f);
        c.setLineCap(gfx::LineCap::Round);
        c.strokeLine({10, 10}, {20, 20});
        c.strokeLine({20, 10}, {10, 20});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_share_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    const gfx::Color green = gfx::Color::rgb255(68, 181, 73);
    tile("weChatFriendNormal", green, [green](gfx::Context& c) {
        c.fillEllipse({11, 16, 24, 19});
        // The second bubble is filled white and then outlined in the disc colour, so its edge
        // stays visible where it overlaps the first.
        c.setStrokeColor(green);
        c.setLineWidth(2);
        c.fillEllipse({25, 24, 24, 19});
        c.strokeEllipse({25, 24, 24, 19});
    });
    tile("weChatNormal", gfx::Color::rgb255(98, 190, 86), [](gfx::Context& c) {
        c.strokeEllipse({14, 14, 32, 32});
        c.fillEllipse({25, 25, 10, 10});
        // Four spokes join the ring, radius 16 around (30, 30), to the edge of the 10-point centre
        // dot.
        c.strokeLine({30, 14}, {30, 25});
        c.strokeLine({46, 30}, {35, 30});
        c.strokeLine({30, 46}, {30, 35});
        c.strokeLine({14, 30}, {25, 30});
    });
    tile("QQFriendNormal", gfx::Color::rgb255(30, 155, 240),
         [](gfx::Context& c) { person(c, 30, 15, 1.1f); });
    tile("QQSpaceNormal", gfx::Color::rgb255(245, 180, 0), [](gfx::Context& c) {
        gfx::Path star;
        const float xs[] = {30, 34.7f, 45, 37.6f, 39.4f, 30, 20.6f, 22.4f, 15, 25.3f};
        const float ys[] = {13, 23, 24.3f, 31.6f, 42, 37, 42, 31.6f, 24.3f, 23};
        star.moveTo({xs[0], ys[0]});
        for (int i = 1; i < 10; ++i)
            star.lineTo({xs[i], ys[i]});
        star.close();
        c.fillPath(star);
    });
    tile("SinaWeiboNormal", gfx::Color::rgb255(230, 22, 45), [](gfx::Context& c) {
        c.fillEllipse({13, 21, 32, 22});
        // The fill colour is switched to the disc colour for the eye's hollow and back to white
        // for its dot; the arc is then stroked with the 2.5 width around (40, 20).
        c.setFillColor(gfx::Color::rgb255(230, 22, 45));
        c.fillEllipse({22, 27, 12, 10});
        c.setFillColor(gfx::Color::whiteColor());
        c.fillEllipse({26, 30, 4, 4});
        c.setLineWidth(2.5f);
        c.addArc({40, 20}, 7, -1.6f, 0.1f, false);
        c.strokeCurrentPath();
    });
    tile("QRCodeNormal", gfx::Color::rgb255(70, 80, 95), [](gfx::Context& c) {
        // Finders at 16 and 32 fill three quarters of the 16 to 44 square; the three small squares
        // below dot the fourth, bottom right quarter.
        finder(c, 16, 16);
        finder(c, 32, 16);
        finder(c, 16, 32);
        c.fillRect({33, 33, 4, 4});
        c.fillRect({39, 39, 5, 5});
        c.fillRect({39, 33, 5, 4});
    });
    tile("CopyLinkNormal", gfx::Color::rgb255(90, 120, 170), [](gfx::Context& c) {
        c.setLineWidth(3);
        // The two pills, x 13 to 33 and 27 to 47, overlap by 6 points to read as linked loops.
        c.strokePath(gfx::Path::roundedRect({13, 24, 20, 12}, 6));
        c.strokePath(gfx::Path::roundedRect({27, 24, 20, 12}, 6));
    });
    tile("ReportNormal", gfx::Color::rgb255(240, 110, 50), [](gfx::Context& c) {
        c.fillPath(gfx::Path::roundedRect({27, 14, 6, 22}, 3));
        c.fillEllipse({27, 40, 6, 6});
    });
    tile("SaveToPhoneNormal", gfx::Color::rgb255(30, 170, 160), [](gfx::Context& c) {
        c.setLineCap(gfx::LineCap::Round);
        c.strokeLine({30, 14}, {30, 36});
        c.strokeLine({21, 28}, {30, 37});
        c.strokeLine({39, 28}, {30, 37});
        c.strokeLine({17, 44}, {43, 44});
    });
    closeButton("qrcodeCancelNormal", gfx::Color::rgb255(60, 60, 60));
    closeButton("qrcodeCancelHover", gfx::Color::rgb255(20, 20, 20));
    return zorvan::tools::pictureExitStatus();
}
