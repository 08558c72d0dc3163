// TableView: selection by touch and by code, editing and deleting rows, and the section index.
#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "ui/gesture_recognizer.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/table_view.h"

namespace ui {

// The column of index titles down the right edge. A finger on it jumps to the title's section;
// dragging along it does not scroll the table.
class TableView::SectionIndex : public View {
  public:
    // Keeps a raw back-pointer to the table. The background stays clear until updateColors applies
    // the table's index background.
    explicit SectionIndex(TableView* table) : table_(table) {
        setBackgroundColor(gfx::Color::clearColor());
        setOpaque(false);
    }

    // Called before the table drops this view, so any later draw or touch sees a null table and
    // does nothing. Every method checks table_ first.
    void detach() { table_ = nullptr; }

    void drawRect(gfx::Context& ctx, const gfx::Rect&) override {
        if (!table_) return;
        const auto& titles = table_->indexTitles_;
        if (titles.empty()) return;
        gfx::Rect b = bounds();
        float row = rowHeight();
        // The titles are centred vertically. For example, height 400 with 10 titles of row 16
        // gives top = (400 - 160) / 2 = 120.
        float top = (b.height() - row * float(titles.size())) / 2;
        gfx::Color color = table_->indexColor_.value_or(tintColor());
        gfx::Font font = gfx::Font::boldSystemFont(11);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            gfx::Rect r{0, top + row * float(i), b.width(), row};
            ctx.drawText(titles[i], font, r, color, gfx::TextAlignment::Center,
                         gfx::LineBreakMode::Clip, 1);
        }
    }

    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        // Refusing the table's own pan recognizer keeps a drag along the index from scrolling the
        // table. Other recognizers get the View default.
        if (table_ && &recognizer == table_->panGestureRecognizer().get()) return false;
        return View::gestureRecognizerShouldBegin(recognizer);
    }

    // A touch switches on the tracking background and jumps at once. Moves keep jumping, and an
    // end or cancel restores the normal background.
    void touchesBegan_withEvent(const TouchSet& touches, const Event*) override {
        tracking(true);
        jump(touches);
    }
    void touchesMoved_withEvent(const TouchSet& touches, const Event*) override { jump(touches); }
    void touchesEnded_withEvent(const TouchSet&, const Event*) override { tracking(false); }
    void touchesCancelled_withEvent(const TouchSet&, const Event*) override { tracking(false); }

    void updateColors() {
        if (!table_) return;
        setBackgroundColor(table_->indexBackground_.value_or(gfx::Color::clearColor()));
    }

  private:
    float rowHeight() const {
        std::size_t n = table_ ? table_->indexTitles_.size() : 0;
        if (n == 0) return 0;
        // Rows are at most 16 high and shrink when the titles do not fit: 30 titles in a height of
        // 300 get 10 each.
        return std::min(16.0f, bounds().height() / float(n));
    }

    void tracking(bool on) {
        if (!table_) return;
        if (on)
            setBackgroundColor(
                table_->indexTrackingBackground_.value_or(gfx::Color::white(0, 0.1f)));
        else
            updateColors();
    }

    void jump(const TouchSet& touches) {
        if (!table_ || touches.empty() || table_->indexTitles_.empty()) return;
        float row = rowHeight();
        if (row <= 0) return;
        std::size_t n = table_->indexTitles_.size();
        float top = (bounds().height() - row * float(n)) / 2;
        float y = touches.front()->locationInView(this).y;
        // Uses the same top as drawRect, and the clamp maps touches above the first or below the
        // last title to those titles. With top 120 and row 16, y = 150 gives floor(30/16) = 1, the
        // second title. y = 50 gives -5, which clamps to 0.
        int index = std::clamp(int(std::floor((y - top) / row)), 0, int(n) - 1);
        table_->selectSectionIndexTitleAtIndex(index);
    }

    TableView* table_;
};

// ---- Section index -----------------------------------------------------------------------

float TableView::indexInset() const {
    // Width is reserved for the index only while the index view exists. Visible cells get it as
    // their index title inset.
    return sectionIndex_ ? kSectionIndexWidth : 0;
}

