/*
 * Tests GRStretchableBgLable, a text badge drawn over a fixed first image and a stretched second
 * one, both hidden while the text is empty. On a 320-point screen the images are halved, so the 40
 * × 24 picture shows as 20 × 12. With text set, the stretched part is the text width plus 20: "12"
 * is 10 wide, giving 30, and "99+" is 15 wide, giving 35.
 */
#include "kit/GRStretchableBgLable.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "ui/label.h"

namespace {

using zorvan::GRStretchableBgLable;

class GRStretchableBgLableTest : public zorvan::testing::UiTest {};

TEST_F(GRStretchableBgLableTest, BackgroundFollowsTheText) {
    // A 40 × 24 point picture; k = 0.5 on a 320-point screen.
    auto first = gfx::Image::filled(40, 24, gfx::Color::redColor());
    auto stretch = gfx::Image::filled(4, 24, gfx::Color::redColor());
    auto badge = GRStretchableBgLable::create(first, stretch, gfx::Color::whiteColor(),
                                              gfx::Font::systemFont(10));
    EXPECT_EQ(badge->frame(), gfx::Rect(0, 0, 0, 0));
    EXPECT_EQ(badge->firstImageView()->frame(), gfx::Rect(0, 0, 20, 12));
    EXPECT_EQ(badge->stretchImageView()->frame(), gfx::Rect(20, 0, 30, 12));
    EXPECT_EQ(badge->label()->frame(), gfx::Rect(0, 0, 50, 12));
    EXPECT_TRUE(badge->firstImageView()->isHidden());
    EXPECT_TRUE(badge->stretchImageView()->isHidden());

    badge->setLableStr("12");
    EXPECT_FALSE(badge->firstImageView()->isHidden());
    EXPECT_FALSE(badge->stretchImageView()->isHidden());
    EXPECT_EQ(badge->label()->text(), "12");
    // Fixed metrics: two digits of a 10-point font are 10 wide, a line 12 high.
    EXPECT_EQ(badge->label()->frame(), gfx::Rect(0, 0, 10, 12));
    EXPECT_EQ(badge->stretchImageView()->frame(), gfx::Rect(20, 0, 30, 12));

    badge->setLableStr("");
    EXPECT_TRUE(badge->firstImageView()->isHidden());
    EXPECT_TRUE(badge->stretchImageView()->isHidden());
    badge->setLableStr("99+");
    EXPECT_FALSE(badge->firstImageView()->isHidden());
    EXPECT_EQ(badge->stretchImageView()->frame().width(), 15 + 20);
}

}  // namespace
