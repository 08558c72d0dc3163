/*
 * Lays out a vertically scrolling table of sections and rows from a data source and delegate held
 * by weak pointers. Changes set needsReload_ or needsGeometry_ and request layout; ensureData then
 * rebuilds the per-section offsets, and updateVisibleCells asks the data source for cells of rows
 * inside the bounds, recycles cells that leave into per-identifier pools, and places header,
 * footer, background and index views. Row and section insertions and deletions rekey visible cells
 * and selections, not reload them, and beginUpdates/endUpdates defer the refresh until the
 * outermost end.
 */
#include "ui/table_view.h"

#include <algorithm>

#include "fnd/thread_check.h"
#include "ui/label.h"

namespace ui {

namespace {

// The header or footer made for a section title.
class TitleHeaderView : public View {
  public:
    // Plain tables give titles an opaque bar with bold text; grouped tables draw grey text on a
    // clear background, footers one point smaller than headers.
    TitleHeaderView(const std::string& title, TableViewStyle style, bool header) : style_(style) {
        label_ = std::make_shared<Label>();
        label_->setText(title);
        label_->setBackgroundColor(gfx::Color::clearColor());
        if (style == TableViewStyle::Plain) {
            setBackgroundColor(gfx::Color::rgb255(247, 247, 247));
            label_->setFont(gfx::Font::boldSystemFont(14));
            label_->setTextColor(gfx::Color::white(0.2f));
        } else {
            setBackgroundColor(gfx::Color::clearColor());
            label_->setFont(gfx::Font::systemFont(header ? 14 : 13));
            label_->setTextColor(gfx::Color::rgb255(109, 109, 114));
        }
        addSubview(label_);
    }

  protected:
    void layoutSubviews() override {
        gfx::Rect b = bounds();
        if (style_ == TableViewStyle::Plain) {
            label_->setFrame({15, 0, std::max(0.0f, b.width() - 30), b.height()});
        } else {
            // Grouped titles sit at their natural height 6 points above the bottom edge, so extra
            // height lands above the text; both styles inset the label 15 points on each side and
            // never let the width go negative.
            float h = label_->sizeThatFits({0, 0}).height;
            label_->setFrame(
                {15, std::max(0.0f, b.height() - h - 6), std::max(0.0f, b.width() - 30), h});
        }
    }

  private:
    TableViewStyle style_;
    std::shared_ptr<Label> label_;
};

}  // namespace

TableView::TableView() : ScrollView() {
    setUpTable();
}

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style) {
    setUpTable();
}

TableView::~TableView() = default;

