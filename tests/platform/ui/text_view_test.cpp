/*
 * Exercises text views through Notes, a delegate that records change requests, didChange, begin
 * and end in one list, counts scroll callbacks and refuses changes past a length limit. The
 * fixture adds one 100 × 60 view with Notes as delegate and resets the shared keyboard around each
 * test. Tests check line-break handling, refusals, content growth under the fixed text metrics and
 * that each way of ending editing reports the same sequence.
 */
#include "ui/text_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "platform/ui/ui_test.h"
#include "ui/keyboard.h"
#include "ui/testing.h"
#include "ui/testing_text.h"

namespace {

using zorvan::testing::UiTest;

class Notes : public ui::TextViewDelegate {
  public:
    std::vector<std::string> events;
    std::size_t limit = 1000;  // UTF-16 units
    bool closeOnNewline = false;
    bool refuseBegin = false;
    bool refuseEnd = false;

    std::optional<bool> textViewShouldBeginEditing(ui::TextView&) override { return !refuseBegin; }
    std::optional<bool> textViewShouldEndEditing(ui::TextView&) override { return !refuseEnd; }

    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& v, ui::TextRange r, const std::string& s) override {
        events.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) +
                         " '" + s + "'");
        // A line break closes the keyboard and is still accepted.
        if (s == "\n" && closeOnNewline) v.resignFirstResponder();
        // The length after the change is the current length minus the replaced length plus the
        // replacement's: with "abc" and limit 3, typing "d" at 3,0 gives 3 - 0 + 1 = 4, so it is
        // refused.
        return v.text().size() - r.length + s.size() <= limit;
    }
    void textViewDidChange(ui::TextView& v) override { events.push_back("didChange " + v.text()); }
    void textViewDidBeginEditing(ui::TextView&) override { events.push_back("didBegin"); }
    void textViewDidEndEditing(ui::TextView&) override { events.push_back("didEnd"); }
    // Text view delegates also get scroll callbacks; the content test checks that following the
    // caret scrolled at least once.
    void scrollViewDidScroll(ui::ScrollView&) override { ++scrolls; }
    int scrolls = 0;
};

class TextViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Keyboard::shared().reset();
        notes = std::make_shared<Notes>();
        view = add<ui::TextView>({0, 0, 100, 60});
        view->setDelegate(notes);
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        UiTest::TearDown();
    }
    std::shared_ptr<Notes> notes;
    std::shared_ptr<ui::TextView> view;
};

TEST_F(TextViewTest, LineBreaksGoThroughTheDelegateAndStay) {
    notes->closeOnNewline = true;
    // Notes logs no shouldBegin, so the list starts at didBegin; the resign made inside the
    // newline's change request ends editing before that change is applied, so didEnd comes before
    // "didChange a\n".
    EXPECT_FALSE(ui::testing::typeText(*view, "a\nb"));
    EXPECT_EQ(notes->events,
              (std::vector<std::string>{"didBegin", "change 0,0 'a'", "didChange a",
                                        "change 1,0 '\n'", "didEnd", "didChange a\n"}));
    // The keyboard went with the line break, so the last key had nowhere to go.
    EXPECT_EQ(view->text(), "a\n");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(TextViewTest, RefusedChangeKeepsTheText) {
    notes->limit = 3;
    EXPECT_FALSE(ui::testing::typeText(*view, "abcd"));
    EXPECT_EQ(view->text(), "abc");
    EXPECT_EQ(notes->events.back(), "change 3,0 'd'");
    // The paste would bring the length to 5 against a limit of 3, and the text stays "abc", so no
    // part of it goes in.
    ui::testing::pasteText(*view, "xy");
    EXPECT_EQ(view->text(), "abc");
}

TEST_F(TextViewTest, ContentGrowsAndFollowsTheCaret) {
    // Fixed metrics, 12-point text: 6 points a letter, 14.4 a line; 100 - 10 wide to wrap.
    ui::testing::pasteText(*view, "one\ntwo\nthree\nfour\nfive");
    // Five lines at 14.4 points plus 16 make the content 88 points tall; an offset of 88 - 60 = 28
    // shows the view scrolled to the end to keep the caret's last line in view.
    EXPECT_FLOAT_EQ(view->contentSize().height, 5 * 14.4f + 16);
    EXPECT_FLOAT_EQ(view->contentOffset().y, view->contentSize().height - 60);
    EXPECT_GT(notes->scrolls, 0);
    view->setText("");
    // Empty text still takes one line: 14.4 + 16 = 30.4.
    EXPECT_FLOAT_EQ(view->contentSize().height, 14.4f + 16);
}

TEST_F(TextViewTest, ReadOnlyViewTakesNoKeys) {
    view->setEditable(false);
    EXPECT_FALSE(ui::testing::typeText(*view, "x"));
    EXPECT_EQ(view->text(), "");
}

// However editing ends, the delegate hears it before the notification goes out and the
// keyboard comes down; a refusal to end holds until the end is forced.
TEST_F(TextViewTest, EditingEndsTheSameWayHoweverItEnds) {
    struct Case {
        const char* name;
        bool refuseEnd;
        std::function<void(ui::TextView&, ui::Window&)> end;
    };
    const std::vector<Case> cases{
        {"resigned", false, [](ui::TextView& v, ui::Window&) { v.resignFirstResponder(); }},
        {"forced past a refusal", true,
         [](ui::TextView& v, ui::Window& w) {
             EXPECT_FALSE(v.resignFirstResponder());
             EXPECT_TRUE(v.isEditing());
             w.endEditing(true);
         }},
        {"left the window", false, [](ui::TextView& v, ui::Window&) { v.removeFromSuperview(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own view and delegate, so a refusal set for one case reaches neither
        // the fixture's view nor the next case; the observer writes into the same events list, so
        // delegate calls and notifications are ordered together.
        auto own = add<ui::TextView>({0, 0, 100, 60});
        auto delegate = std::make_shared<Notes>();
        delegate->refuseEnd = c.refuseEnd;
        own->setDelegate(delegate);
        auto observer = std::make_shared<fnd::Object>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            observer, "", [&](const fnd::Notification& n) {
                if (n.object.get() == own.get()) delegate->events.push_back(n.name);
            });
        ASSERT_TRUE(own->becomeFirstResponder());
        EXPECT_TRUE(ui::Keyboard::shared().isVisible());
        c.end(*own, window());
        EXPECT_EQ(delegate->events, (std::vector<std::string>{
                                        "didBegin", ui::kTextViewTextDidBeginEditingNotification,
                                        "didEnd", ui::kTextViewTextDidEndEditingNotification}));
        EXPECT_FALSE(own->isEditing());
        EXPECT_FALSE(own->isFirstResponder());
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
        // The handler captures own and delegate by reference, so it is removed before they go out
        // of scope at the end of the iteration.
        fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
        own->removeFromSuperview();
    }
}

TEST_F(TextViewTest, RefusedBeginTakesNoKeysAndTellsNobody) {
    notes->refuseBegin = true;
    // Notes does not log shouldBegin, so the empty list shows that a refused begin leads to no
    // didBegin and no change request.
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(ui::testing::typeText(*view, "x"));
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(notes->events.empty());
}

}  // namespace