void TableView::reloadSectionIndexTitles() {
    // Reloads data first, so the row count checked against indexMinimumRows_ is current.
    ensureData();
    updateSectionIndex();
    setNeedsLayout();
}

void TableView::updateSectionIndex() {
    indexTitles_.clear();
    if (auto ds = dataSource_.lock()) {
        auto titles =
            ds->sectionIndexTitlesForTableView(*this).value_or(std::vector<std::string>{});
        std::size_t rows = 0;
        for (const auto& sec : sections_)
            rows += sec.rowTops.size();
        // Titles are kept only when the total rows across all sections reaches indexMinimumRows_.
        // Otherwise the index is removed below, just as when the data source returns none.
        if (int(rows) >= indexMinimumRows_) indexTitles_ = std::move(titles);
    }
    if (indexTitles_.empty()) {
        if (sectionIndex_) {
            // Detached before removal so the view cannot reach the table afterwards.
            static_cast<SectionIndex*>(sectionIndex_.get())->detach();
            sectionIndex_->removeFromSuperview();
            sectionIndex_ = nullptr;
        }
    } else {
        // Made once and reused across updates. Only its colours are refreshed each time.
        if (!sectionIndex_) {
            auto index = std::make_shared<SectionIndex>(this);
            sectionIndex_ = index;
            addSubview(index);
        }
        static_cast<SectionIndex*>(sectionIndex_.get())->updateColors();
    }
    // Every visible cell gets the new inset, so content clears the index or takes back the width
    // when the index goes.
    for (auto& [path, cell] : visible_)
        cell->setIndexTitleInset(indexInset());
}

void TableView::setSectionIndexColor(std::optional<gfx::Color> color) {
    // Only stored. The index reads it, falling back to its tint colour, the next time it draws.
    indexColor_ = color;
}

void TableView::setSectionIndexBackgroundColor(std::optional<gfx::Color> color) {
    indexBackground_ = color;
    if (sectionIndex_) static_cast<SectionIndex*>(sectionIndex_.get())->updateColors();
}

void TableView::setSectionIndexTrackingBackgroundColor(std::optional<gfx::Color> color) {
    // Read when a finger next goes down on the index.
    indexTrackingBackground_ = color;
}

void TableView::selectSectionIndexTitleAtIndex(int index) {
    ensureData();
    if (index < 0 || index >= int(indexTitles_.size())) return;
    // By default the title's position is its section. The data source may remap it, and a section
    // out of range is ignored.
    int section = index;
    if (auto ds = dataSource_.lock())
        section = ds->tableView_sectionForSectionIndexTitle_atIndex(
                        *this, indexTitles_[std::size_t(index)], index)
                      .value_or(index);
    if (section < 0 || section >= int(sections_.size())) return;
    // Puts the section's top just under the top inset, clamped to the scroll range. For example,
    // top 600 with inset 64 gives y 536, or the maximum offset if that is smaller.
    float y = sections_[std::size_t(section)].top - contentInset().top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset_animated({contentOffset().x, y}, false);
}

// ---- Selection ---------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected, only the first in the set's iteration order is returned.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

// The single place where the selection set and a visible cell's selected state change together.
// Rows without a visible cell only change in the set.
void TableView::setCellSelected(const IndexPath& path, bool selected) {
    if (selected)
        selected_.insert(path);
    else
        selected_.erase(path);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(selected);
}

void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path,
                                                             bool animated,
                                                             TableViewScrollPosition position) {
    ensureData();
    // Nullopt or an invalid path clears the whole selection. The copy is needed because
    // setCellSelected erases from selected_ while the loop runs. Selection by code sends no
    // delegate calls.
    if (!path || !validPath(*path)) {
        auto all = selected_;
        for (const auto& p : all)
            setCellSelected(p, false);
        return;
    }
    if (!allowsMultipleSelection_) {
        auto others = selected_;
        for (const auto& p : others)
            if (p != *path) setCellSelected(p, false);
    }
    setCellSelected(*path, true);
    // Scrolls only when a position other than None is asked for.
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath_atScrollPosition_animated(*path, position, animated);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& path, bool) {
    // Sends no delegate calls and does not check the path.
    setCellSelected(path, false);
}

