#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/index_path.h"
#include "ui/scroll_view.h"
#include "ui/table_view_cell.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"

namespace ui {

class TableView;

// Numbered as on the phone platform.
enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };

// Rows in sections from a data source, laid out top to bottom (table header view, then per
// section its header, rows and footer, then the table footer view). Only the rows the
// offset makes visible are asked for; a row that scrolls off gives its cell back to a reuse
// pool by identifier, and dequeueReusableCellWithIdentifier hands that same object out again
// with the content it had. Heights are asked for every row on a reload. In the plain style a
// section's header stays pinned at the top while its rows scroll under it. The visible cells
// are brought up to date at layout and whenever they are asked for.
class TableView : public ScrollView {
  public:
    static constexpr float kDefaultRowHeight = 44;
    static constexpr float kSectionIndexWidth = 15;

    TableView();
    explicit TableView(const gfx::Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    const std::weak_ptr<TableViewDataSource>& dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    const std::weak_ptr<TableViewDelegate>& delegate() const { return tableDelegate_; }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height);
    float sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(float height);
    float sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(float height);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const gfx::Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color);
    const std::optional<gfx::EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<gfx::EdgeInsets> inset);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // The section index down the right edge.
    const std::optional<gfx::Color>& sectionIndexColor() const { return indexColor_; }
    void setSectionIndexColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& sectionIndexBackgroundColor() const {
        return indexBackground_;
    }
    void setSectionIndexBackgroundColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& sectionIndexTrackingBackgroundColor() const {
        return indexTrackingBackground_;
    }
    void setSectionIndexTrackingBackgroundColor(std::optional<gfx::Color> color);
    int sectionIndexMinimumDisplayRowCount() const { return indexMinimumRows_; }
    void setSectionIndexMinimumDisplayRowCount(int rows) { indexMinimumRows_ = rows; }
    // The titles shown now (empty without an index).
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
    // What a finger on the index title does: scrolls that title's section to the top.
    void selectSectionIndexTitleAtIndex(int index);
    void reloadSectionIndexTitles();

    // Data.
    void reloadData();
    void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void reloadSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    // The data source has already changed; visible cells keep their objects and move.
    void insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void insertSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    void deleteSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    // Changes between the two are applied together at the end (heights are asked again).
    void beginUpdates();
    void endUpdates();
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Reuse.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    template <class Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier) {
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCellWithIdentifier(identifier));
    }
    // A maker for an identifier: dequeueReusableCellWithIdentifier_forIndexPath then never
    // gives nullptr.
    void registerCellFactory(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> factory);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier_forIndexPath(
        const std::string& identifier, const IndexPath& path);
    // Cells waiting in the pool for an identifier.
    std::size_t reusableCellCount(const std::string& identifier) const;

    // Geometry (content coordinates).
    gfx::Rect rectForSection(int section);
    gfx::Rect rectForHeaderInSection(int section);
    gfx::Rect rectForFooterInSection(int section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& path);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const gfx::Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);

    // Visible rows (brought up to date first). cellForRowAtIndexPath gives nullptr for a row
    // that is not visible.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path,
                                                          TableViewScrollPosition position,
                                                          bool animated);
    void scrollToNearestSelectedRowAtScrollPosition_animated(TableViewScrollPosition position,
                                                             bool animated);

    // Selection. Calls from code do not tell the delegate.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path,
                                                      bool animated,
                                                      TableViewScrollPosition position);
    void deselectRowAtIndexPath_animated(const IndexPath& path, bool animated);

    // Editing: each editable row shows its editing control; a delete goes through a
    // confirmation button to the data source's commit.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing_animated(editing, false); }
    virtual void setEditing_animated(bool editing, bool animated);
    // What a swipe across a row does outside editing mode: shows its delete button. False
    // when the row cannot be deleted.
    bool showDeleteConfirmationForRowAtIndexPath(const IndexPath& path);

    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override;

  protected:
    void layoutSubviews() override;
    void contentOffsetDidChange(gfx::Point oldOffset) override;

  private:
    friend class TableViewCell;
    class SectionIndex;
    friend class SectionIndex;

    struct Section {
        float top = 0;
        float headerHeight = 0;
        float footerHeight = 0;
        std::vector<float> rowTops;  // from the table's top
        std::vector<float> rowHeights;
        float bottom = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
    };
    struct SupplementaryView {
        std::shared_ptr<View> view;
        bool fromDelegate = false;
    };

    void setUpTable();
    void ensureData();
    void rebuildGeometry();
    void updateVisibleCells();
    void layoutSupplementaryViews(const gfx::Rect& visible);
    void layoutFixedViews();
    void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell);
    void configureCell(TableViewCell& cell, const IndexPath& path);
    std::shared_ptr<View> makeSupplementaryView(int section, bool header, bool* fromDelegate);
    float headerHeightFor(int section, const std::optional<std::string>& title);
    float footerHeightFor(int section, const std::optional<std::string>& title);
    bool validPath(const IndexPath& path) const;
    // Moves visible cells and the selection after rows or sections came or went; a path
    // mapped to nullopt loses its cell.
    void remap(const std::function<std::optional<IndexPath>(const IndexPath&)>& map);
    void afterStructureChange();
    float indexInset() const;
    void updateSectionIndex();

    // Touch selection.
    std::optional<IndexPath> rowForTouch(const TouchSet& touches);
    void userSelect(const IndexPath& path);
    void clearPendingHighlight();
    void setCellSelected(const IndexPath& path, bool selected);
    void updateCellEditing(TableViewCell& cell, const IndexPath& path);
    bool hideDeleteConfirmations();

    // Called by cells.
    void accessoryTapped(TableViewCell& cell);
    void commitEditing(TableViewCell& cell, TableViewCellEditingStyle style);
    std::string deleteConfirmationTitle(TableViewCell& cell);

    TableViewStyle style_ = TableViewStyle::Plain;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    float rowHeight_ = kDefaultRowHeight;
    float sectionHeaderHeight_ = 22;
    float sectionFooterHeight_ = 22;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_;
    std::optional<gfx::EdgeInsets> separatorInset_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::optional<gfx::Color> indexColor_;
    std::optional<gfx::Color> indexBackground_;
    std::optional<gfx::Color> indexTrackingBackground_;
    int indexMinimumRows_ = 0;
    std::vector<std::string> indexTitles_;
    std::shared_ptr<View> sectionIndex_;  // a SectionIndex

    bool loaded_ = false;
    bool needsReload_ = true;
    bool needsGeometry_ = false;
    int updateDepth_ = 0;
    bool updating_ = false;
    std::vector<Section> sections_;
    float contentHeight_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, SupplementaryView> headers_;
    std::map<int, SupplementaryView> footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;

    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    std::optional<IndexPath> pendingTouch_;
    gfx::Point touchStart_;
};

}  // namespace ui
