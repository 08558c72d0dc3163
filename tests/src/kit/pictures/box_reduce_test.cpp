/*
 * Checks box reduction, which shrinks a picture by an integer factor by averaging each k × k block
 * of stored pixels. `reduced` is tested on a small grey ramp where every block average can be
 * worked by hand, including partial blocks at the right and bottom. `factorFor` is tested for the
 * factor it picks from a picture and a target side.
 */
#include <gtest/gtest.h>

#include "kit/pictures/box_reduce.h"

namespace zorvan::testing {
namespace {

// A 5 × 3 grey ramp: pixel (x, y) has the level 10·x + 100·y.
gfx::ImagePtr ramp() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Levels run from 0 at the top left to 240 at (4, 2), so every value fits in a byte.
            const auto v = std::uint8_t(10 * x + 100 * y);
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    return gfx::Image::fromRGBA(5, 3, rgba.data());
}

TEST(BoxReduceTest, AveragesWholeAndPartialBlocks) {
    // The orientation tag is set to show that reduction works on the stored 5 × 3 pixels and keeps
    // the tag unchanged.
    auto image = ramp()->withOrientation(gfx::ImageOrientation::Right);
    auto out = box_reduce::reduced(image, 2);
    ASSERT_TRUE(out);
    // Partial blocks round the size up: ceil(5/2) = 3 and ceil(3/2) = 2.
    ASSERT_EQ(out->pixelWidth(), 3);
    ASSERT_EQ(out->pixelHeight(), 2);
    EXPECT_EQ(out->orientation(), gfx::ImageOrientation::Right);
    struct Case {
        int x, y;
        int level;
    };
    // Blocks at the right and bottom edges average only the pixels they hold.
    const std::vector<Case> cases = {{0, 0, 55}, {1, 0, 75}, {2, 0, 90}, {0, 1, 205}, {2, 1, 240}};
    for (const auto& c : cases) {
        const auto p = out->pixel(c.x, c.y);
        EXPECT_EQ(p.r, c.level) << c.x << "," << c.y;
        EXPECT_EQ(p.a, 255) << c.x << "," << c.y;
    }
    // A factor of 1 returns the very same image pointer, not a copy.
    EXPECT_EQ(box_reduce::reduced(image, 1), image);
}

TEST(BoxReduceTest, FactorKeepsTheLongerSideAtLeastTheTarget) {
    struct Case {
        int width, height, side, factor;
    };
    // The expected factors are the longer side divided by the target, rounded down, with 1 as the
    // least: 1920/640 = 3, 1279/640 = 1 and 600/640 = 0, which becomes 1.
    const std::vector<Case> cases = {
        {1920, 1080, 640, 3}, {1280, 960, 640, 2}, {1279, 960, 640, 1}, {600, 400, 640, 1}};
    for (const auto& c : cases) {
        auto image = gfx::Image::filled(c.width, c.height, gfx::Color::whiteColor());
        const int k = box_reduce::factorFor(*image, c.side);
        EXPECT_EQ(k, c.factor) << c.width;
        // Ceiling division gives the reduced width, which must not drop below the target or the
        // picture's own width.
        EXPECT_GE((std::max(c.width, c.height) + k - 1) / k, std::min(c.side, c.width)) << c.width;
    }
}

}  // namespace
}  // namespace zorvan::testing