void TableView::setUpTable() {
    // Grouped tables start with 10-point section header and footer heights; plain tables keep the
    // heights the members start with.
    setAlwaysBounceVertical(true);
    separatorColor_ = gfx::Color::rgb255(200, 199, 204);
    if (style_ == TableViewStyle::Grouped) {
        setBackgroundColor(gfx::Color::rgb255(239, 239, 244));
        sectionHeaderHeight_ = 10;
        sectionFooterHeight_ = 10;
    } else {
        setBackgroundColor(gfx::Color::whiteColor());
    }
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    // The table delegate is also passed on as the scroll view's delegate; an expired pointer
    // clears it.
    if (auto strong = delegate.lock()) scroll = std::shared_ptr<ScrollViewDelegate>(strong);
    ScrollView::setDelegate(std::move(scroll));
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setRowHeight(float height) {
    rowHeight_ = height;
    needsGeometry_ = true;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(float height) {
    sectionHeaderHeight_ = height;
    needsGeometry_ = true;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(float height) {
    sectionFooterHeight_ = height;
    needsGeometry_ = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Visible cells are updated in place; cells configured later pick up the same values in
    // configureCell.
    for (auto& [path, cell] : visible_)
        cell->configureSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorColor(const gfx::Color& color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visible_)
        cell->configureSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorInset(std::optional<gfx::EdgeInsets> inset) {
    separatorInset_ = inset;
    // Clearing the inset leaves visible cells with the inset they already have; only cells
    // configured later stop getting one.
    if (!inset) return;
    for (auto& [path, cell] : visible_)
        cell->setSeparatorInset(*inset);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps the background behind every cell and supplementary view.
    if (backgroundView_) insertSubview_atIndex(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header's height shifts every section down, so offsets must be rebuilt.
    needsGeometry_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    needsGeometry_ = true;
    setNeedsLayout();
}

// ---- Data --------------------------------------------------------------------------------

void TableView::reloadData() {
    FND_ASSERT_MAIN_THREAD();
    // Only marks the table; the reload happens at the next layout or at the first query that calls
    // ensureData.
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::ensureData() {
    // Does nothing while updateVisibleCells is running, so the offsets stay fixed for that pass.
    if (updating_) return;
    if (needsReload_) {
        needsReload_ = false;
        loaded_ = true;
        // A full reload recycles every visible cell and drops headers, footers, the selection and
        // any pending touch before offsets are rebuilt from scratch.
        auto visible = std::move(visible_);
        visible_.clear();
        for (auto& [path, cell] : visible)
            recycle(path, cell);
        for (auto& [s, h] : headers_)
            h.view->removeFromSuperview();
        for (auto& [s, f] : footers_)
            f.view->removeFromSuperview();
        headers_.clear();
        footers_.clear();
        selected_.clear();
        pendingTouch_.reset();
        rebuildGeometry();
        updateSectionIndex();
    } else if (needsGeometry_) {
        rebuildGeometry();
    }
}

float TableView::headerHeightFor(int section, const std::optional<std::string>& title) {
    if (auto d = tableDelegate_.lock())
        if (auto h = d->tableView_heightForHeaderInSection(*this, section))
            return std::max(0.0f, *h);
    // With a title, grouped sections add 28 to the base, so a 10-point header with a title is 38
    // tall; plain sections get a header only when titled. A height from the delegate wins and is
    // clamped at zero.
    if (style_ == TableViewStyle::Grouped)
        return title ? sectionHeaderHeight_ + 28 : sectionHeaderHeight_;
    return title ? sectionHeaderHeight_ : 0;
}

float TableView::footerHeightFor(int section, const std::optional<std::string>& title) {
    if (auto d = tableDelegate_.lock())
        if (auto h = d->tableView_heightForFooterInSection(*this, section))
            return std::max(0.0f, *h);
    if (style_ == TableViewStyle::Grouped)
        return title ? sectionFooterHeight_ + 28 : sectionFooterHeight_;
    return title ? sectionFooterHeight_ : 0;
}

void TableView::rebuildGeometry() {
    needsGeometry_ = false;
    // Holds a strong reference to the table while the data source and delegate callbacks run.
    auto keep = weak_from_this().lock();
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    // No data source means no sections; a data source that gives no section count means one
    // section, and negative counts become zero.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this).value_or(1)) : 0;
    std::vector<Section> sections(static_cast<std::size_t>(count));
    // Offsets start below the table header view: each section stores its top, then its header, row
    // tops and heights, and footer are stacked, and its bottom is where the next section starts.
    float y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (int s = 0; s < count; ++s) {
        Section& sec = sections[std::size_t(s)];
        sec.top = y;
        sec.headerTitle = ds->tableView_titleForHeaderInSection(*this, s);
        sec.footerTitle = ds->tableView_titleForFooterInSection(*this, s);
        sec.headerHeight = headerHeightFor(s, sec.headerTitle);
        y += sec.headerHeight;
        int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, s));
        sec.rowTops.reserve(std::size_t(rows));
        sec.rowHeights.reserve(std::size_t(rows));
        for (int r = 0; r < rows; ++r) {
            float h = rowHeight_;
            if (d) h = d->tableView_heightForRowAtIndexPath(*this, {s, r}).value_or(rowHeight_);
            // Negative row heights are clamped to zero; such rows are never returned by
            // indexPathsForRowsInRect.
            h = std::max(0.0f, h);
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(h);
            y += h;
        }
        sec.footerHeight = footerHeightFor(s, sec.footerTitle);
        y += sec.footerHeight;
        sec.bottom = y;
    }
    sections_ = std::move(sections);
    if (tableFooterView_) y += tableFooterView_->frame().height();
    contentHeight_ = y;
    // Content width follows the bounds; updateVisibleCells resets it when the bounds width
    // changes.
    setContentSize({bounds().width(), contentHeight_});
    // Rows that no longer exist lose their cells and their selection.
    std::vector<IndexPath> gone;
    for (auto& [path, cell] : visible_)
        if (!validPath(path)) gone.push_back(path);
    for (const auto& path : gone) {
        auto cell = visible_[path];
        visible_.erase(path);
        recycle(path, cell);
    }
    std::erase_if(selected_, [&](const IndexPath& p) { return !validPath(p); });
}

bool TableView::validPath(const IndexPath& path) const {
    if (path.section < 0 || path.section >= int(sections_.size()) || path.row < 0) return false;
    // A path is valid only when both its section and its row fall within the rebuilt offsets.
    return path.row < int(sections_[std::size_t(path.section)].rowTops.size());
}

int TableView::numberOfSections() {
    ensureData();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureData();
    if (section < 0 || section >= int(sections_.size())) return 0;
    return int(sections_[std::size_t(section)].rowTops.size());
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    for (const auto& path : paths) {
        // Only rows on screen hold cells to drop; afterStructureChange then refills them from the
        // data source.
        auto it = visible_.find(path);
        if (it == visible_.end()) continue;
        auto cell = it->second;
        visible_.erase(it);
        recycle(path, cell);
    }
    afterStructureChange();
}

void TableView::reloadSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    for (int s : sections) {
        std::vector<IndexPath> paths;
        for (auto& [path, cell] : visible_)
            if (path.section == s) paths.push_back(path);
        for (const auto& path : paths) {
            auto cell = visible_[path];
            visible_.erase(path);
            recycle(path, cell);
        }
        // The section's header and footer views are dropped too, so they are rebuilt from fresh
        // titles.
        for (auto* views : {&headers_, &footers_}) {
            auto it = views->find(s);
            if (it == views->end()) continue;
            it->second.view->removeFromSuperview();
            views->erase(it);
        }
    }
    afterStructureChange();
}

void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    remap([&](const IndexPath& p) -> std::optional<IndexPath> {
        // Sorted insertions each push later rows down, compared against the already-shifted row:
        // inserting rows 1 and 3 moves a visible row 3 to 4 after the first and to 5 after the
        // second.
        IndexPath q = p;
        for (const auto& inserted : sorted)
            if (inserted.section == q.section && inserted.row <= q.row) ++q.row;
        return q;
    });
    afterStructureChange();
}

void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    remap([&](const IndexPath& p) -> std::optional<IndexPath> {
        int shift = 0;
        for (const auto& deleted : sorted) {
            if (deleted.section != p.section) continue;
            // A deleted row loses its cell; each deleted row above it moves it up one, so deleting
            // rows 1 and 3 sends row 5 to 3.
            if (deleted.row == p.row) return std::nullopt;
            if (deleted.row < p.row) ++shift;
        }
        return IndexPath{p.section, p.row - shift};
    });
    afterStructureChange();
}

void TableView::insertSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    auto sorted = sections;
    std::sort(sorted.begin(), sorted.end());
    remap([&](const IndexPath& p) -> std::optional<IndexPath> {
        // Works like row insertion, one section at a time: inserting sections 0 and 2 moves
        // section 1 to 2 and then to 3.
        IndexPath q = p;
        for (int s : sorted)
            if (s <= q.section) ++q.section;
        return q;
    });
    afterStructureChange();
}

