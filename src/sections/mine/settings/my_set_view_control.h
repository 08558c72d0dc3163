#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sections/mine/settings/my_set_base_view_ctl.h"
#include "ui/alert_view.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"

namespace zorvan {

// A value-style cell that never shows itself selected.
class my_set_cell : public ui::TableViewCell {
  public:
    void setSelected_animated(bool selected, bool animated) override;
};

// The cache page: the disk size of the two picture caches of the Documents folder, one row
// each, and emptying one of them after a confirmation. Sizes are measured once, on a queue of
// their own; a confirmed clearing runs on a "set_clear_cache" queue. Both keep the page alive
// until their result has reached the main queue. Voice files ("mp3") are neither counted nor
// removed, and links are never followed: a link in a cache is removed, not what it points to.
class my_set_view_control : public my_set_base_view_ctl,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
  public:
    static constexpr int kChatAlertTag = 1001;
    static constexpr int kWebAlertTag = 1002;
    static constexpr const char* kChatCacheDir = "near_collision_img_support_dir";
    static constexpr const char* kWebCacheDir = "near_collision_img_web_support_dir";

    ~my_set_view_control() override;
    // Builds the page and starts measuring the caches.
    void init();

    void viewDidLoad() override;

    // Megabytes (1,000,000 bytes) of every file below each folder, "mp3" files left out; a
    // missing folder counts 0. Blocks.
    static std::vector<double> fileSizeForDir(const std::vector<std::string>& folders);
    // Removes every file below the folder except "mp3" files; folders stay. Blocks.
    static void remove_info_dir(const std::string& folder);
    // Main thread: takes the measured sizes by position and reloads.
    void over_check(const std::vector<double>& sizes);

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const std::vector<std::string>& cache_array() const { return cache_array_; }
    const std::vector<double>& size_array() const { return size_array_; }
    const std::shared_ptr<ui::TableView>& set_tbl_view() const { return set_tbl_view_; }

  private:
    void startSizeCheck();
    void clearConfirmed();

    std::vector<std::string> cache_array_;
    std::vector<std::string> title_array_;
    std::vector<double> size_array_;
    int cache_idx_ = 0;
    std::shared_ptr<ui::TableView> set_tbl_view_;
};

}  // namespace zorvan