void TableView::userSelect(const IndexPath& path) {
    // Holds the table alive while delegate callbacks run, in case one drops the last other
    // reference.
    auto keep = weak_from_this().lock();
    auto d = tableDelegate_.lock();
    // With multiple selection, tapping a selected row toggles it off. The delegate may redirect
    // the deselection or cancel it with nullopt.
    if (allowsMultipleSelection_ && selected_.count(path)) {
        auto target = d ? d->tableView_willDeselectRowAtIndexPath(*this, path) : path;
        if (!target || !validPath(*target)) return;
        setCellSelected(*target, false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    auto target = d ? d->tableView_willSelectRowAtIndexPath(*this, path) : path;
    if (!target || !validPath(*target)) return;
    if (!allowsMultipleSelection_) {
        auto others = selected_;
        for (const auto& p : others) {
            if (p == *target) continue;
            // A nullopt from the delegate keeps that row selected alongside the new one.
            auto off = d ? d->tableView_willDeselectRowAtIndexPath(*this, p) : p;
            if (!off) continue;
            setCellSelected(*off, false);
            if (d) d->tableView_didDeselectRowAtIndexPath(*this, *off);
        }
    }
    // The new row is selected and didSelect sent only after the others have been deselected.
    setCellSelected(*target, true);
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

// ---- Touches -----------------------------------------------------------------------------

std::optional<IndexPath> TableView::rowForTouch(const TouchSet& touches) {
    // Only the first touch counts. A point on a row with no visible cell counts as no row.
    if (touches.empty()) return std::nullopt;
    gfx::Point p = touches.front()->locationInView(this);
    auto path = indexPathForRowAtPoint(p);
    if (!path || !visible_.count(*path)) return std::nullopt;
    return path;
}

void TableView::clearPendingHighlight() {
    if (!pendingTouch_) return;
    IndexPath path = *pendingTouch_;
    // Cleared before the cell and delegate are told, so a reentrant call finds no pending touch.
    pendingTouch_.reset();
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setHighlighted(false);
    if (auto d = tableDelegate_.lock()) d->tableView_didUnhighlightRowAtIndexPath(*this, path);
}

// Returns whether any button was hidden, so touchesBegan can swallow that touch. didEndEditing is
// sent only outside editing mode, matching willBegin from a swipe.
bool TableView::hideDeleteConfirmations() {
    bool any = false;
    for (auto& [path, cell] : visible_) {
        if (!cell->showingDeleteConfirmation()) continue;
        cell->hideDeleteConfirmation();
        any = true;
        if (!editing_)
            if (auto d = tableDelegate_.lock())
                d->tableView_didEndEditingRowAtIndexPath(*this, path);
    }
    return any;
}

void TableView::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    clearPendingHighlight();
    // A touch elsewhere while a delete button shows only puts the button away.
    if (hideDeleteConfirmations()) return;
    // Which permission applies depends on editing mode. A touch while the table is decelerating
    // highlights nothing.
    bool allowed = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
    if (!allowed || isDecelerating()) return;
    auto path = rowForTouch(touches);
    if (!path) return;
    auto d = tableDelegate_.lock();
    // A nullopt answer counts as allowing the highlight.
    if (d && !d->tableView_shouldHighlightRowAtIndexPath(*this, *path).value_or(true)) return;
    pendingTouch_ = path;
    touchStart_ = touches.front()->locationInWindow();
    // The cell is present because rowForTouch accepted only paths in visible_.
    visible_[*path]->setHighlighted(true);
    if (d) d->tableView_didHighlightRowAtIndexPath(*this, *path);
}

void TableView::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    if (!pendingTouch_ || touches.empty()) return;
    gfx::Point p = touches.front()->locationInWindow();
    // Moving more than 10 points in window coordinates drops the highlight, so the lift selects
    // nothing. A move of (6, 8) is exactly 10 and keeps it, while (7, 8) is about 10.6 and drops
    // it.
    if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) > 10) clearPendingHighlight();
}

