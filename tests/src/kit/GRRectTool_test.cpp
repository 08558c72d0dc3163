/*
 * Tests GRRectTool's placement of a picture inside a box, given either an image or a size. Mode 1
 * fills the box and any other mode fits it. The result is centred on the box's size and does not
 * include the box's origin. For 200 × 100 in 100 × 100, fitting scales by min(0.5, 1) = 0.5 to 100
 * × 50 at y = (100 − 50) / 2 = 25. Filling scales by 1 and sits at x = (100 − 200) / 2 = −50.
 */
#include "kit/GRRectTool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zorvan::GRRectTool;

TEST(GRRectToolTest, FitsOrFillsThePictureCentredInTheBox) {
    struct Case {
        gfx::Size picture;
        gfx::Rect box;
        int mode;
        gfx::Rect want;
    };
    const std::vector<Case> cases = {
        {{200, 100}, {0, 0, 100, 100}, 0, {0, 25, 100, 50}},
        {{200, 100}, {0, 0, 100, 100}, 1, {-50, 0, 200, 100}},
        {{200, 100}, {30, 40, 100, 100}, 0, {0, 25, 100, 50}},  // the box's origin is not added
        {{100, 200}, {0, 0, 100, 100}, 0, {25, 0, 50, 100}},
        {{100, 200}, {0, 0, 100, 100}, 1, {0, -50, 100, 200}},
        {{50, 50}, {0, 0, 320, 160}, 0, {80, 0, 160, 160}},
        {{50, 50}, {0, 0, 320, 160}, 1, {0, -80, 320, 320}},
        {{40, 20}, {0, 0, 80, 40}, 0, {0, 0, 80, 40}},        // same ratio
        {{200, 100}, {0, 0, 100, 100}, 7, {0, 25, 100, 50}},  // other modes fit
        {{0, 100}, {0, 0, 100, 100}, 0, {}},
        {{100, 100}, {0, 0, 0, 100}, 1, {}},
    };
    for (const auto& c : cases) {
        auto picture =
            gfx::Image::filled(static_cast<int>(c.picture.width),
                               static_cast<int>(c.picture.height), gfx::Color::redColor());
        // A picture with no width is checked by size only, and zero sizes give an empty rect.
        if (c.picture.width > 0) {
            EXPECT_EQ(GRRectTool::frameWithImage_limitFrame_contentMode(picture, c.box, c.mode),
                      c.want)
                << c.picture << " in " << c.box << " mode " << c.mode;
        }
        EXPECT_EQ(GRRectTool::frameWithSize_limitFrame_contentMode(c.picture, c.box, c.mode),
                  c.want);
    }
    EXPECT_EQ(GRRectTool::frameWithImage_limitFrame_contentMode(nullptr, {0, 0, 10, 10}, 0),
              gfx::Rect());
    // A picture at scale 2 is placed by its size in points.
    auto retina = gfx::Image::filled(400, 200, gfx::Color::redColor(), 2);
    EXPECT_EQ(GRRectTool::frameWithImage_limitFrame_contentMode(retina, {0, 0, 100, 100}, 0),
              gfx::Rect(0, 25, 100, 50));
}

}  // namespace
