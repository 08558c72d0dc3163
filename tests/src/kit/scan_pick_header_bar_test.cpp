/*
 * Checks the scan-pick header bar. Its right button is a 44-point square at x = 270.
 * change_right_state swaps that button's pictures between the named ok and x images. The title can
 * be changed, and left and right taps reach a delegate. A bar made without right pictures has no
 * right button, and change_right_state must not create one.
 */
#include "kit/scan_pick_header_bar.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::scan_pick_header_bar;

// Records delegate calls in order. A right tap is recorded with its info json dumped, which is
// null for these taps.
class PreviewOwner : public zorvan::qiv_scan_pick_bar_delegate {
  public:
    void qiv_scan_pick_bar_select_left() override { calls.push_back("left"); }
    void qiv_scan_pick_bar_select_right(const nlohmann::json& info) override {
        calls.push_back("right " + info.dump());
    }
    std::vector<std::string> calls;
};

class ScanPickHeaderBarTest : public zorvan::testing::UiTest {};

TEST_F(ScanPickHeaderBarTest, SquareRightButtonShowsTheChoiceAndTellsTheOwner) {
    auto picture = gfx::Image::filled(20, 20, gfx::Color::redColor());
    auto bar =
        scan_pick_header_bar::create({0, 20, 320, 44}, picture, picture, picture, picture, "1/9");
    auto owner = std::make_shared<PreviewOwner>();
    bar->setTop_delegate(owner);
    window().addSubview(bar);
    // 270 + 44 = 314, which leaves 6 points at the right of the 320-wide bar.
    EXPECT_EQ(bar->rightButton()->frame(), gfx::Rect(270, 0, 44, 44));

    bar->change_right_state(true);
    auto ok = bar->rightButton()->imageForState(ui::ControlState::Normal);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok, gfx::Image::named("scan_pick_ok.png"));
    // After the state change, the highlighted state must use the same picture as the normal state.
    EXPECT_EQ(bar->rightButton()->imageForState(ui::ControlState::Highlighted), ok);
    bar->change_right_state(false);
    EXPECT_EQ(bar->rightButton()->imageForState(ui::ControlState::Normal),
              gfx::Image::named("scan_pick_x.png"));

    bar->setTitle("2/9");
    EXPECT_EQ(bar->titleLabel()->text(), "2/9");

    EXPECT_TRUE(ui::testing::tap(*bar->leftButton()));
    EXPECT_TRUE(ui::testing::tap(*bar->rightButton()));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"left", "right null"}));

    // Without a right button the state change has nothing to change.
    auto plain =
        scan_pick_header_bar::create({0, 20, 320, 44}, picture, picture, nullptr, nullptr, "");
    plain->change_right_state(true);
    EXPECT_FALSE(plain->rightButton());
}

}  // namespace