void TableView::deleteSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation) {
    FND_ASSERT_MAIN_THREAD();
    remap([&](const IndexPath& p) -> std::optional<IndexPath> {
        int shift = 0;
        // Deleted sections are compared against the unshifted section, so their order does not
        // matter: deleting 0 and 2 sends section 3 to 1.
        for (int s : sections) {
            if (s == p.section) return std::nullopt;
            if (s < p.section) ++shift;
        }
        return IndexPath{p.section - shift, p.row};
    });
    afterStructureChange();
}

void TableView::remap(const std::function<std::optional<IndexPath>(const IndexPath&)>& map) {
    // Runs any pending reload or rebuild before the keys are moved.
    ensureData();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    auto visible = std::move(visible_);
    visible_.clear();
    for (auto& [path, cell] : visible) {
        // Cells whose row maps to nothing are recycled; the rest are rekeyed and keep their
        // content, since updateVisibleCells only reframes cells it already has.
        if (auto to = map(path))
            moved[*to] = cell;
        else
            recycle(path, cell);
    }
    visible_ = std::move(moved);
    std::set<IndexPath> selected;
    for (const auto& path : selected_)
        if (auto to = map(path)) selected.insert(*to);
    selected_ = std::move(selected);
    // Headers and footers are keyed by section, so all of them are dropped and rebuilt at the next
    // layout.
    for (auto& [s, h] : headers_)
        h.view->removeFromSuperview();
    for (auto& [s, f] : footers_)
        f.view->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    pendingTouch_.reset();
}

