/*
 * Optional hooks the table asks about row, header and footer heights, header and footer views,
 * display, highlighting, selection and editing. A nullopt, nullptr or empty default tells the
 * table to use its own behaviour. In the selection and editing code these defaults mean:
 * highlighting is allowed, the editing style is Delete, and the delete button reads "Delete". The
 * two will-select hooks return the path they are given, so selection goes ahead unchanged.
 * Deriving virtually from ScrollViewDelegate lets one object serve as both the table's delegate
 * and its scroll view's delegate.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/index_path.h"
#include "ui/scroll_view.h"
#include "ui/table_view_cell.h"

namespace ui {

class TableView;

// Heights, header and footer views, display, selection and editing. Also the table's scroll
// view delegate.
class TableViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual std::optional<float> tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<float> tableView_heightForHeaderInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::optional<float> tableView_heightForFooterInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView&, int) {
        return nullptr;
    }
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView&, TableViewCell&,
                                                             const IndexPath&) {}
    virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(TableView&, TableViewCell&,
                                                                  const IndexPath&) {}
    // The table treats nullopt as true, so every row highlights on touch unless this answers
    // false.
    virtual std::optional<bool> tableView_shouldHighlightRowAtIndexPath(TableView&,
                                                                        const IndexPath&) {
        return std::nullopt;
    }
    virtual void tableView_didHighlightRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableView_didUnhighlightRowAtIndexPath(TableView&, const IndexPath&) {}
    // The row to select instead (the same one by default); nullopt selects nothing.
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&,
                                                                        const IndexPath& path) {
        // The table selects whatever path comes back. Nullopt or a path outside the table selects
        // nothing and skips didSelect.
        return path;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    // Also asked for each other selected row when single selection moves on. There a nullopt
    // leaves that row selected, and only that row is skipped.
    virtual std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView&,
                                                                          const IndexPath& path) {
        return path;
    }
    virtual void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // Only reported while the cell still maps to an index path in the table.
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    // Nullopt means Delete. Rows the data source says cannot be edited get None whatever this
    // returns, and a swipe only shows the delete button when the style is Delete.
    virtual std::optional<TableViewCellEditingStyle> tableView_editingStyleForRowAtIndexPath(
        TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // Nullopt, or a cell no longer in the table, gives the title "Delete".
    virtual std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // Sent only when a swipe shows a delete button outside editing mode, just before the button
    // appears.
    virtual void tableView_willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    // Sent for swipe-started edits only, when the button is hidden or the edit is committed while
    // the table is not in editing mode.
    virtual void tableView_didEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<int> tableView_indentationLevelForRowAtIndexPath(TableView&,
                                                                           const IndexPath&) {
        return std::nullopt;
    }
};

}  // namespace ui
