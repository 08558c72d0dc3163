/*
 * Builds the search history table and serves it. Rows come from historyWordArray_, taps and
 * deletes are passed on to the weak delegate, and the last row carries an extra clear-all label.
 * Each new cell gets its own tagged label. cellForRow and heightForRow agree on which row is last,
 * so only that row is tall enough to show the label.
 */
#include "sections/lists/SearchHistoryWordView.h"

#include "kit/create_active_factory.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

std::shared_ptr<SearchHistoryWordView> SearchHistoryWordView::create(const gfx::Rect& frame) {
    auto view = fnd::make<SearchHistoryWordView>();
    view->setFrame(frame);
    // The table fills the view from its origin, so later height changes only need to follow the
    // view.
    view->historyTableView_ = fnd::make<ui::TableView>(
        gfx::Rect{0, 0, frame.size.width, frame.size.height}, ui::TableViewStyle::Plain);
    view->historyTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view->historyTableView_->setDataSource(view->self<SearchHistoryWordView>());
    view->historyTableView_->setDelegate(view->self<SearchHistoryWordView>());
    view->addSubview(view->historyTableView_);
    return view;
}

void SearchHistoryWordView::reloadDataWithArray(const std::vector<std::string>& words) {
    historyWordArray_ = words;
    historyTableView_->reloadData();
}

// Only the height changes; the origin and width of both the view and the table stay as they are.
void SearchHistoryWordView::resetFrameWithHeight(float height) {
    auto f = frame();
    setFrame({f.origin.x, f.origin.y, f.size.width, height});
    auto t = historyTableView_->frame();
    historyTableView_->setFrame({t.origin.x, t.origin.y, t.size.width, height});
}

int SearchHistoryWordView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(historyWordArray_.size());
}

std::shared_ptr<ui::TableViewCell> SearchHistoryWordView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell<SearchHistoryCell>("history_cell");
    if (!cell) {
        // A cell is set up once, when the table has none to reuse. Reused cells already carry the
        // label and the delegate.
        cell = fnd::make<SearchHistoryCell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "history_cell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->delegate = self<SearchHistoryWordView>();
        // Placed at kRowHeight, below the word's own row, so it can only be seen in a row made
        // taller by heightForRow.
        auto clearAll = fnd::make<ui::Label>(gfx::Rect{
            0, design_units(kRowHeight), design_units(600), design_units(kClearAllHeight)});
        clearAll->setTag(kClearAllTag);
        clearAll->setUserInteractionEnabled(true);
        clearAll->setBackgroundColor(gfx::Color::clearColor());
        clearAll->setTextAlignment(gfx::TextAlignment::Center);
        clearAll->setTextColor(gfx::Color::rgb255(153, 153, 153));
        clearAll->setFont(gfx::Font::systemFont(design_units(28)));
        clearAll->setText("清空搜索历史");
        std::weak_ptr<SearchHistoryWordView> weak = self<SearchHistoryWordView>();
        auto tap = fnd::make<ui::TapGestureRecognizer>();
        // The tap reaches clearAllHistoryGr through a weak binding, so the label does not keep
        // this view alive.
        tap->addTarget(weak, fnd::bindWeak(weak, &SearchHistoryWordView::clearAllHistoryGr));
        clearAll->addGestureRecognizer(tap);
        cell->contentView()->addSubview(clearAll);
    }
    const auto row = static_cast<size_t>(path.row);
    // A row past the end shows an empty word instead of reading out of range.
    cell->setHistoryWordStr(row < historyWordArray_.size() ? historyWordArray_[row] : "");
    if (auto clearAll = cell->viewWithTag(kClearAllTag))
        clearAll->setHidden(row + 1 != historyWordArray_.size());
    return cell;
}

std::optional<float> SearchHistoryWordView::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    const bool last = static_cast<size_t>(path.row) + 1 == historyWordArray_.size();
    // The last row is kRowHeight + kClearAllHeight, 120 + 90 = 210 design units; every other row
    // gets 120.
    return design_units(last ? kRowHeight + kClearAllHeight : kRowHeight);
}

void SearchHistoryWordView::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& path) {
    const auto row = static_cast<size_t>(path.row);
    // Rows outside the current words are ignored.
    if (row >= historyWordArray_.size()) return;
    const std::string word = historyWordArray_[row];
    if (auto target = delegate.lock())
        target->searchHistoryWordView_selectCellHistoryWordStr(*this, word);
}

void SearchHistoryWordView::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    if (auto target = delegate.lock())
        target->searchHistoryWordView_scrollWillBeginDragging(*this, scroll);
}

void SearchHistoryWordView::searchHistoryCell_deleteCellWordStr(SearchHistoryCell&,
                                                                const std::string& word) {
    const std::string copy = word;  // the delegate may reload the table under the cell
    if (auto target = delegate.lock())
        target->searchHistoryWordView_deleteCellHistoryWordStr(*this, copy);
}

void SearchHistoryWordView::clearAllHistoryGr() {
    if (auto target = delegate.lock()) target->searchHistoryWordViewDeleteAllCell(*this);
}

}  // namespace zorvan
