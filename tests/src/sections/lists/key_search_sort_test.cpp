/*
 * Tests the keyword search results screen: paging and new searches, the search history list, the
 * clear button, keyboard sizing, and the titles of style screens. The fixture opens a keyword list
 * for 小雨 in the shared window before every test. Each action is followed by settle, so the stub
 * has answered and the list has updated before anything is checked. Search calls are read back
 * from the stub by path, and the last call holds the parameters of the latest request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "results_fixture.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "sections/lists/GRSearchConditionView.h"
#include "sections/lists/KeySearchSortController.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/label.h"

namespace zorvan::testing {
namespace {

class KeySearchSortTest : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        list_ = openKeyword("小雨");
    }
    void TearDown() override {
        list_.reset();
        ResultsTest::TearDown();
    }
    // Builds the screen as navigation would: keyword-list data, the fixture's navigator as both
    // navigation and web delegate, and its view in the window, then settled.
    std::shared_ptr<KeySearchSortController> openKeyword(const std::string& word) {
        auto data = fnd::make<GRSearchSortData>();
        data->setKeyWord(word);
        data->setSearchSortCtlType(GRSearchSortData::kKeywordList);
        auto list = fnd::make<KeySearchSortController>();
        list->initWithData(data);
        list->setNav_delegate(nav_);
        list->setWeb_delegate(nav_);
        window_->addSubview(list->view());
        settle(*list);
        return list;
    }
    void typeAndReturn(const std::string& word) {
        list_->searchTextField()->setText(word);
        // A newline inserted at the end of the text acts as the return key. Answering false keeps
        // the newline out of the field while the search runs.
        EXPECT_EQ(list_->textField_shouldChangeCharactersInRange_replacementString(
                      *list_->searchTextField(), {word.size(), 0}, "\n"),
                  std::optional<bool>(false));
        settle(*list_);
    }
    void beginEditing() {
        list_->textFieldDidBeginEditing(*list_->searchTextField());
        // History words are loaded off the main thread and handed over through main-thread tasks,
        // so both are waited for before the history view is checked.
        fnd::dispatch::waitForBackgroundIdle(5);
        fnd::RunLoop::main().drainTasks();
    }
    std::shared_ptr<KeySearchSortController> list_;
};

TEST_F(KeySearchSortTest, ANewKeywordAfterPagingSearchesFromTheStartWithTheSameConditions) {
    const auto& bar = list_->searchConditionView();
    // Picks row 2 of the time condition and row 1 of the order condition through the condition
    // bar's dropdown.
    for (auto [tag, row] : {std::pair{GRSearchConditionView::kTimeTag, 2},
                            std::pair{GRSearchConditionView::kOrderTag, 1}}) {
        bar->changeCondition(*std::dynamic_pointer_cast<ui::Button>(bar->viewWithTag(tag)));
        bar->tableView_didSelectRowAtIndexPath(*bar->tableView(),
                                               ui::IndexPath::indexPathForRow_inSection(row, 0));
        settle(*list_);
    }
    list_->scrollToPageDown();
    settle(*list_);
    list_->scrollToPageDown();
    settle(*list_);
    // Each page asks for 20 rows, so two page-downs move the offset from 0,20 to 20,20 to 40,20.
    ASSERT_EQ(stub_->calls(kSearch).back().text("limit"), "40,20");

    GRDataAccessUtility::storeSearchHistoryWord("旧词");
    typeAndReturn("晓晴");
    const auto call = stub_->calls(kSearch).back();
    // A new keyword resets the offset to 0, while the query keeps the hour and order chosen above.
    EXPECT_EQ(call.text("limit"), "0,20");
    // The key is sent escaped for the URL, not as raw text.
    EXPECT_EQ(call.param["query"]["key"], "%E6%99%93%E6%99%B4");
    EXPECT_EQ(call.param["query"]["hour"], "4");
    EXPECT_EQ(call.param["query"]["order"], "comment");
    ASSERT_EQ(list_->searchSortUserArr().size(), 20u);
    EXPECT_EQ(list_->searchSortUserArr().front()->userName(), PeopleLists::searchName("晓晴", 1));
    // The newest word comes first in the stored history.
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(),
              (std::vector<std::string>{"晓晴", "旧词"}));

    // An empty field neither stores nor searches.
    const auto before = stub_->count(kSearch);
    typeAndReturn("");
    EXPECT_EQ(stub_->count(kSearch), before);
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord().size(), 2u);
}

TEST_F(KeySearchSortTest, AHistoryWordIsSearchedWithoutMovingAndDeletingTheLastHidesTheList) {
    // The words are stored as c, b, then a, so the history reads a, b, c with the newest first.
    for (const char* word : {"c", "b", "a"})
        GRDataAccessUtility::storeSearchHistoryWord(word);
    beginEditing();
    EXPECT_FALSE(list_->historyWordView()->isHidden());

    list_->searchHistoryWordView_selectCellHistoryWordStr(*list_->historyWordView(), "c");
    settle(*list_);
    EXPECT_EQ(list_->searchTextField()->text(), "c");
    EXPECT_TRUE(list_->historyWordView()->isHidden());
    EXPECT_EQ(list_->searchSortUserArr().front()->userName(), PeopleLists::searchName("c", 1));
    // Picking a history word searches it without moving it to the front.
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(),
              (std::vector<std::string>{"a", "b", "c"}));

    list_->searchHistoryWordViewDeleteAllCell(*list_->historyWordView());
    EXPECT_TRUE(list_->historyWordArray().empty());
    GRDataAccessUtility::storeSearchHistoryWord("only");
    beginEditing();
    EXPECT_FALSE(list_->historyWordView()->isHidden());
    // Deleting the only remaining word hides the history list.
    list_->searchHistoryWordView_deleteCellHistoryWordStr(*list_->historyWordView(), "only");
    EXPECT_TRUE(list_->historyWordView()->isHidden());
}

TEST_F(KeySearchSortTest, TheClearButtonClosesTheKeyboardWithoutShowingTheHistory) {
    GRDataAccessUtility::storeSearchHistoryWord("a");
    // Clearing sets a flag that makes the next begin-editing skip showing the history, and that
    // begin-editing resets the flag.
    EXPECT_EQ(list_->textFieldShouldClear(*list_->searchTextField()), std::optional<bool>(true));
    beginEditing();
    EXPECT_FALSE(list_->isClearAllText());
    EXPECT_TRUE(list_->historyWordView()->isHidden());
    EXPECT_EQ(list_->historyWordArray(), (std::vector<std::string>{"a"}));
}

TEST_F(KeySearchSortTest, TheKeyboardSizesTheHistoryList) {
    GRDataAccessUtility::storeSearchHistoryWord("a");
    beginEditing();
    const float top = list_->historyWordView()->frame().origin.y;
    fnd::Notification shown;
    shown.name = ui::kKeyboardWillShowNotification;
    shown.userInfo = {{ui::kKeyboardFrameEndUserInfoKey,
                       {{"x", 0}, {"y", 352}, {"width", 320}, {"height", 216}}}};
    fnd::NotificationCenter::defaultCenter().post(shown);
    // The keyboard's 216-point height is taken off the space below the list's top.
    EXPECT_FLOAT_EQ(list_->historyWordView()->frame().size.height,
                    list_->view()->frame().size.height - top - 216);
    EXPECT_FALSE(list_->historyWordView()->isHidden());
    fnd::Notification hidden;
    hidden.name = ui::kKeyboardWillHideNotification;
    fnd::NotificationCenter::defaultCenter().post(hidden);
    EXPECT_TRUE(list_->historyWordView()->isHidden());
    // Closing the screen is passed on to the navigation delegate.
    list_->close_view();
    EXPECT_EQ(nav_->closes, 1);
}

TEST_F(KeySearchSortTest, AStyleScreenIsTitledWithItsKeywordElseItsStyle) {
    struct Case {
        std::string keyword, style, title;
    };
    // An empty keyword falls back to the style for the title. A non-empty keyword wins.
    for (const Case& c : std::vector<Case>{{"", "汉服", "汉服"}, {"小雨", "汉服", "小雨"}}) {
        auto data = fnd::make<GRSearchSortData>();
        data->setKeyWord(c.keyword);
        data->setFoundStyleStr(c.style);
        auto screen = fnd::make<FoundSearchSortController>();
        screen->initWithData(data);
        settle(*screen);
        EXPECT_EQ(screen->titleLabel()->text(), c.title);
    }
}

}  // namespace
}  // namespace zorvan::testing
