/*
 * Checks the top bar made by kitrel_top_bar::create: a button appears at an end only when that
 * end's pictures are given, and taps there reach the delegate. The title and background fill a 320
 * × 44 band, and a filler above the bar is flat on older system versions. Each test builds its bar
 * through make, which attaches the shared BarOwner recorder and adds the bar to the test window.
 */
#include "kit/kitrel_top_bar.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::kitrel_top_bar;

// Records each delegate call as a string, in order, so a case compares the whole sequence at once.
class BarOwner : public zorvan::qiv_top_bar_delegate {
  public:
    void qiv_top_bar_select_left() override { calls.push_back("left"); }
    // The info is written out with dump(); a null JSON value makes the entry "right null".
    void qiv_top_bar_select_right(const nlohmann::json& info) override {
        calls.push_back("right " + info.dump());
    }
    std::vector<std::string> calls;
};

class KitrelTopBarTest : public zorvan::testing::UiTest {
  protected:
    std::shared_ptr<kitrel_top_bar> make(bool left, bool right) {
        auto picture = gfx::Image::filled(20, 20, gfx::Color::redColor());
        // Both images of an end get the same picture, or both get null; the bar sits 20 points
        // down from the window's top.
        auto bar = kitrel_top_bar::create({0, 20, 320, 44}, left ? picture : nullptr,
                                          left ? picture : nullptr, right ? picture : nullptr,
                                          right ? picture : nullptr, "选择城市");
        bar->setTop_delegate(owner);
        window().addSubview(bar);
        return bar;
    }
    std::shared_ptr<BarOwner> owner = std::make_shared<BarOwner>();
};

TEST_F(KitrelTopBarTest, ButtonsOnlyWhereAPictureIsGiven) {
    struct Case {
        bool left, right;
        std::vector<std::string> calls;  // after tapping the left end, then the right end
    };
    const std::vector<Case> cases = {
        {true, true, {"left", "right null"}},
        {true, false, {"left"}},
        {false, true, {"right null"}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        owner->calls.clear();
        auto bar = make(c.left, c.right);
        EXPECT_EQ(bool(bar->leftButton()), c.left);
        EXPECT_EQ(bool(bar->rightButton()), c.right);
        if (c.left) {
            // The left button is 70 wide from the bar's left edge; the right one is 50 wide and
            // ends at the bar's width (270 + 50 = 320).
            EXPECT_EQ(bar->leftButton()->frame(), gfx::Rect(0, 0, 70, 44));
        }
        if (c.right) {
            EXPECT_EQ(bar->rightButton()->frame(), gfx::Rect(270, 0, 50, 44));
        }
        // Both taps must be delivered whether or not a button is there; an end without a button
        // adds no call.
        EXPECT_TRUE(ui::testing::tap(*bar, {20, 22}));
        EXPECT_TRUE(ui::testing::tap(*bar, {300, 22}));
        // Calls are compared only after the test clock moves on by 1.
        clock().advance(1);
        EXPECT_EQ(owner->calls, c.calls) << c.left << c.right;
        // Removed so that the next case's bar is the only one under the taps.
        bar->removeFromSuperview();
    }
}

TEST_F(KitrelTopBarTest, BandTitleAndStatusBarFiller) {
    auto bar = make(true, false);
    auto band = bar->backgroundView();
    EXPECT_EQ(band->frame(), gfx::Rect(0, 0, 320, 44));
    EXPECT_EQ(band->backgroundColor(), gfx::Color::rgba(0.98f, 0.98f, 0.98f, 1));
    auto title = bar->titleLabel();
    EXPECT_EQ(title->frame(), gfx::Rect(0, 0, 320, 44));
    EXPECT_EQ(title->text(), "选择城市");
    EXPECT_EQ(title->font().pointSize(), 18);
    EXPECT_EQ(title->textAlignment(), gfx::TextAlignment::Center);
    EXPECT_FALSE(bar->clipsToBounds());
    // The last subview is the filler, 20 high above the bar's own top; it shows only because
    // clipping is off.
    EXPECT_EQ(bar->subviews().back()->frame(), gfx::Rect(0, -20, 320, 20));

    // Before system version 7 there is no status bar area to fill.
    auto profile = ui::Screen::Profile::iPhone5;
    profile.systemVersion = "6.1";
    // Set before make, so the second bar is built under the older profile.
    ui::Screen::setProfile(profile);
    auto old = make(false, false);
    EXPECT_EQ(old->subviews().back()->frame().size.height, 0);
}

TEST_F(KitrelTopBarTest, DelegatesThatDoNotAnswerOrHaveGoneAreSkipped) {
    // Implements neither method, so the bar must skip calls its delegate does not answer.
    class Silent : public zorvan::qiv_top_bar_delegate {};
    auto bar = make(true, true);
    auto silent = std::make_shared<Silent>();
    bar->setTop_delegate(silent);
    EXPECT_TRUE(ui::testing::tap(*bar->leftButton()));
    // Drops the only owner of the delegate; the next tap must still succeed and call nobody, and
    // owner was replaced earlier, so it records nothing.
    silent.reset();
    EXPECT_TRUE(ui::testing::tap(*bar->rightButton()));
    EXPECT_TRUE(owner->calls.empty());
}

}  // namespace
