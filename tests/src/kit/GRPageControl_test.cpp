/*
 * Tests GRPageControl, a row of page dots, in a 200 × 20 frame on a screen set by profile. It
 * checks the default sizes, which scale with the screen width, and where the first dot's centre
 * lands for each control position and page count. It also checks how page values are clamped, how
 * the current dot is drawn, and that touches reach the view below. The fixture renders the control
 * at scale 1 and reads single pixels, so dots are checked by colour at their centres and just
 * above them.
 */
#include "kit/GRPageControl.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace {

using zorvan::GRPageControl;

class GRPageControlTest : public zorvan::testing::UiTest {
  protected:
    // The rendered pixel at a point of the control (scale 1).
    static gfx::Rgba8 pixelAt(GRPageControl& control, float x, float y) {
        auto image = ui::render(control, 1);
        // Coordinates are truncated to whole pixels, so a centre of 84.5 would read pixel 84.
        return image->pixel(int(x), int(y));
    }
};

TEST_F(GRPageControlTest, DefaultsScaleWithTheScreenWidth) {
    struct Case {
        ui::Screen::Profile profile;
        float radius, selectedRadius, interval;
    };
    // Each size is a design value times width / 640. On a 320-point screen 7 gives 3.5 and 13
    // gives 6.5, and the interval is 2 × 3.5 + 18 × 0.5 = 16. The 375-point case uses the same
    // formula with 375 in place of 320.
    const std::vector<Case> cases = {
        {ui::Screen::Profile::iPhone4, 3.5f, 6.5f, 16},
        {ui::Screen::Profile::iPhone5, 3.5f, 6.5f, 16},
        {ui::Screen::Profile::iPhone6, 7 * 375.0f / 640, 13 * 375.0f / 640,
         2 * (7 * 375.0f / 640) + 18 * 375.0f / 640},
    };
    for (const auto& c : cases) {
        // Setting the profile before each create gives every case its own screen width.
        ui::Screen::setProfile(c.profile);
        auto dots = GRPageControl::create({0, 0, 200, 20});
        EXPECT_FLOAT_EQ(dots->radius(), c.radius);
        EXPECT_FLOAT_EQ(dots->selectedRadius(), c.selectedRadius);
        EXPECT_FLOAT_EQ(dots->dotInterval(), c.interval);
        EXPECT_FALSE(dots->isUserInteractionEnabled());
        EXPECT_EQ(dots->backgroundColor().alpha(), 0);
        EXPECT_EQ(dots->numberOfPages(), 0);
        EXPECT_EQ(dots->currentPage(), 0);
    }
}

TEST_F(GRPageControlTest, FirstDotFollowsThePosition) {
    struct Case {
        int pages, position;
        float expected;
    };
    // Width 200, interval 16, radius 3.5.
    const std::vector<Case> cases = {
        {5, 0, 100 - 16 * 4 / 2.0f},   {1, 0, 100},    {0, 0, 108}, {5, 1, 8},
        {5, 2, 200 - (3.5f + 4 * 16)}, {1, 2, 196.5f},
    };
    // Position 0 centres the row at 100 − 16 × (pages − 1) / 2, so 5 pages give 68 and 0 pages
    // give 108. Position 1 puts the first centre at 8. Position 2 puts the last centre one radius
    // from the right edge, so 5 pages start at 200 − 3.5 − 64 = 132.5.
    for (const auto& c : cases) {
        auto dots = GRPageControl::create({0, 0, 200, 20});
        // The position goes first so that the page count, set next, places the row with it.
        dots->setControlPosition(c.position);
        dots->setNumberOfPages(c.pages);
        EXPECT_FLOAT_EQ(dots->centerXOfFirstDot(), c.expected) << c.pages << " " << c.position;
    }
    // An unknown position keeps the last centre; a new interval shows at the next placing.
    auto dots = GRPageControl::create({0, 0, 200, 20});
    dots->setNumberOfPages(3);
    dots->setControlPosition(7);
    // 84 is the centred value for 3 pages, 100 − 16.
    EXPECT_FLOAT_EQ(dots->centerXOfFirstDot(), 84);
    dots->setControlPosition(0);
    dots->setDotInterval(28);
    EXPECT_FLOAT_EQ(dots->centerXOfFirstDot(), 84);
    dots->setNumberOfPages(3);
    // With interval 28 the centred row starts at 100 − 28 = 72.
    EXPECT_FLOAT_EQ(dots->centerXOfFirstDot(), 72);
}

TEST_F(GRPageControlTest, PagesAndCurrentPageAreClamped) {
    struct Case {
        int pages, page, expectedPages, expectedPage;
    };
    // A negative page count becomes 0. The current page is kept within [0, pages], so with 5 pages
    // both 5 and 9 store 5, and with no pages it is 0.
    const std::vector<Case> cases = {
        {5, 2, 5, 2}, {5, -1, 5, 0}, {5, 5, 5, 5}, {5, 9, 5, 5}, {-3, 1, 0, 0},
    };
    for (const auto& c : cases) {
        auto dots = GRPageControl::create({0, 0, 200, 20});
        dots->setNumberOfPages(c.pages);
        dots->setCurrentPage(c.page);
        EXPECT_EQ(dots->numberOfPages(), c.expectedPages);
        EXPECT_EQ(dots->currentPage(), c.expectedPage);
    }
}

TEST_F(GRPageControlTest, DrawsTheCurrentDotLargerAndInItsColour) {
    auto dots = GRPageControl::create({0, 0, 200, 20});
    dots->setSelectedColor(gfx::Color::redColor());
    dots->setNormalColor(gfx::Color::blueColor());
    dots->setNumberOfPages(3);  // centres at 84, 100, 116
    const gfx::Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};

    dots->setCurrentPage(1);
    // Row 10 is the vertical middle of the 20-point frame, where each dot covers its centre pixel.
    EXPECT_EQ(pixelAt(*dots, 84, 10), blue);
    EXPECT_EQ(pixelAt(*dots, 100, 10), red);
    EXPECT_EQ(pixelAt(*dots, 116, 10), blue);
    // The selected dot has radius 6.5, the others 3.5.
    EXPECT_EQ(pixelAt(*dots, 100, 5), red);
    // Pixel (84, 5) is 5 points from the centre of a 3.5-radius dot, so it stays clear.
    EXPECT_EQ(pixelAt(*dots, 84, 5), clear);

    // One past the last page marks no dot.
    dots->setCurrentPage(3);
    EXPECT_EQ(pixelAt(*dots, 100, 10), blue);
    EXPECT_EQ(pixelAt(*dots, 100, 5), clear);

    // No pages, nothing drawn.
    dots->setNumberOfPages(0);
    auto image = ui::render(*dots, 1);
    // Every pixel of the 200 × 20 image must have alpha 0, so neither dots nor background are
    // drawn.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(image->pixel(x, y).a, 0) << x << "," << y;
}

TEST_F(GRPageControlTest, TouchesPassThroughToTheViewBelow) {
    auto button = add<ui::Button>({0, 0, 200, 20});
    int taps = 0;
    button->addAction([&](ui::Control&, const ui::Event*) { ++taps; },
                      ui::ControlEvent::TouchUpInside);
    // The dots cover the button exactly but take no touches, so the tap reaches the button and the
    // current page stays 0.
    auto dots = GRPageControl::create({0, 0, 200, 20});
    window().addSubview(dots);
    dots->setNumberOfPages(3);
    EXPECT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(dots->currentPage(), 0);
}

}  // namespace
