// How a spinner is drawn in a frame other than its own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/image.h"
#include "ui/activity_indicator_view.h"
#include "ui/render.h"
#include "ui_test.h"

namespace {

using zorvan::testing::UiTest;

class ActivityIndicatorDrawingTest : public UiTest {};

// The spinner keeps its style's size, centred in the frame it is given, larger or smaller.
TEST_F(ActivityIndicatorDrawingTest, KeepsItsOwnSizeCentredInAnyFrame) {
    struct Case {
        ui::ActivityIndicatorViewStyle style;
        float side;  // the style's own size
        gfx::Size frame;
    };
    const std::vector<Case> cases = {
        {ui::ActivityIndicatorViewStyle::Gray, 20, {85, 85}},
        {ui::ActivityIndicatorViewStyle::Gray, 20, {120, 40}},
        {ui::ActivityIndicatorViewStyle::WhiteLarge, 37, {85, 85}},
        {ui::ActivityIndicatorViewStyle::WhiteLarge, 37, {37, 37}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        auto spinner = fnd::make<ui::ActivityIndicatorView>(c.style);
        spinner->setFrame({{0, 0}, c.frame});
        spinner->startAnimating();
        auto picture = ui::render(*spinner, 1);
        ASSERT_TRUE(picture);
        // The box of every pixel the spokes touch.
        int left = picture->pixelWidth(), top = picture->pixelHeight(), right = -1, bottom = -1;
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x)
                if (picture->pixel(x, y).a > 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "nothing drawn";
        // The round ends of the spokes may reach a pixel past the spinner's own square.
        EXPECT_LE(right - left + 1, c.side + 2);
        EXPECT_LE(bottom - top + 1, c.side + 2);
        EXPECT_GE(right - left + 1, c.side - 4);
        EXPECT_NEAR((left + right + 1) / 2.0f, c.frame.width / 2, 1.0f);
        EXPECT_NEAR((top + bottom + 1) / 2.0f, c.frame.height / 2, 1.0f);
    }
}

}  // namespace