void TableView::afterStructureChange() {
    needsGeometry_ = true;
    // Inside beginUpdates/endUpdates the refresh waits until the outermost endUpdates.
    if (updateDepth_ == 0) updateVisibleCells();
}

void TableView::beginUpdates() {
    FND_ASSERT_MAIN_THREAD();
    ++updateDepth_;
}

void TableView::endUpdates() {
    FND_ASSERT_MAIN_THREAD();
    // Unbalanced endUpdates calls are ignored; only the call that brings the depth back to zero
    // refreshes.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    needsGeometry_ = true;
    updateVisibleCells();
}

// ---- Reuse -------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    // Takes the most recently pooled cell for the identifier and lets it reset before reuse; null
    // when the pool is empty or the identifier unknown.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCellFactory(const std::string& identifier,
                                    std::function<std::shared_ptr<TableViewCell>()> factory) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier_forIndexPath(
    const std::string& identifier, const IndexPath&) {
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    std::shared_ptr<TableViewCell> cell;
    // Falls back from the pool to a registered factory, then to a default-style cell; the
    // identifier is stamped on cells that lack one so that recycle can pool them later.
    if (auto it = factories_.find(identifier); it != factories_.end() && it->second)
        cell = it->second();
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, identifier);
    if (cell->reuseIdentifier_.empty()) cell->reuseIdentifier_ = identifier;
    return cell;
}

std::size_t TableView::reusableCellCount(const std::string& identifier) const {
    auto it = pool_.find(identifier);
    return it == pool_.end() ? 0 : it->second.size();
}

void TableView::recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell) {
    if (!cell) return;
    cell->removeFromSuperview();
    if (auto d = tableDelegate_.lock())
        d->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, path);
    // Cells without a reuse identifier are detached but not pooled.
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

// ---- Geometry ----------------------------------------------------------------------------

gfx::Rect TableView::rectForSection(int section) {
    ensureData();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(section)];
    // Spans from the section top to its bottom, header and footer included, across the full bounds
    // width.
    return {0, sec.top, bounds().width(), sec.bottom - sec.top};
}

