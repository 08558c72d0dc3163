/*
 * Checks that ui::SearchBar passes typing, the return key and its cancel button to a
 * SearchBarDelegate, logged as strings in Searches.events. The fixture resets the shared keyboard
 * before and after every case so that its state, such as the return key type, does not carry over.
 * Searches refuses a typed newline and resigns first responder, while the Plain subclass lets the
 * newline through so that it reaches searchBarSearchButtonClicked.
 */
#include "ui/search_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/testing.h"
#include "ui/testing_text.h"
#include "ui/text_field.h"

namespace {

using zorvan::testing::UiTest;

class Searches : public ui::SearchBarDelegate {
  public:
    std::vector<std::string> events;
    void searchBarTextDidBeginEditing(ui::SearchBar&) override { events.push_back("begin"); }
    void searchBar_textDidChange(ui::SearchBar&, const std::string& t) override {
        events.push_back("text " + t);
    }
    std::optional<bool> searchBar_shouldChangeTextInRange_replacementText(
        ui::SearchBar& bar, ui::TextRange, const std::string& s) override {
        // The return key ends editing and is refused, as the search screens do.
        if (s == "\n") {
            bar.resignFirstResponder();
            events.push_back("return");
            return false;
        }
        // Returning no value leaves the decision to the search bar.
        return std::nullopt;
    }
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
        events.push_back("search " + bar.text());
    }
    void searchBarCancelButtonClicked(ui::SearchBar&) override { events.push_back("cancel"); }
    void searchBarTextDidEndEditing(ui::SearchBar&) override { events.push_back("end"); }
};

class SearchBarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Keyboard::shared().reset();
        searches = std::make_shared<Searches>();
        bar = add<ui::SearchBar>({0, 20, 320, 44});
        bar->setDelegate(searches);
        bar->setPlaceholder("搜索模特");
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        UiTest::TearDown();
    }
    std::shared_ptr<Searches> searches;
    std::shared_ptr<ui::SearchBar> bar;
};

TEST_F(SearchBarTest, TypingAndTheSearchKeyReachTheDelegate) {
    ASSERT_TRUE(ui::testing::typeText(*bar, "ab"));
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::shared().returnKeyType(), ui::ReturnKeyType::Search);
    ui::testing::pressReturn(*bar->searchField());
    // "end" comes before "return" because resignFirstResponder inside the shouldChange hook ends
    // editing before the hook logs its own entry.
    EXPECT_EQ(searches->events,
              (std::vector<std::string>{"begin", "text a", "text ab", "end", "return"}));
    EXPECT_FALSE(bar->isFirstResponder());
}

TEST_F(SearchBarTest, SearchButtonWhenTheReturnIsLetThrough) {
    class Plain : public Searches {
        std::optional<bool> searchBar_shouldChangeTextInRange_replacementText(
            ui::SearchBar&, ui::TextRange, const std::string&) override {
            return std::nullopt;
        }
    };
    auto plain = std::make_shared<Plain>();
    bar->setDelegate(plain);
    ui::testing::typeText(*bar, "abc\n");
    // Letting the newline through reports the search with the text typed so far and leaves the bar
    // editing.
    EXPECT_EQ(plain->events.back(), "search abc");
    EXPECT_TRUE(bar->isFirstResponder());
}

TEST_F(SearchBarTest, CancelButton) {
    bar->setShowsCancelButton(true);
    bar->layoutIfNeeded();
    // The field must end at or left of the cancel button's left edge, with one point of slack for
    // rounding.
    EXPECT_LT(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX() + 1);
    ASSERT_TRUE(ui::testing::tap(*bar->cancelButton()));
    // Tapping cancel does not begin editing, so only the cancel event appears.
    EXPECT_EQ(searches->events, std::vector<std::string>{"cancel"});
}

}  // namespace
