/*
 * Declares the history table view and the callbacks it forwards to its owner: a word picked, a
 * word deleted, the whole history cleared, and dragging started. The view is its own table data
 * source and delegate, and it is the delegate of every row cell it makes.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sections/lists/SearchHistoryCell.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace ui {
class TableView;
}

namespace zorvan {

class SearchHistoryWordView;

// Every callback has an empty default, so a delegate overrides only the ones it needs.
class SearchHistoryWordViewDelegate {
  public:
    virtual ~SearchHistoryWordViewDelegate() = default;
    virtual void searchHistoryWordView_selectCellHistoryWordStr(SearchHistoryWordView&,
                                                                const std::string&) {}
    virtual void searchHistoryWordView_deleteCellHistoryWordStr(SearchHistoryWordView&,
                                                                const std::string&) {}
    virtual void searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) {}
    virtual void searchHistoryWordView_scrollWillBeginDragging(SearchHistoryWordView&,
                                                               ui::ScrollView&) {}
};

// The search history list shown above the tag board while the keyboard is up: one row per
// word, the last row with a "clear all" line under it.
class SearchHistoryWordView : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public SearchHistoryCellDelegate {
  public:
    // Design units, converted with design_units where used; the last row adds kClearAllHeight.
    static constexpr float kRowHeight = 120;
    static constexpr float kClearAllHeight = 90;
    // Lets a reused cell find its clear-all label again.
    static constexpr int kClearAllTag = 10001;

    static std::shared_ptr<SearchHistoryWordView> create(const gfx::Rect& frame);

    // Weak, so the view never keeps its delegate alive.
    std::weak_ptr<SearchHistoryWordViewDelegate> delegate;

    const std::vector<std::string>& historyWordArray() const { return historyWordArray_; }
    // Copies the words and reloads the whole table from them.
    void reloadDataWithArray(const std::vector<std::string>& words);
    void resetFrameWithHeight(float height);
    const std::shared_ptr<ui::TableView>& historyTableView() const { return historyTableView_; }

    void clearAllHistoryGr();

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;
    void searchHistoryCell_deleteCellWordStr(SearchHistoryCell& cell,
                                             const std::string& word) override;

  private:
    std::shared_ptr<ui::TableView> historyTableView_;
    // One row per entry; the last index also carries the clear-all label.
    std::vector<std::string> historyWordArray_;
};

}  // namespace zorvan
