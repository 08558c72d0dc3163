#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace zorvan {

// A plain list of the system's interface sounds, kept though no screen opens it: every file
// below the system sounds folder, one row each by its file name, and a tap plays it. Main
// thread.
class SoundListViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellId = "Cell";

    ~SoundListViewController() override;
    // The view covers the screen; the table fills it.
    void loadView() override;
    void viewDidLoad() override;

    // Every entry below the folder that is not a folder, folder by folder in name order, a
    // folder's contents where the folder comes. Entries that cannot be read are passed over;
    // links to folders are neither kept nor followed.
    static std::vector<std::string> soundFilesBelow(const std::string& folder);

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const std::vector<std::string>& audioFileList() const { return audioFileList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    std::vector<std::string> audioFileList_;
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zorvan