void TableView::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
    if (!pendingTouch_) return;
    // Copied first because clearPendingHighlight resets pendingTouch_. A row is selected only if
    // the finger lifts on the row it went down on.
    IndexPath path = *pendingTouch_;
    auto keep = weak_from_this().lock();
    clearPendingHighlight();
    if (rowForTouch(touches) != path) return;
    userSelect(path);
}

void TableView::touchesCancelled_withEvent(const TouchSet&, const Event*) {
    // A cancelled touch only drops the highlight and never selects.
    clearPendingHighlight();
}

// ---- Editing -----------------------------------------------------------------------------

void TableView::updateCellEditing(TableViewCell& cell, const IndexPath& path) {
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    // Without a data source no row is editable. A data source that gives no answer makes the row
    // editable.
    bool canEdit = ds ? ds->tableView_canEditRowAtIndexPath(*this, path).value_or(true) : false;
    auto style = TableViewCellEditingStyle::Delete;
    if (d) style = d->tableView_editingStyleForRowAtIndexPath(*this, path).value_or(style);
    if (!canEdit) style = TableViewCellEditingStyle::None;
    // A cell already editing with another style leaves editing first. The last line then puts it
    // back with the new style, if it still applies.
    if (cell.isEditing() && cell.editingStyle() != style) cell.setEditing(false);
    cell.setEditingStyle(style);
    cell.setEditing(editing_ && canEdit);
}

void TableView::setEditing_animated(bool editing, bool) {
    // A call with the current state does nothing. Otherwise swipe delete buttons are hidden first,
    // then every visible cell is re-evaluated under the new mode.
    if (editing == editing_) return;
    hideDeleteConfirmations();
    editing_ = editing;
    ensureData();
    for (auto& [path, cell] : visible_)
        updateCellEditing(*cell, path);
}

bool TableView::showDeleteConfirmationForRowAtIndexPath(const IndexPath& path) {
    // Swipe-to-delete works only outside editing mode. It needs a cell for the path, a data source
    // that allows editing, and the Delete style. Any other open delete button is hidden first, so
    // at most one is shown.
    if (editing_) return false;
    auto cell = cellForRowAtIndexPath(path);
    if (!cell) return false;
    auto ds = dataSource_.lock();
    if (!ds || !ds->tableView_canEditRowAtIndexPath(*this, path).value_or(true)) return false;
    auto d = tableDelegate_.lock();
    auto style = TableViewCellEditingStyle::Delete;
    if (d) style = d->tableView_editingStyleForRowAtIndexPath(*this, path).value_or(style);
    if (style != TableViewCellEditingStyle::Delete) return false;
    hideDeleteConfirmations();
    if (d) d->tableView_willBeginEditingRowAtIndexPath(*this, path);
    cell->setEditingStyle(style);
    cell->showDeleteConfirmation(deleteConfirmationTitle(*cell));
    return true;
}

std::string TableView::deleteConfirmationTitle(TableViewCell& cell) {
    auto path = indexPathForCell(&cell);
    auto d = tableDelegate_.lock();
    // Falls back to "Delete" when the cell is no longer in the table, there is no delegate, or the
    // delegate gives no answer.
    if (!path || !d) return "Delete";
    return d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path)
        .value_or("Delete");
}

void TableView::commitEditing(TableViewCell& cell, TableViewCellEditingStyle style) {
    // The path is looked up at commit time, so a cell that left the table commits nothing. The
    // table is held alive while the data source, which may remove rows, responds.
    auto keep = weak_from_this().lock();
    auto path = indexPathForCell(&cell);
    if (!path) return;
    if (auto ds = dataSource_.lock())
        ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, style, *path);
    if (!editing_)
        if (auto d = tableDelegate_.lock()) d->tableView_didEndEditingRowAtIndexPath(*this, *path);
}

void TableView::accessoryTapped(TableViewCell& cell) {
    // A cell that no longer maps to a row reports nothing.
    auto path = indexPathForCell(&cell);
    if (!path) return;
    if (auto d = tableDelegate_.lock())
        d->tableView_accessoryButtonTappedForRowWithIndexPath(*this, *path);
}

}  // namespace ui
