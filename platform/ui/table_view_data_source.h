#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/index_path.h"
#include "ui/table_view_cell.h"

namespace ui {

class TableView;

// Where the rows come from. The two row methods are required.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int tableView_numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                           const IndexPath&) = 0;
    // One section when not answered.
    virtual std::optional<int> numberOfSectionsInTableView(TableView&) { return std::nullopt; }
    virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableView_titleForFooterInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::optional<bool> tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<bool> tableView_canMoveRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // The titles of the index down the right edge; none shows no index.
    virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(TableView&) {
        return std::nullopt;
    }
    // The section an index title jumps to (the title's position when not answered).
    virtual std::optional<int> tableView_sectionForSectionIndexTitle_atIndex(TableView&,
                                                                             const std::string&,
                                                                             int) {
        return std::nullopt;
    }
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView&,
                                                                TableViewCellEditingStyle,
                                                                const IndexPath&) {}
    virtual void tableView_moveRowAtIndexPath_toIndexPath(TableView&, const IndexPath&,
                                                          const IndexPath&) {}
};

}  // namespace ui