gfx::Rect TableView::rectForHeaderInSection(int section) {
    ensureData();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(section)];
    return {0, sec.top, bounds().width(), sec.headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(int section) {
    ensureData();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(section)];
    return {0, sec.bottom - sec.footerHeight, bounds().width(), sec.footerHeight};
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
    ensureData();
    if (!validPath(path)) return {};
    const Section& sec = sections_[std::size_t(path.section)];
    return {0, sec.rowTops[std::size_t(path.row)], bounds().width(),
            sec.rowHeights[std::size_t(path.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    ensureData();
    // Finds the last section starting at or above the point, then the last row starting at or
    // above it; points in a header, footer or past a row's height give no path. Example: row tops
    // 0, 44, 88 with heights 44 put y 50 in row 1.
    auto sec = std::upper_bound(sections_.begin(), sections_.end(), point.y,
                                [](float y, const Section& s) { return y < s.top; });
    if (sec == sections_.begin()) return std::nullopt;
    --sec;
    if (point.y >= sec->bottom || sec->rowTops.empty()) return std::nullopt;
    auto row = std::upper_bound(sec->rowTops.begin(), sec->rowTops.end(), point.y);
    if (row == sec->rowTops.begin()) return std::nullopt;
    --row;
    std::size_t r = std::size_t(row - sec->rowTops.begin());
    if (point.y >= *row + sec->rowHeights[r]) return std::nullopt;
    return IndexPath{int(sec - sections_.begin()), int(r)};
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const gfx::Rect& rect) {
    ensureData();
    std::vector<IndexPath> out;
    float top = rect.minY();
    float bottom = rect.maxY();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        if (sec.bottom <= top) continue;
        if (sec.top >= bottom) break;
        // The first row whose bottom is below the top of the rectangle.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), top);
        // Steps back one from the first row starting below the top, since that earlier row may
        // still reach into the rectangle: with tops 0, 44, 88 and a top of 50, the search starts
        // at row 1.
        std::size_t r = it == sec.rowTops.begin() ? 0 : std::size_t(it - sec.rowTops.begin()) - 1;
        for (; r < sec.rowTops.size() && sec.rowTops[r] < bottom; ++r) {
            // Zero-height rows and rows ending at or above the top are skipped; the loop stops at
            // the first row starting at or below the bottom edge.
            if (sec.rowHeights[r] <= 0 || sec.rowTops[r] + sec.rowHeights[r] <= top) continue;
            out.push_back({int(s), int(r)});
        }
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
    // Lays out first, so the answer matches the cells that are on screen now.
    updateVisibleCells();
    for (auto& [path, c] : visible_)
        if (c.get() == cell) return path;
    return std::nullopt;
}

// ---- Visible cells -----------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
    updateVisibleCells();
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    updateVisibleCells();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [path, cell] : visible_)
        out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleCells();
    std::vector<IndexPath> out;
    for (auto& [path, cell] : visible_)
        out.push_back(path);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    updateVisibleCells();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.view;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    updateVisibleCells();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.view;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleCells();
}

void TableView::contentOffsetDidChange(gfx::Point oldOffset) {
    ScrollView::contentOffsetDidChange(oldOffset);
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& path) {
    cell.configureSeparator(separatorStyle_, separatorColor_);
    if (separatorInset_) cell.setSeparatorInset(*separatorInset_);
    cell.setIndexTitleInset(indexInset());
    if (auto d = tableDelegate_.lock())
        if (auto level = d->tableView_indentationLevelForRowAtIndexPath(*this, path))
            cell.setIndentationLevel(*level);
    // Selection comes from the table's set, so a reused cell does not keep the selection of an
    // earlier row.
    cell.setSelected(selected_.count(path) > 0);
    updateCellEditing(cell, path);
}

void TableView::updateVisibleCells() {
    if (updating_) return;
    auto keep = weak_from_this().lock();
    ensureData();
    updating_ = true;
    // Keeps the content width equal to the bounds width, for example after a resize.
    if (contentSize().width != bounds().width()) setContentSize({bounds().width(), contentHeight_});
    gfx::Rect visible = bounds();
    // The scroll view's bounds are the part of the content on screen, so this picks the rows to
    // show.
    auto needed = indexPathsForRowsInRect(visible);
    std::set<IndexPath> wanted(needed.begin(), needed.end());
    std::vector<IndexPath> leaving;
    for (auto& [path, cell] : visible_)
        if (!wanted.count(path)) leaving.push_back(path);
    for (const auto& path : leaving) {
        auto cell = visible_[path];
        visible_.erase(path);
        recycle(path, cell);
    }
    auto ds = dataSource_.lock();
    // New cells go just above the background view when it is a subview, below every other subview.
    std::size_t firstCellIndex =
        backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    for (const auto& path : needed) {
        gfx::Rect frame = rectForRowAtIndexPath(path);
        auto it = visible_.find(path);
        if (it != visible_.end()) {
            it->second->setFrame(frame);
            it->second->setIndexTitleInset(indexInset());
            continue;
        }
        // Without a data source the loop stops at the first row that needs a new cell.
        if (!ds) break;
        auto cell = ds->tableView_cellForRowAtIndexPath(*this, path);
        // A null cell leaves the row empty for this pass.
        if (!cell) continue;
        // A cell handed out twice moves to the row asking last.
        for (auto other = visible_.begin(); other != visible_.end(); ++other) {
            if (other->second == cell) {
                visible_.erase(other);
                break;
            }
        }
        cell->setFrame(frame);
        configureCell(*cell, path);
        if (auto d = tableDelegate_.lock())
            d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, path);
        insertSubview_atIndex(cell, firstCellIndex);
        visible_[path] = cell;
    }
    // Headers and footers are placed after the cells, and moving them to the front keeps them
    // above cells.
    layoutSupplementaryViews(visible);
    layoutFixedViews();
    updating_ = false;
}

std::shared_ptr<View> TableView::makeSupplementaryView(int section, bool header,
                                                       bool* fromDelegate) {
    *fromDelegate = false;
    if (auto d = tableDelegate_.lock()) {
        auto view = header ? d->tableView_viewForHeaderInSection(*this, section)
                           : d->tableView_viewForFooterInSection(*this, section);
        if (view) {
            *fromDelegate = true;
            return view;
        }
    }
    // Without a view from the delegate, a title gives a built-in title view and no title gives
    // nothing.
    const Section& sec = sections_[std::size_t(section)];
    const auto& title = header ? sec.headerTitle : sec.footerTitle;
    if (!title) return nullptr;
    return std::make_shared<TitleHeaderView>(*title, style_, header);
}

