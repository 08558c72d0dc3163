/*
 * Tests ui::AlertView through a delegate that logs every callback with its button index. The tests
 * cover the order of presentation and dismissal events, button layout by count, dismissal from
 * code, and the plain text input style. The fixture's TearDown advances the clock one second
 * before the base teardown, so pending dismissals can finish.
 */
#include "ui/alert_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/testing_alert.h"
#include "ui/testing_text.h"
#include "ui/text_field.h"

namespace {

using zorvan::testing::UiTest;

class Answers : public ui::AlertViewDelegate {
  public:
    std::vector<std::string> events;
    void alertView_clickedButtonAtIndex(ui::AlertView& a, int i) override {
        // Logging the tag shows the delegate receives the same alert that setTag configured.
        events.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
    }
    void willPresentAlertView(ui::AlertView&) override { events.push_back("willPresent"); }
    void didPresentAlertView(ui::AlertView&) override { events.push_back("didPresent"); }
    void alertView_willDismissWithButtonIndex(ui::AlertView&, int i) override {
        events.push_back("willDismiss " + std::to_string(i));
    }
    void alertView_didDismissWithButtonIndex(ui::AlertView&, int i) override {
        events.push_back("didDismiss " + std::to_string(i));
    }
};

class AlertViewTest : public UiTest {
  protected:
    void TearDown() override {
        clock().advance(1);
        UiTest::TearDown();
    }
};

TEST_F(AlertViewTest, ButtonPressReachesTheDelegateWithItsIndex) {
    auto answers = std::make_shared<Answers>();
    {
        auto alert = ui::AlertView::create("提示", "网络不给力", answers, "取消", {"确认", "重试"});
        alert->setTag(7);
        EXPECT_EQ(alert->numberOfButtons(), 3);
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        alert->show();
    }
    // The alert keeps itself alive while shown.
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    // willPresent is heard during show, and didPresent only appears after the clock moves.
    EXPECT_EQ(answers->events, std::vector<std::string>{"willPresent"});
    clock().advance(0.2);
    // The press reports the click and willDismiss at once, while didDismiss waits for the next
    // clock advance.
    ASSERT_TRUE(ui::testing::pressAlertButton("重试"));
    EXPECT_EQ(answers->events, (std::vector<std::string>{"willPresent", "didPresent",
                                                         "clicked 2 tag 7", "willDismiss 2"}));
    clock().advance(0.2);
    EXPECT_EQ(answers->events.back(), "didDismiss 2");
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
    // With no alert left, pressing by index finds nothing and returns false.
    EXPECT_FALSE(ui::testing::pressAlertButton(0));
}

TEST_F(AlertViewTest, ButtonsAreLaidOutByCount) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        // Button frames by index, relative to the first button's top.
        std::vector<gfx::Rect> frames;
    };
    const float w = ui::AlertView::kWidth;
    // One button spans the width and two sit side by side. Three or more stack 44 points apart,
    // with the cancel button placed below the others even though its index is 0.
    const std::vector<Case> cases = {
        {"OK", {}, {{0, 0, w, 44}}},
        {"取消", {"确认"}, {{0, 0, w / 2, 44}, {w / 2, 0, w / 2, 44}}},
        {std::nullopt, {"A", "B"}, {{0, 0, w / 2, 44}, {w / 2, 0, w / 2, 44}}},
        {"取消", {"A", "B"}, {{0, 88, w, 44}, {0, 0, w, 44}, {0, 44, w, 44}}},
    };
    for (const auto& c : cases) {
        auto alert = ui::AlertView::create("T", "", {}, c.cancel, c.others);
        alert->show();
        const auto& buttons = alert->buttons();
        ASSERT_EQ(buttons.size(), c.frames.size());
        // Frames are compared relative to the topmost button, so the title and message height play
        // no part.
        float top = 1e9f;
        for (const auto& b : buttons)
            top = std::min(top, b->frame().y());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            gfx::Rect f = buttons[i]->frame();
            EXPECT_EQ(gfx::Rect(f.x(), f.y() - top, f.width(), f.height()), c.frames[i]) << i;
        }
        // With two buttons the alert ends one 44-point row below the first button's top; otherwise
        // it ends 44 points per button below it.
        EXPECT_EQ(alert->bounds().height() - top,
                  c.frames.size() == 2 ? 44 : 44 * float(c.frames.size()));
        // Dismissing without animation removes this alert before the next case shows another.
        alert->dismissWithClickedButtonIndex_animated(0, false);
    }
}

TEST_F(AlertViewTest, DismissFromCodeDoesNotClick) {
    auto answers = std::make_shared<Answers>();
    auto alert = ui::AlertView::create("T", "M", answers, "OK");
    alert->show();
    alert->dismissWithClickedButtonIndex_animated(0, false);
    // Because animated is false, didDismiss arrives without a clock advance.
    EXPECT_EQ(answers->events,
              (std::vector<std::string>{"willPresent", "willDismiss 0", "didDismiss 0"}));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertViewTest, TextInputStyle) {
    auto alert = ui::AlertView::create("Name", "", {}, "Cancel", {"OK"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
    // PlainTextInput gives exactly one field, at index 0, and it becomes first responder on show.
    auto field = alert->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    EXPECT_TRUE(field->isFirstResponder());
    ui::testing::typeText(*field, "Lily");
    EXPECT_EQ(field->text(), "Lily");
    ui::testing::pressAlertButton("OK");
    // Pressing a button resigns the field.
    EXPECT_FALSE(field->isFirstResponder());
}

}  // namespace
