// Draws the demo service's home carousel adverts into resources/demo/pictures: plain JPEG
// banners at the carousel's shape (310 x 145 points at 2x), so they fill it undistorted.
//   draw_demo_images <resources/demo/pictures folder>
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

constexpr gfx::Size kBanner{310, 145};
int demoFailures = 0;

// A banner: a top-to-bottom shade between two colours, a headline, a line under it and a mark.
void banner(const std::string& folder, const std::string& name, gfx::Color top, gfx::Color bottom,
            const std::string& headline, const std::string& line,
            const std::function<void(gfx::Context&)>& mark) {
    gfx::Context c(kBanner, 2, true);
    for (int y = 0; y < int(kBanner.height); ++y) {
        float t = float(y) / (kBanner.height - 1);
        c.setFillColor(gfx::Color::rgba(top.red() + (bottom.red() - top.red()) * t,
                                        top.green() + (bottom.green() - top.green()) * t,
                                        top.blue() + (bottom.blue() - top.blue()) * t));
        c.fillRect({0, float(y), kBanner.width, 1});
    }
    c.drawText(headline, gfx::Font::boldSystemFont(24), {24, 40, 180, 34}, gfx::Color::whiteColor(),
               gfx::TextAlignment::Left, gfx::LineBreakMode::TruncateTail, 1);
    c.drawText(line, gfx::Font::systemFont(13), {24, 80, 180, 20}, gfx::Color::white(1, 0.85f),
               gfx::TextAlignment::Left, gfx::LineBreakMode::TruncateTail, 1);
    c.setFillColor(gfx::Color::white(1, 0.9f));
    c.setStrokeColor(gfx::Color::white(1, 0.9f));
    c.setLineWidth(4);
    mark(c);
    auto image = c.makeImage();
    std::string path = folder + "/" + name + ".jpg";
    if (!image || !image->writeJPEG(path, 0.9f)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        ++demoFailures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_demo_images <resources/demo/pictures folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    banner(folder, "home-advert-1", gfx::Color::rgb255(255, 150, 130),
           gfx::Color::rgb255(255, 90, 130), "春日外拍季", "四月周末 · 城市公园与花海",
           [](gfx::Context& c) {
               c.fillEllipse({232, 28, 44, 44});  // the sun
               gfx::Path hill;
               hill.moveTo({200, 145});
               hill.quadTo({245, 80}, {310, 120});
               hill.lineTo({310, 145});
               hill.close();
               c.fillPath(hill);
           });
    banner(folder, "home-advert-2", gfx::Color::rgb255(110, 170, 240),
           gfx::Color::rgb255(70, 110, 220), "新人模特招募", "上传作品，三天内审核",
           [](gfx::Context& c) {
               c.strokeEllipse({238, 30, 30, 30});  // a person
               c.strokePath(gfx::Path::roundedRect({226, 68, 54, 40}, 18));
           });
    banner(folder, "home-advert-3", gfx::Color::rgb255(255, 190, 100),
           gfx::Color::rgb255(245, 130, 60), "摄影师认证", "认证后首页推荐一周",
           [](gfx::Context& c) {
               c.strokePath(gfx::Path::roundedRect({218, 46, 72, 50}, 8));  // a camera
               c.strokeEllipse({240, 57, 28, 28});
               c.fillRect({236, 38, 22, 8});
           });
    return demoFailures == 0 ? 0 : 1;
}
