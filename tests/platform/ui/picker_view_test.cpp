/*
 * Tests a PickerView fed by Prices, which is both its data source and its delegate, and a
 * DatePicker's clamping and rounding. Choices made as a user would, through the testing helpers or
 * a tap, reach the delegate or fire ValueChanged. Selections and dates set from code do neither.
 */
#include "ui/picker_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/date_picker.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::testing::UiTest;

class PickerViewTest : public UiTest {};

// Two wheels: ten prices and three units.
class Prices : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    int prices = 10;
    std::vector<std::string> chosen;
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int c) override {
        return c == 0 ? prices : 3;
    }
    std::optional<std::string> pickerView_titleForRow_forComponent(ui::PickerView&, int r,
                                                                   int c) override {
        return c == 0 ? std::to_string(100 * (r + 1)) : std::string(r == 0 ? "时" : "天");
    }
    void pickerView_didSelectRow_inComponent(ui::PickerView&, int r, int c) override {
        chosen.push_back(std::to_string(c) + ":" + std::to_string(r));
    }
};

TEST_F(PickerViewTest, PickerWheelsChooseRowsLikeAFinger) {
    auto prices = std::make_shared<Prices>();
    auto picker = add<ui::PickerView>({0, 300, 320, 216});
    picker->setDataSource(prices);
    picker->setDelegate(prices);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    ASSERT_TRUE(ui::testing::choosePickerRow(*picker, 4, 0));
    ASSERT_TRUE(ui::testing::choosePickerRow(*picker, 2, 1));
    ASSERT_TRUE(ui::testing::choosePickerRow(*picker, 1, 0));
    EXPECT_EQ(prices->chosen, (std::vector<std::string>{"0:4", "1:2", "0:1"}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);

    // A tap on the row below the band turns to it.
    picker->layoutIfNeeded();
    gfx::Rect column = picker->rectForComponent(0);
    // A tap 32 points below the middle of the first column turns that wheel one row down, from row
    // 1 to row 2.
    ui::testing::tap(*picker, {column.midX(), picker->bounds().midY() + 32});
    EXPECT_EQ(prices->chosen.back(), "0:2");

    // From code: no delegate call; rows that go keep the selection inside.
    picker->selectRow_inComponent_animated(9, 0, false);
    prices->prices = 3;
    picker->reloadComponent(0);
    // Selecting row 9 and then shrinking the wheel to three rows clamps the selection to the last
    // row, 2.
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(prices->chosen.size(), 4u);
    // Row 5 no longer exists, so the helper reports failure.
    EXPECT_FALSE(ui::testing::choosePickerRow(*picker, 5, 0));
}

TEST_F(PickerViewTest, DatePickerClampsAndRoundsWhatTheUserChooses) {
    auto picker = add<ui::DatePicker>({0, 300, 320, 216});
    picker->setMinuteInterval(15);
    // Dates are in seconds: the range runs from 1000 to 5000 minutes, in steps of 15 minutes.
    picker->setMinimumDate(1000.0 * 60);
    picker->setMaximumDate(5000.0 * 60);
    int changes = 0;
    picker->addAction([&](ui::Control&, const ui::Event*) { ++changes; },
                      ui::ControlEvent::ValueChanged);
    struct Case {
        double chosen, expected;
    };
    for (const auto& c :
         std::vector<Case>{{2017 * 60, 2010 * 60}, {10, 1000 * 60}, {9000 * 60, 5000 * 60}}) {
        ui::testing::chooseDate(*picker, c.chosen);
        EXPECT_EQ(picker->date(), c.expected);
    }
    EXPECT_EQ(changes, 3);
    // A date set from code is neither rounded nor clamped here, and fires no change event.
    picker->setDate(42);
    EXPECT_EQ(picker->date(), 42);
    EXPECT_EQ(changes, 3);
}

}  // namespace
