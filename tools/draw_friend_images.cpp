// Draws the friend groups' plain pictures into resources/images: the icons of the shoot
// partners group and of the followed users group.
//   draw_friend_images <resources/images folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "picture_output.h"

namespace {

// A white line drawing on a rounded square of the colour, 50 points wide.
void groupIcon(const std::string& name, const gfx::Color& color,
               const std::function<void(gfx::Context&)>& body) {
    zorvan::tools::drawPicture(name, {50, 50}, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillPath(gfx::Path::roundedRect({0, 0, 50, 50}, 10));
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setFillColor(gfx::Color::whiteColor());
        c.setLineWidth(2.5f);
        body(c);
    });
}

void person(gfx::Context& c, float x, float y) {
    c.strokeEllipse({x - 6, y, 12, 12});
    c.strokePath(gfx::Path::roundedRect({x - 10, y + 15, 20, 13}, 6));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_friend_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    // Shoot partners: two people side by side.
    groupIcon("kitrelIcon", gfx::Color::rgb255(255, 110, 140), [](gfx::Context& c) {
        person(c, 18, 10);
        person(c, 33, 10);
    });
    // Followed users: a star.
    groupIcon("myFollowIcon", gfx::Color::rgb255(255, 176, 59), [](gfx::Context& c) {
        gfx::Path star;
        const float xs[] = {25, 29.5f, 40, 32, 34.5f, 25, 15.5f, 18, 10, 20.5f};
        const float ys[] = {9, 19, 20, 27, 38, 32.5f, 38, 27, 20, 19};
        star.moveTo({xs[0], ys[0]});
        for (int i = 1; i < 10; ++i)
            star.lineTo({xs[i], ys[i]});
        star.close();
        c.fillPath(star);
    });
    return zorvan::tools::pictureExitStatus();
}
