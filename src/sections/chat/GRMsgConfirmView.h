#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
}

namespace zorvan {

// What the banner hands to the overlay: the partner's awaiting entries at the moment of the tap.
struct GRMsgConfirmModel {
    nlohmann::json confirmMsgArr = nlohmann::json::array();
};

// The overlay list of messages awaiting confirmation, laid over the chat screen. The caller
// adds its view and lets go; the overlay keeps itself until a tap on the dimmed area or a row
// closes it. A row opens its page through "notificationTapConfirmMsg".
class GRMsgConfirmView : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr const char* kTapNotification = notification_names::kNotificationTapConfirmMsg;
    static constexpr float kRowHeight = 90;
    static constexpr int kVisibleRows = 4;

    // Builds the overlay over `bounds` and keeps it alive until it closes.
    static std::shared_ptr<GRMsgConfirmView> open(const GRMsgConfirmModel& data,
                                                  const gfx::Rect& bounds);
    ~GRMsgConfirmView() override;

    void tapToQuit();
    void tapCellAction(ui::Button& button);
    bool isOpen() const { return keepAlive_ != nullptr; }
    // Removes the overlay and lets it go once the current event has ended; also what the
    // screen that opened it does when it goes.
    void close();
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<ui::Button>>& msgCellBtnArr() const { return buttons_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;

  private:
    void initTabelView();
    std::shared_ptr<ui::TableViewCell> customCell(const std::string& identifier, int row);

    GRMsgConfirmModel data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<GRMsgConfirmView> keepAlive_;
};

}  // namespace zorvan
