// Draws the older chat classes' plain pictures into resources/images: the report sheet's
// separator, the emoji keyboard's preview balloon, the fixed-height cell's two text bubbles and
// voice key, and the older screen's recording tooltip.
//   draw_older_chat_images <resources/images folder>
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

const gfx::Color kPink = gfx::Color::rgb255(255, 73, 120);

// A bubble of 42 by 28 points whose tail points to the given side; stretched from (21, 14).
void bubble(const std::string& name, const gfx::Color& fill, bool tailLeft) {
    // The body is 36 points wide and the tail takes the other 6. With tailLeft the body runs from
    // x 6 to 42 and the tail tip is at x 0; otherwise the body runs from 0 to 36 and the tip is at
    // 42.
    drawPicture(name, {42, 28}, [&](gfx::Context& c) {
        const float x = tailLeft ? 6 : 0;
        c.setFillColor(fill);
        c.fillPath(gfx::Path::roundedRect({x, 0, 36, 28}, 8));
        gfx::Path tail;
        const float edge = tailLeft ? 6 : 36;
        const float tip = tailLeft ? 0 : 42;
        // The tail joins the body between y 8 and 16 and comes to a point at y 12.
        tail.moveTo({edge, 8});
        tail.lineTo({tip, 12});
        tail.lineTo({edge, 16});
        tail.close();
        c.fillPath(tail);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_older_chat_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    drawPicture("message_report_sep", {320, 6}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::rgb255(236, 236, 236));
        c.fillRect({0, 0, 320, 6});
    });
    // The box is filled and then outlined. The stem is filled afterwards and not outlined, so its
    // white covers the box's bottom outline between x 16 and 34 and joins the two shapes.
    drawPicture("emoji_tool_tip", {50, 75}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.setStrokeColor(gfx::Color::rgb255(200, 200, 200));
        c.setLineWidth(1);
        gfx::Path p = gfx::Path::roundedRect({1, 1, 48, 50}, 10);
        c.fillPath(p);
        c.strokePath(p);
        gfx::Path stem;
        stem.moveTo({16, 50});
        stem.lineTo({25, 72});
        stem.lineTo({34, 50});
        stem.close();
        c.fillPath(stem);
    });
    bubble("bubbleSomeone", gfx::Color::whiteColor(), true);
    bubble("bubbleMine", gfx::Color::rgb255(255, 140, 170), false);
    drawPicture("026", {40, 40}, [](gfx::Context& c) {
        c.setFillColor(kPink);
        c.fillEllipse({0, 0, 40, 40});
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2.5f);
        for (int i = 0; i < 3; ++i) {
            gfx::Path arc;
            // The arc radii are 6, 12 and 18. For r 18 the arc runs from (23, 5.6) through control
            // (32, 20) to (23, 34.4), bulging right, away from x 14.
            const float r = 6.0f + i * 6;
            arc.moveTo({14 + r * 0.5f, 20 - r * 0.8f});
            arc.quadTo({14 + r, 20}, {14 + r * 0.5f, 20 + r * 0.8f});
            c.strokePath(arc);
        }
    });
    drawPicture("message_voice_tooltip", {190, 183}, [](gfx::Context& c) {
        // Black at 60% opacity, so what is behind the tooltip stays faintly visible.
        c.setFillColor(gfx::Color::blackColor().withAlpha(0.6f));
        c.fillPath(gfx::Path::roundedRect({0, 0, 190, 183}, 12));
        c.setFillColor(gfx::Color::whiteColor());
        // The white pill is 34 wide with radius 17, half its width, so its ends are fully round.
        // It is centred at x 95, the middle of the 190-point panel.
        c.fillPath(gfx::Path::roundedRect({78, 36, 34, 64}, 17));
        c.drawText("手指上滑, 取消发送", gfx::Font::systemFont(13), {0, 152, 190, 18},
                   gfx::Color::whiteColor(), gfx::TextAlignment::Center,
                   gfx::LineBreakMode::TruncateTail, 1);
    });
    return zorvan::tools::pictureExitStatus();
}
