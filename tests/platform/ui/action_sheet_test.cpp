/*
 * Tests ui::ActionSheet through a delegate that logs each click with its index and title, and each
 * dismissal with its index. The indexes run destructive first, then the other buttons, with cancel
 * last. After a press the test advances the clock before checking both events and that no sheet is
 * still visible.
 */
#include "ui/action_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::testing::UiTest;

class ActionSheetTest : public UiTest {};

class Choices : public ui::ActionSheetDelegate {
  public:
    std::vector<std::string> events;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& s, int i) override {
        events.push_back("clicked " + std::to_string(i) + " " + s.buttonTitleAtIndex(i));
    }
    void actionSheet_didDismissWithButtonIndex(ui::ActionSheet&, int i) override {
        events.push_back("didDismiss " + std::to_string(i));
    }
};

TEST_F(ActionSheetTest, IndexesAndPresses) {
    auto choices = std::make_shared<Choices>();
    auto sheet = ui::ActionSheet::create("", choices, "取消", "举报", {"拍照", "从相册选择"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(window());
    ASSERT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
    // The cancel button sits apart at the bottom of the screen.
    auto cancel = sheet->buttons()[3];
    // The cancel button's bounds, converted to window coordinates, must end 8 points above 568,
    // the bottom of the fixture's window.
    EXPECT_EQ(cancel->convertRect_toView(cancel->bounds(), nullptr).maxY(), 568 - 8);
    ASSERT_TRUE(ui::testing::pressActionSheetButton("从相册选择"));
    clock().advance(0.3);
    EXPECT_EQ(choices->events, (std::vector<std::string>{"clicked 2 从相册选择", "didDismiss 2"}));
    EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());

    // Without a destructive button the single other button takes index 0, so cancel is 1.
    auto second = ui::ActionSheet::create("Title", choices, "Cancel", std::nullopt, {"A"});
    second->showInView(window());
    ASSERT_TRUE(ui::testing::pressActionSheetButton(second->cancelButtonIndex()));
    clock().advance(0.3);
    EXPECT_EQ(choices->events.back(), "didDismiss 1");
}

}  // namespace
