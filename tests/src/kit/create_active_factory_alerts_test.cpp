/*
 * Checks the alert helpers of create_active_factory and create_img_active_factory through the test
 * UI. Each check shows an alert, reads its title, message, tag and button titles, presses a
 * button, and then looks at which (tag, index) pair reached the delegate and whether any alert is
 * still visible. Answers records the clicks. The fixture's press() combines a button press with a
 * one-unit clock advance, and every assertion about clicks or visibility is made after that
 * advance. The last test swaps the main bundle path to supply a Localizable.json table and
 * restores the old path on exit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "kit/create_active_factory.h"
#include "kit/create_img_active_factory.h"
#include "platform/ui/ui_test.h"
#include "support/app_test.h"
#include "ui/alert_view.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::create_active_factory;
using zorvan::create_img_active_factory;
using Delegate = create_active_factory::AlertDelegatePtr;
using ui::testing::topAlert;

// Hears which alert (by tag) got which button.
class Answers : public ui::AlertViewDelegate {
  public:
    // One (tag, index) pair per click, in arrival order; tests clear it or compare it against
    // exactly the expected pairs.
    std::vector<std::pair<int, int>> clicked;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        // The tag comes from the alert passed in, so one delegate shared by several alerts can
        // still tell them apart.
        clicked.emplace_back(alert.tag(), index);
    }
};

class CreateActiveFactoryAlertsTest : public zorvan::testing::UiTest {
  protected:
    // Presses the button and lets the alert fade away.
    void press(int index) {
        // ASSERT_TRUE in a void helper only leaves press(), not the calling test, so a failed
        // press is reported and the test goes on.
        ASSERT_TRUE(ui::testing::pressAlertButton(index));
        // Every check of clicked and visibleAlertViews() in this file is made only after this
        // advance.
        clock().advance(1);
    }

    // Held as a shared_ptr so it converts to the factory's Delegate type; the fixture keeps it
    // alive for the whole test.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

// An empty button1 marks a one-button alert, which changes the expected button count and skips
// pressing index 1.
struct AlertCase {
    std::string name;
    std::function<void(const Delegate&)> show;
    std::string title, message, button0, button1;
    int tag;
};

TEST_F(CreateActiveFactoryAlertsTest, EachAlertHasItsTextsButtonsAndTag) {
    using F = create_active_factory;
    const std::vector<AlertCase> cases = {
        {"alertview_title_delegate",
         [](auto& d) { F::create_alertview_with_title_with_delegate_with_tag("没有网络", d, 11); },
         "提示", "没有网络", "确认", "", 11},
        {"alertview_title_message",
         [](auto& d) {
             F::create_alertview_with_title_with_message_with_delegate_with_tag("标题", "内容", d,
                                                                                12);
         },
         "标题", "内容", "确认", "取消", 12},
        {"zip_update",
         [](auto& d) {
             F::create_zip_update_alertview_with_title_with_delegate_with_tag("新包", d, 13);
         },
         "更新提示", "新包", "取消", "确定", 13},
        {"icloud",
         [](auto& d) {
             F::create_icloud_alertview_with_title_with_message_with_delegate_with_tag("t", "m", d,
                                                                                       14);
         },
         "t", "m", "是", "否", 14},
        {"retry",
         [](auto& d) {
             F::create_retry_alertview_with_title_with_message_with_delegate_with_tag("t", "m", d,
                                                                                      15);
         },
         "t", "m", "否", "是", 15},
        {"relogin",
         [](auto& d) {
             F::create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
                 "提示", "帐号在别处登录", d, 34543);
         },
         "提示", "帐号在别处登录", "重新登录", "确定", 34543},
        {"retry_icloud",
         [](auto& d) {
             F::create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
                 "t", "m", d, 17);
         },
         "t", "m", "重试", "确定", 17},
        {"update",
         [](auto& d) {
             F::create_update_alertview_with_title_with_message_with_delegate_with_tag(
                 "新版本", "1.2", d, 18);
         },
         "新版本", "1.2", "现在更新", "不再提醒", 18},
        {"img_alertview",
         [](auto& d) {
             create_img_active_factory::
                 create_alertview_with_title_with_message_with_delegate_with_tag("t", "m", d, 19);
         },
         "t", "m", "否", "是", 19},
    };
    for (const auto& c : cases) {
        for (int index : {0, 1}) {
            // One-button alerts are pressed only at index 0.
            if (index == 1 && c.button1.empty()) continue;
            SCOPED_TRACE(c.name + " button " + std::to_string(index));
            // Cleared on each pass so the comparison below sees only this pass's click.
            answers->clicked.clear();
            c.show(answers);
            auto alert = topAlert();
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->isVisible());
            EXPECT_EQ(alert->title(), c.title);
            EXPECT_EQ(alert->message(), c.message);
            EXPECT_EQ(alert->tag(), c.tag);
            // The first button is the cancel button in every case.
            EXPECT_EQ(alert->cancelButtonIndex(), 0);
            EXPECT_EQ(alert->numberOfButtons(), c.button1.empty() ? 1 : 2);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), c.button0);
            // For a one-button alert button1 is empty, so an index past the last button must read
            // as an empty title.
            EXPECT_EQ(alert->buttonTitleAtIndex(1), c.button1);
            alert.reset();  // the factory keeps no reference: the shown alert lives on its own
            press(index);
            // Exactly one click with this case's tag and the pressed index; a second delivery or a
            // wrong tag fails here.
            EXPECT_EQ(answers->clicked, (std::vector<std::pair<int, int>>{{c.tag, index}}));
            // The pressed alert must be fully gone before the next case shows another, so
            // topAlert() never returns a stale one.
            EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
        }
    }
}

TEST_F(CreateActiveFactoryAlertsTest, NoticeHasOneButtonAndTellsNobody) {
    // Covers the empty message as well: it is shown as given, not replaced.
    for (const std::string message : {"", "网络不给力"}) {
        create_active_factory::showAlterWithTitle(message);
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
        // The notice is built without a delegate, so pressing its button reaches nobody.
        EXPECT_TRUE(alert->delegate().expired());
        alert.reset();
        press(0);
        EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
    }
}

TEST_F(CreateActiveFactoryAlertsTest, ConfirmIsIndexZeroOfTheTwoButtonQuestion) {
    create_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
        "删除", "确定删除吗?", answers, 5);
    // Pressing by title shows that this title sits at index 0 of the two-button question.
    ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
    clock().advance(1);
    EXPECT_EQ(answers->clicked, (std::vector<std::pair<int, int>>{{5, 0}}));
}

TEST_F(CreateActiveFactoryAlertsTest, ADelegateGoneBeforeThePressIsANoOp) {
    auto gone = std::make_shared<Answers>();
    create_active_factory::create_retry_alertview_with_title_with_message_with_delegate_with_tag(
        "t", "m", gone, 9);
    // The only owner is dropped before the press; the test asserts only that the press still
    // succeeds and the alert closes.
    gone.reset();
    press(1);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

TEST_F(CreateActiveFactoryAlertsTest, PictureScreenAlertsAreLocalized) {
    // Without a translation table the keys show.
    create_img_active_factory::showAlterWithTitle("没有选择图片");
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "没有选择图片");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    // The button title contains a space, unlike the one-button notice of create_active_factory.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确 认");
    EXPECT_TRUE(alert->delegate().expired());
    alert.reset();
    press(0);

    // With one, its texts show; keys it lacks still show as themselves.
    struct RestoreBundle {
        // Captured before setPath below; the destructor puts it back even when an ASSERT returns
        // from the test early.
        std::string path = fnd::Bundle::main().path();
        ~RestoreBundle() { fnd::Bundle::setPath(path); }
    } restore;
    zorvan::testing::TempDir bundle;
    // The table covers both button titles and the title key, but not the notice's button title.
    ASSERT_TRUE(fnd::file::writeAtomic(bundle.file("Localizable.json"),
                                       R"({"否": "No", "是": "Yes", "提示": "Notice"})"));
    fnd::Bundle::setPath(bundle.path());
    create_img_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
        "t", "m", answers, 21);
    alert = topAlert();
    ASSERT_TRUE(alert);
    // Both button titles are translated, and the alert keeps the order the untranslated case table
    // expects.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "No");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Yes");
    alert.reset();
    press(1);
    EXPECT_EQ(answers->clicked, (std::vector<std::pair<int, int>>{{21, 1}}));
    create_img_active_factory::showAlterWithTitle("m");
    // The title key is in the table and is translated; the button title is missing from it and
    // shows as its key.
    EXPECT_EQ(topAlert()->title(), "Notice");
    EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "确 认");
    press(0);
}

}  // namespace
