/*
 * Tests gfx::Color. Components are given in the 0–255 range and read back, and float components
 * are clamped to [0, 1]. A grey made with white() keeps the Gray space and its white level. Hue,
 * saturation and brightness convert both ways, and a pattern colour holds an image.
 */
#include "gfx/color.h"

#include <gtest/gtest.h>

#include "gfx/image.h"

namespace gfx {
namespace {

TEST(ColorTest, ComponentsFrom255AndBack) {
    Color c = Color::rgb255(255, 73, 120);
    EXPECT_EQ(c.space(), Color::Space::RGB);
    EXPECT_EQ(c.red255(), 255);
    EXPECT_EQ(c.green255(), 73);
    EXPECT_EQ(c.blue255(), 120);
    EXPECT_EQ(c.alpha255(), 255);
    // Components outside [0, 1] are clamped: 2 becomes 1 and -1 becomes 0.
    EXPECT_FLOAT_EQ(Color::rgba(2, -1, 0.5f, 3).red(), 1);  // clamped
    EXPECT_FLOAT_EQ(Color::rgba(2, -1, 0.5f, 3).green(), 0);
}

TEST(ColorTest, GreyRemembersItsWhiteLevel) {
    Color g = Color::white(0.25f, 0.5f);
    ASSERT_TRUE(g.whiteLevel());
    EXPECT_FLOAT_EQ(*g.whiteLevel(), 0.25f);
    // An RGB colour with equal components is not treated as grey; only white() records a level.
    EXPECT_FALSE(Color::rgba(0.25f, 0.25f, 0.25f).whiteLevel());
    EXPECT_FLOAT_EQ(g.withAlpha(1).alpha(), 1);
    // Changing the alpha keeps the Gray space.
    EXPECT_EQ(g.withAlpha(1).space(), Color::Space::Gray);
}

TEST(ColorTest, HueSaturationBrightnessRoundTrip) {
    struct Case {
        float h, s, b;
        std::uint8_t r, g, bl;
    };
    // For h 0.5, s 0.5, b 0.8: the largest component is 0.8 × 255 = 204 and the smallest is 0.8 ×
    // (1 − 0.5) × 255 = 102. Hue 0.5 leaves red at the minimum, giving 102, 204, 204.
    const Case cases[] = {
        {0, 1, 1, 255, 0, 0},
        {1.0f / 3, 1, 1, 0, 255, 0},
        {2.0f / 3, 1, 1, 0, 0, 255},
        {1.0f / 6, 1, 1, 255, 255, 0},
        {0.5f, 0.5f, 0.8f, 102, 204, 204},
        {0.9f, 0.25f, 0.5f, 128, 96, 115},
    };
    for (const Case& c : cases) {
        Color color = Color::hsb(c.h, c.s, c.b);
        EXPECT_EQ(color.red255(), c.r) << c.h;
        EXPECT_EQ(color.green255(), c.g) << c.h;
        EXPECT_EQ(color.blue255(), c.bl) << c.h;
        auto back = color.hsb();
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->hue, c.h, 1e-4);
        EXPECT_NEAR(back->saturation, c.s, 1e-4);
        EXPECT_NEAR(back->brightness, c.b, 1e-4);
    }
    // A grey has no hue and no saturation.
    auto grey = Color::white(0.4f).hsb();
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ(grey->saturation, 0);
    EXPECT_FLOAT_EQ(grey->brightness, 0.4f);
}

TEST(ColorTest, PatternHoldsItsPicture) {
    auto tile = Image::filled(2, 2, Color::redColor());
    Color p = Color::pattern(tile);
    EXPECT_TRUE(p.isPattern());
    EXPECT_EQ(p.patternImage(), tile);
    // A pattern colour has no HSB form.
    EXPECT_FALSE(p.hsb());
    // A pattern with no image is the clear colour.
    EXPECT_EQ(Color::pattern(nullptr), Color::clearColor());
    // Equal pixels are not enough: patterns made from separately built tiles compare unequal.
    EXPECT_NE(p, Color::pattern(Image::filled(2, 2, Color::redColor())));
}

}  // namespace
}  // namespace gfx
