// Draws the demo service's pictures into resources/demo/pictures, the same pictures the tests show:
// each person's head picture, two works a person, the events' covers and the adverts (the home
// carousel's and the discover slots' at their shapes, at 2x, so they fill them undistorted).
//   draw_demo_images <resources/demo/pictures folder>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"
#include "photo_painter.h"

namespace {

using zorvan::tools::PortraitLook;
using zorvan::tools::SceneKind;
using zorvan::tools::SceneLook;

// Counts the pictures that could not be written; main returns 1 if it is above zero.
int demoFailures = 0;

// Writes folder/name.jpg at quality 0.88. A null image and a failed write are treated alike: the
// path goes to stderr, the count rises and drawing goes on.
void save(const gfx::ImagePtr& image, const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name + ".jpg";
    if (!image || !image->writeJPEG(path, 0.88f)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        ++demoFailures;
    }
}

// Takes 0 to 255 integers and passes them on as floats to rgb255.
gfx::Color rgb(int r, int g, int b) {
    return gfx::Color::rgb255(float(r), float(g), float(b));
}

// One demo person: how their head picture looks and the scenes of their two works.
struct DemoPerson {
    // Goes into the file names "person-<id>" and "work-<id>-1" and "work-<id>-2".
    std::string id;
    PortraitLook look;
    SceneLook works[2];
};

// The look lambda fills a PortraitLook one field at a time, with light as ±1 for lightFromLeft;
// scene builds a SceneLook with designated initializers. The seeds run in tens per person (11 to
// 13, 21 to 23, and so on), so no two pictures share one.
std::vector<DemoPerson> demoPeople() {
    auto look = [](gfx::Color skin, gfx::Color hair, gfx::Color clothes, gfx::Color top,
                   gfx::Color bottom, bool longHair, float light, std::uint32_t seed) {
        PortraitLook l;
        l.skin = skin;
        l.hair = hair;
        l.clothes = clothes;
        l.backdropTop = top;
        l.backdropBottom = bottom;
        l.longHair = longHair;
        l.lightFromLeft = light;
        l.seed = seed;
        return l;
    };
    auto scene = [](SceneKind kind, bool figure, float x, std::uint32_t seed) {
        return SceneLook{.kind = kind, .figure = figure, .figureX = x, .seed = seed};
    };
    return {
        {"1001",
         look(rgb(240, 205, 182), rgb(52, 34, 28), rgb(245, 240, 232), rgb(214, 228, 205),
              rgb(120, 150, 110), true, 1, 11),
         {scene(SceneKind::Meadow, true, 0.6f, 12), scene(SceneKind::Studio, true, 0.5f, 13)}},
        {"1002",
         look(rgb(238, 200, 176), rgb(22, 16, 16), rgb(190, 60, 62), rgb(120, 90, 80),
              rgb(50, 36, 34), true, -1, 21),
         {scene(SceneKind::MorningHills, true, 0.4f, 22),
          scene(SceneKind::Studio, true, 0.45f, 23)}},
        {"1003",
         look(rgb(230, 190, 165), rgb(70, 46, 36), rgb(40, 40, 48), rgb(90, 100, 130),
              rgb(30, 32, 48), true, 1, 31),
         {scene(SceneKind::CityNight, true, 0.35f, 32),
          scene(SceneKind::CityNight, true, 0.6f, 33)}},
        {"1004",
         look(rgb(244, 212, 192), rgb(90, 60, 42), rgb(250, 220, 225), rgb(250, 236, 220),
              rgb(200, 170, 150), true, -1, 41),
         {scene(SceneKind::Beach, true, 0.55f, 42), scene(SceneKind::Meadow, true, 0.35f, 43)}},
        {"2001",
         look(rgb(214, 170, 140), rgb(24, 20, 20), rgb(60, 70, 90), rgb(70, 80, 100),
              rgb(20, 24, 34), false, 1, 51),
         {scene(SceneKind::Studio, true, 0.55f, 52),
          scene(SceneKind::SunsetLake, true, 0.62f, 53)}},
        {"2002",
         look(rgb(205, 160, 130), rgb(60, 56, 54), rgb(150, 120, 90), rgb(180, 170, 150),
              rgb(90, 80, 70), false, -1, 61),
         {scene(SceneKind::CityNight, false, 0.5f, 62),
          scene(SceneKind::MorningHills, false, 0.5f, 63)}},
        {"2003",
         look(rgb(242, 206, 186), rgb(120, 70, 40), rgb(235, 225, 200), rgb(230, 200, 160),
              rgb(150, 110, 80), true, 1, 71),
         {scene(SceneKind::SunsetLake, true, 0.7f, 72), scene(SceneKind::Beach, false, 0.5f, 73)}},
        {"2004",
         look(rgb(222, 180, 150), rgb(30, 24, 22), rgb(210, 90, 50), rgb(160, 200, 230),
              rgb(60, 100, 140), false, -1, 81),
         {scene(SceneKind::CityNight, true, 0.5f, 82), scene(SceneKind::Meadow, false, 0.5f, 83)}},
    };
}

// A banner: a photograph darkened on the text's side, a headline and a line under it. A small
// banner (a discover slot) gets smaller type and a wider text column so its lines fit.
void banner(const std::string& folder, const std::string& name, gfx::Size size,
            const SceneLook& scene, const std::string& headline, const std::string& line) {
    // The photo is painted at twice the point size and drawn into a context of scale 2, giving one
    // photo pixel per device pixel; a 310 by 145 carousel banner gets a 620 by 290 photo.
    auto photo = zorvan::tools::paintScene(int(size.width * 2), int(size.height * 2), scene);
    gfx::Context c(size, 2, true);
    c.drawImage(photo, {0, 0, size.width, size.height});
    // The 150-point slots count as small; the 310-point carousel does not.
    const bool small = size.width < 200;
    const float scrim = size.width * (small ? 0.85f : 0.7f);
    // The scrim is drawn as one-point columns whose alpha is the maximum times (1 − x/scrim)²; on
    // the carousel, scrim = 217, so alpha is 0.45 at x 0 and about 0.11 at x 108. int() truncates,
    // so a slot (127.5) gets 127 columns.
    for (int x = 0; x < int(scrim); ++x) {  // a scrim that fades to the right
        float t = 1 - float(x) / scrim;
        c.setFillColor(gfx::Color::white(0, (small ? 0.55f : 0.45f) * t * t));
        c.fillRect({float(x), 0, 1, size.height});
    }
    const float margin = small ? 10 : 20;
    // Small gives 15; otherwise it is 24 if the height exceeds 120 and 20 if not, so the 145-point
    // carousel takes 24.
    const float headlineSize = small ? 15 : size.height > 120 ? 24 : 20;
    const float lineSize = small ? 10 : 13;
    // Carousel: column 186 and top about 40.6, with the second line at 40.6 + 24 + 14 = 78.6.
    // Slot: column 127.5 and top 19.2, with the line at 19.2 + 15 + 8 = 42.2.
    const float column = size.width * (small ? 0.85f : 0.6f);
    const float top = size.height * (small ? 0.24f : 0.28f);
    c.drawText(headline, gfx::Font::boldSystemFont(headlineSize),
               {margin, top, column, headlineSize + 10}, gfx::Color::whiteColor(),
               gfx::TextAlignment::Left, gfx::LineBreakMode::TruncateTail, 1);
    c.drawText(line, gfx::Font::systemFont(lineSize),
               {margin, top + headlineSize + (small ? 8 : 14), column, lineSize + 7},
               gfx::Color::white(1, 0.9f), gfx::TextAlignment::Left,
               gfx::LineBreakMode::TruncateTail, 1);
    save(c.makeImage(), folder, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_demo_images <resources/demo/pictures folder>\n");
        return 2;
    }
    // Pictures here are written straight into this folder through save, not through pictureOutput.
    const std::string folder = argv[1];
    // Heads and works at the largest size they are shown: the full-screen viewer, 640 pixels
    // wide (320 points at 2x), so an enlarged picture stays sharp.
    for (const auto& person : demoPeople()) {
        // Heads are painted at 640 by 800 pixels, works at 720 by 960.
        save(zorvan::tools::paintPortrait(640, 800, person.look), folder, "person-" + person.id);
        for (int i = 0; i < 2; ++i)
            save(zorvan::tools::paintScene(720, 960, person.works[i]), folder,
                 "work-" + person.id + "-" + std::to_string(i + 1));
    }
    // Event covers are named event-501 to event-503 by appending i + 1 to "event-50", which holds
    // only while there are at most nine events.
    const SceneLook events[] = {
        {.kind = SceneKind::Meadow, .figure = true, .figureX = 0.3f, .seed = 501},
        {.kind = SceneKind::CityNight, .figure = true, .figureX = 0.66f, .seed = 502},
        {.kind = SceneKind::Beach, .figure = true, .figureX = 0.4f, .seed = 503}};
    for (int i = 0; i < 3; ++i)
        save(zorvan::tools::paintScene(640, 400, events[i]), folder,
             "event-50" + std::to_string(i + 1));

    // The discover screen's advertisement slots are 150 x 80 points.
    const gfx::Size carousel{310, 145}, slot{150, 80};
    // Every banner sets figureX between 0.74 and 0.82, further right than any head work or event
    // scene; the scrim and text take the left side.
    banner(folder, "home-advert-1", carousel,
           {.kind = SceneKind::Meadow, .figure = true, .figureX = 0.78f, .seed = 901}, "春日外拍季",
           "四月周末 · 城市公园与花海");
    banner(folder, "home-advert-2", carousel,
           {.kind = SceneKind::Studio, .figure = true, .figureX = 0.74f, .seed = 902},
           "新人模特招募", "上传作品，三天内审核");
    banner(folder, "home-advert-3", carousel,
           {.kind = SceneKind::SunsetLake, .figure = true, .figureX = 0.8f, .seed = 903},
           "摄影师认证", "认证后首页推荐一周");
    banner(folder, "advert-1", slot,
           {.kind = SceneKind::Beach, .figure = true, .figureX = 0.8f, .seed = 904}, "海边旅拍团",
           "三亚 · 五月 · 限 12 人");
    banner(folder, "advert-2", slot,
           {.kind = SceneKind::CityNight, .figure = true, .figureX = 0.82f, .seed = 905},
           "夜景人像课", "北京 · 周六晚");
    banner(folder, "advert-3", slot,
           {.kind = SceneKind::MorningHills, .figure = true, .figureX = 0.8f, .seed = 906},
           "山野晨光外拍", "杭州 · 六月");
    banner(folder, "advert-4", slot,
           {.kind = SceneKind::Studio, .figure = true, .figureX = 0.8f, .seed = 907}, "棚拍体验日",
           "上海 · 新人半价");
    // The tool exits with 1 if any save failed and 0 otherwise.
    return demoFailures == 0 ? 0 : 1;
}
