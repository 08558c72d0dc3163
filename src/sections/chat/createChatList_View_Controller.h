#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/nav_request_roles.h"
#include "kit/navigation_tag_view_controller.h"
#include "service/chat/mtqq_fun.h"
#include "ui/alert_view.h"
#include "ui/table_view.h"

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// An older conversation list: one row per partner from the chat database with head picture,
// name, summary, age, unread badge and orders awaiting confirmation. A tap opens the
// conversation through the delegate; a long press deletes it after a confirmation. It builds
// a top bar and a bottom tab bar and hides both. It is the chat connection's state delegate and
// also follows the connection-state notification. Notices may come on any thread; rows, badges
// and the table change on the main thread only.
class createChatList_View_Controller : public navigation_tag_view_controller,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::AlertViewDelegate,
                                       public mqtt_connnect_state_delegate {
  public:
    static constexpr int kDeleteAlertTag = 100;
    static constexpr const char* kCellIdentifier = "userInfoID";
    static constexpr const char* kNoNetworkText = "当前网络不可用,请检查网络设置。";
    // Row view tags.
    static constexpr int kNameTag = 40010, kHeadTag = 40011, kBadgeTag = 40009,
                         kBadgeNumberTag = 40008, kSummaryTag = 40007, kWaitingTag = 40020,
                         kTimeTag = 40006;

    ~createChatList_View_Controller() override;
    void init_with_rec_id(const std::string& ownId);
    // The connection whose state delegate the list becomes (the process's one by default).
    void use_connection(std::shared_ptr<mtqq_fun> connection) {
        connection_ = std::move(connection);
    }

    std::weak_ptr<chet_list_delegate> delegate;

    void viewDidLoad() override;
    const fnd::SelectorTable* selectors() const override;
    bool prefersStatusBarHidden() const override { return false; }

    // Refreshes (any thread; the work happens on the main thread).
    void reload_tbl();
    void rec_message();
    void check_icon_info();
    void load_mes_success();
    void show_num_text(int total);
    void mqtt_connect_current_state(int state) override;

    // Section keys and leaving.
    void kitrel_Btn_Click();
    void message_Btn_Click() {}
    void person_Btn_Click();
    void wai_Btn_Click();
    void back();

    void gestureRecognizerHandle(ui::GestureRecognizer& recognizer);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const nlohmann::json& talk_info_array() const { return talks_; }
    const std::shared_ptr<ui::TableView>& chatTableView() const { return table_; }
    const std::shared_ptr<ui::ImageView>& toolTipView() const { return toolTip_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return title_; }
    const std::shared_ptr<ui::ImageView>& tabBadge() const { return badge_; }
    const std::shared_ptr<ui::ImageView>& topBar() const { return topBar_; }
    const std::shared_ptr<ui::ImageView>& bottomBar() const { return bottomBar_; }
    const std::vector<std::shared_ptr<ui::Button>>& sectionKeys() const { return keys_; }
    std::string tabBadgeText() const;

  private:
    void init_view();
    void loadRows();
    void onMain(std::function<void(createChatList_View_Controller&)> task);
    // Any thread: the connection's state reaches the list on the main queue.
    void connectionStateChanged(const fnd::Notification& notification);
    std::string nameOf(const std::string& partner) const;
    std::shared_ptr<ui::TableViewCell> makeCell();

    std::string sendId_;
    std::shared_ptr<mtqq_fun> connection_;
    nlohmann::json talks_ = nlohmann::json::array();
    std::map<std::string, int> recNum_;
    nlohmann::json recInfo_ = nlohmann::json::object();
    std::optional<std::string> deleteId_;
    bool inLong_ = false;
    bool hasBack_ = false;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ImageView> toolTip_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::ImageView> topBar_;
    std::shared_ptr<ui::ImageView> bottomBar_;
    std::shared_ptr<ui::ImageView> badge_;
    std::vector<std::shared_ptr<ui::Button>> keys_;
};

}  // namespace zorvan
