/*
 * Checks `cropThrough640Rule`, which cuts a rectangle from a picture and, when the cut's longer
 * side is over 640, scales it down and drops its outer pixel on each side. Sizes are checked over
 * several rectangles, including one that starts outside the picture. Pixel colours show that the
 * reduced cut keeps its content but loses the black edge columns. A null picture or an empty
 * rectangle gives no result.
 */
#include "kit/pictures/crop_scale_rule.h"

#include <gtest/gtest.h>

#include "gfx/context.h"

namespace {

using zorvan::cropThrough640Rule;

// Left half red, right half blue, one black pixel column at each side edge.
gfx::ImagePtr halves(int w, int h) {
    // A 1-scale context, so image pixels equal points and the drawn rectangles land on exact
    // columns.
    gfx::Context c({float(w), float(h)}, 1, true);
    c.setFillColor(gfx::Color::redColor());
    c.fillRect({0, 0, w / 2.f, float(h)});
    c.setFillColor(gfx::Color::blueColor());
    c.fillRect({w / 2.f, 0, w / 2.f, float(h)});
    // The black columns are drawn last, over the red and blue halves at columns 0 and w − 1.
    c.setFillColor(gfx::Color::blackColor());
    c.fillRect({0, 0, 1, float(h)});
    c.fillRect({w - 1.f, 0, 1, float(h)});
    return c.makeImage();
}

TEST(CropThrough640Rule, SizesFollowTheRule) {
    struct Case {
        gfx::Rect rect;
        int w, h;
    };
    // The cases fit scaling the longer side to 640 and then removing one pixel from each edge. For
    // example, 1280 × 960 becomes 640 × 480 and then 638 × 478, and 641 × 100 becomes 640 × 100
    // and then 638 × 98. The −100, −50, 900 × 1200 rect gives 478 × 638, sized from the rectangle
    // itself. Cuts of 640 or less, such as 3 × 2, keep their size.
    const std::vector<Case> cases{
        {{0, 0, 640, 480}, 640, 480},   {{0, 0, 1280, 960}, 638, 478},
        {{0, 0, 1000, 1000}, 638, 638}, {{-100, -50, 900, 1200}, 478, 638},
        {{0, 0, 641, 100}, 638, 98},    {{0, 0, 3, 2}, 3, 2},
    };
    auto picture = halves(1280, 1280);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect);
        auto out = cropThrough640Rule(picture, c.rect);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), c.w);
        EXPECT_EQ(out->pixelHeight(), c.h);
        // Output is always at scale 1, so pixel sizes equal point sizes.
        EXPECT_FLOAT_EQ(out->scale(), 1);
    }
    // A null picture or a zero-width rectangle gives a null result rather than an empty image.
    EXPECT_FALSE(cropThrough640Rule(nullptr, {0, 0, 10, 10}));
    EXPECT_FALSE(cropThrough640Rule(picture, {0, 0, 0, 10}));
}

TEST(CropThrough640Rule, AReducedCropKeepsItsContentAndLosesItsEdge) {
    // The whole 1280-wide picture: halves meet in the middle, the black edge columns are the
    // outermost pixels the rule drops.
    auto out = cropThrough640Rule(halves(1280, 960), {0, 0, 1280, 960});
    ASSERT_TRUE(out);
    // Column 0 is red, not black, because the edge column is dropped after the reduction.
    EXPECT_EQ(out->pixel(0, 200), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(out->pixel(637, 200), (gfx::Rgba8{0, 0, 255, 255}));
    // The seam falls near column 319, where source column 640 lands after halving and losing one
    // pixel, so 316 and 321 sit clear of it on either side.
    EXPECT_EQ(out->pixel(316, 200), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(out->pixel(321, 200), (gfx::Rgba8{0, 0, 255, 255}));
}

}  // namespace
