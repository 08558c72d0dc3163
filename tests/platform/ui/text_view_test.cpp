#include "ui/text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& v, ui::TextRange r, const std::string& s) override {
        events.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) +
                         " '" + s + "'");
        // A line break closes the keyboard and is still accepted.
        if (s == "\n" && closeOnNewline) v.resignFirstResponder();
        return v.text().size() - r.length + s.size() <= limit;
    }
    void textViewDidChange(ui::TextView& v) override { events.push_back("didChange " + v.text()); }
    void textViewDidBeginEditing(ui::TextView&) override { events.push_back("didBegin"); }
    void textViewDidEndEditing(ui::TextView&) override { events.push_back("didEnd"); }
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
    ui::testing::pasteText(*view, "xy");
    EXPECT_EQ(view->text(), "abc");
}

TEST_F(TextViewTest, ContentGrowsAndFollowsTheCaret) {
    // Fixed metrics, 12-point text: 6 points a letter, 14.4 a line; 100 - 10 wide to wrap.
    ui::testing::pasteText(*view, "one\ntwo\nthree\nfour\nfive");
    EXPECT_FLOAT_EQ(view->contentSize().height, 5 * 14.4f + 16);
    EXPECT_FLOAT_EQ(view->contentOffset().y, view->contentSize().height - 60);
    EXPECT_GT(notes->scrolls, 0);
    view->setText("");
    EXPECT_FLOAT_EQ(view->contentSize().height, 14.4f + 16);
}

TEST_F(TextViewTest, ReadOnlyViewTakesNoKeys) {
    view->setEditable(false);
    EXPECT_FALSE(ui::testing::typeText(*view, "x"));
    EXPECT_EQ(view->text(), "");
}

}  // namespace
