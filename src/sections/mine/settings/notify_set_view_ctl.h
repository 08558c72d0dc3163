#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "sections/mine/settings/my_set_base_view_ctl.h"
#include "ui/table_view.h"

namespace ui {
class Switch;
}  // namespace ui

namespace zorvan {

// The notification page: whether the device receives push notifications for the application
// (read only) and the vibrate and sound switches of the new-message signal, stored in the user
// defaults "shake_setting" and "sound_setting" at every change. The settings are read once,
// when the page is built. Main thread.
class notify_set_view_ctl : public my_set_base_view_ctl,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kTextTag = 1101;
    static constexpr int kStatusTag = 1102;
    static constexpr int kVibrateSwitchTag = 1103;
    static constexpr int kSeparatorTag = 1104;
    static constexpr int kSoundSwitchTag = 1105;

    ~notify_set_view_ctl() override;
    void viewDidLoad() override;

    // Stores the switch's state and the other switch's current value.
    void switchAction(ui::Switch& sender);

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;

    const std::shared_ptr<ui::TableView>& tbl_view() const { return tbl_view_; }

  private:
    std::shared_ptr<ui::TableViewCell> makeCell(int row, const std::string& id);

    nlohmann::json notify_dic_ = nlohmann::json::object();
    std::vector<float> cell_height_array_;
    std::shared_ptr<ui::TableView> tbl_view_;
};

}  // namespace zorvan