void TableView::layoutSupplementaryViews(const gfx::Rect& visible) {
    float width = bounds().width();
    float pinTop = visible.minY() + contentInset().top;
    for (int pass = 0; pass < 2; ++pass) {
        bool header = pass == 0;
        auto& views = header ? headers_ : footers_;
        std::map<int, SupplementaryView> kept;
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const Section& sec = sections_[s];
            float height = header ? sec.headerHeight : sec.footerHeight;
            if (height <= 0) continue;
            // Pinned headers never rise above the section top nor sink past where they would cover
            // the next section: for a section from 100 to 400 with a 28-point header, pinTop 250
            // gives 250 and pinTop 390 gives 372.
            float y = header ? sec.top : sec.bottom - sec.footerHeight;
            // A plain table keeps the header of the section at the top in view.
            if (header && style_ == TableViewStyle::Plain)
                y = std::max(sec.top, std::min(pinTop, sec.bottom - sec.headerHeight));
            gfx::Rect frame{0, y, width, height};
            if (!frame.intersects(visible)) continue;
            int key = int(s);
            SupplementaryView entry;
            // Views still on screen are reused and taken out of the old map; whatever remains in
            // it after the pass has left the screen and is removed.
            if (auto it = views.find(key); it != views.end()) {
                entry = it->second;
                views.erase(it);
            } else {
                entry.view = makeSupplementaryView(key, header, &entry.fromDelegate);
                if (!entry.view) continue;
            }
            entry.view->setFrame(frame);
            if (entry.view->superview().get() != this)
                addSubview(entry.view);
            else
                bringSubviewToFront(entry.view.get());
            kept[key] = entry;
        }
        for (auto& [s, entry] : views)
            entry.view->removeFromSuperview();
        views = std::move(kept);
    }
}

void TableView::layoutFixedViews() {
    gfx::Rect b = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(b);
        // Keeps the background at the back even when other subviews were inserted at index 0.
        if (subviews().empty() || subviews().front() != backgroundView_)
            insertSubview_atIndex(backgroundView_, 0);
    }
    if (tableHeaderView_) {
        gfx::Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, b.width(), f.height()});
    }
    if (tableFooterView_) {
        gfx::Rect f = tableFooterView_->frame();
        // The footer sits below the last section, or below the table header when there are no
        // sections.
        float y = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0)
                                    : sections_.back().bottom;
        tableFooterView_->setFrame({0, y, b.width(), f.height()});
    }
    if (sectionIndex_) {
        gfx::EdgeInsets inset = contentInset();
        // The section index runs down the right edge inside the top and bottom content insets and
        // is kept above everything else.
        sectionIndex_->setFrame({b.maxX() - kSectionIndexWidth, b.minY() + inset.top,
                                 kSectionIndexWidth,
                                 std::max(0.0f, b.height() - inset.top - inset.bottom)});
        bringSubviewToFront(sectionIndex_.get());
    }
}

// ---- Scrolling to rows -------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path,
                                                                 TableViewScrollPosition position,
                                                                 bool animated) {
    ensureData();
    if (!validPath(path)) return;
    gfx::Rect row = rectForRowAtIndexPath(path);
    gfx::Rect b = bounds();
    gfx::EdgeInsets inset = contentInset();
    float visibleHeight = b.height() - inset.top - inset.bottom;
    float y = b.y();
    // Each position places the row at the top, middle or bottom of the part inside the content
    // insets; None scrolls only when the row is partly hidden, and by the least amount. Example
    // for Middle: a row centred at 500, a visible height of 400 and a top inset of 0 give an
    // offset of 300.
    switch (position) {
        case TableViewScrollPosition::Top:
            y = row.minY() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            y = row.midY() - visibleHeight / 2 - inset.top;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.maxY() - visibleHeight - inset.top;
            break;
        case TableViewScrollPosition::None:
            if (row.minY() < b.y() + inset.top)
                y = row.minY() - inset.top;
            else if (row.maxY() > b.y() + inset.top + visibleHeight)
                y = row.maxY() - visibleHeight - inset.top;
            break;
    }
    float maxY = maximumContentOffset().y;
    // The offset is clamped into the scrollable range, so rows near either end may not reach the
    // asked position.
    y = std::clamp(y, minimumContentOffset().y, maxY);
    setContentOffset_animated({b.x(), y}, animated);
}

void TableView::scrollToNearestSelectedRowAtScrollPosition_animated(
    TableViewScrollPosition position, bool animated) {
    if (selected_.empty()) return;
    // Uses the smallest selected path, since the selection set is ordered.
    scrollToRowAtIndexPath_atScrollPosition_animated(*selected_.begin(), position, animated);
}

}  // namespace ui
