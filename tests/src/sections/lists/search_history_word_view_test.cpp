/*
 * Tests the search-history list view: rows built from a word array, their heights, a clear-all
 * control shown on the last row only, resizing, and delivery of taps to the delegate. The
 * recording delegate turns each callback into a string in call order, so a single comparison
 * checks both what happened and in what order. The fixture places the view, 88 design units from
 * the top, inside a visible window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/create_active_factory.h"
#include "sections/lists/SearchHistoryWordView.h"
#include "support/app_test.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

class RecordingHistoryDelegate : public SearchHistoryWordViewDelegate {
  public:
    void searchHistoryWordView_selectCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override {
        events.push_back("select " + word);
    }
    void searchHistoryWordView_deleteCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override {
        events.push_back("delete " + word);
    }
    void searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) override {
        events.push_back("delete all");
    }
    std::vector<std::string> events;
};

class SearchHistoryWordViewTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        view_ = SearchHistoryWordView::create(
            {0, design_units(88), design_units(640), design_units(800)});
        view_->delegate = delegate_;
        window_->addSubview(view_);
    }
    void TearDown() override {
        view_.reset();
        window_.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<SearchHistoryCell> cell(int row) {
        // Lays the table out first so the requested row has been built before it is asked for. A
        // null result, or a cell that is not a SearchHistoryCell, fails the caller's ASSERT.
        view_->historyTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<SearchHistoryCell>(
            view_->historyTableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SearchHistoryWordView> view_;
    std::shared_ptr<RecordingHistoryDelegate> delegate_ =
        std::make_shared<RecordingHistoryDelegate>();
};

TEST_F(SearchHistoryWordViewTest, RowsWithTheClearAllLineUnderTheLastOnly) {
    // A view that has not been loaded yet has no rows.
    EXPECT_EQ(view_->historyTableView()->numberOfRowsInSection(0), 0);
    view_->reloadDataWithArray({"a", "b", "c"});
    // The last row is 90 units taller than the others, which matches the clear-all line that only
    // it shows.
    const std::vector<float> heights = {120, 120, 210};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FLOAT_EQ(view_->historyTableView()->rectForRowAtIndexPath({0, row}).size.height,
                        design_units(heights[static_cast<size_t>(row)]));
        auto c = cell(row);
        ASSERT_TRUE(c);
        // Row n shows the nth word: 'a' + row gives "a", "b" and "c".
        EXPECT_EQ(c->historyWordLabel()->text(), std::string(1, static_cast<char>('a' + row)));
        // Every row carries the clear-all view, and only its hidden flag differs, so the lookup by
        // tag succeeds on all three rows.
        auto clearAll = c->viewWithTag(SearchHistoryWordView::kClearAllTag);
        ASSERT_TRUE(clearAll);
        EXPECT_EQ(clearAll->isHidden(), row != 2);
    }

    // Reloaded with fewer words, the line moves to the new last row.
    view_->reloadDataWithArray({"a", "b"});
    auto second = cell(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->viewWithTag(SearchHistoryWordView::kClearAllTag)->isHidden());
    EXPECT_TRUE(cell(0)->viewWithTag(SearchHistoryWordView::kClearAllTag)->isHidden());

    // Resizing sets the height of the view and of its table together, and leaves the view's origin
    // at 88 units.
    view_->resetFrameWithHeight(design_units(300));
    EXPECT_FLOAT_EQ(view_->frame().size.height, design_units(300));
    EXPECT_FLOAT_EQ(view_->historyTableView()->frame().size.height, design_units(300));
    EXPECT_FLOAT_EQ(view_->frame().origin.y, design_units(88));
}

TEST_F(SearchHistoryWordViewTest, TapsReachTheDelegateWithTheirWord) {
    view_->reloadDataWithArray({"清新", "x"});
    // This point lies in the body of row 1 rather than on its clear icon, so the tap selects "x".
    ASSERT_TRUE(ui::testing::tap(*cell(1), {design_units(200), design_units(60)}));
    ASSERT_TRUE(
        ui::testing::sendControlEvent(*cell(0)->clearIconBtn(), ui::ControlEvent::TouchUpInside));
    ASSERT_TRUE(ui::testing::tap(*cell(1)->viewWithTag(SearchHistoryWordView::kClearAllTag)));
    // The calls arrive in tap order, and the non-ASCII word reaches the delegate unchanged.
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"select x", "delete 清新", "delete all"}));
}

}  // namespace
}  // namespace zorvan::testing
