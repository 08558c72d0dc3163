#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sections/mine/settings/my_set_base_view_ctl.h"
#include "sections/mine/settings/my_setting_delegate.h"
#include "ui/alert_view.h"
#include "ui/table_view.h"

namespace net {
struct Response;
}  // namespace net

namespace zorvan {

class my_setting_unit_data;

// The settings page: change password, new-message notifications, clear caches and the Alipay
// binding; about, the version check and the sign-out. Opening pages is left to set_delegate;
// the version check and the sign-out run here. Main thread; the sign-out request runs on the
// global queue and its answer comes back to the main queue.
class my_setting_view_controller : public my_set_base_view_ctl,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::AlertViewDelegate {
  public:
    static constexpr int kLogoutAlertTag = 105055;
    static constexpr int kOptionalUpdateTag = 105056;
    static constexpr int kForcedUpdateTag = 105057;
    static constexpr const char* kVersionPath = "/mobile_app/version/ios_v2.php";
    static constexpr const char* kNotSignedIn = "您还没登录呢!";

    ~my_setting_view_controller() override;
    // Keeps a copy of the own-user info dictionary ("pw_url", "alipay_url").
    void initWithNibName_bundle_info_dic(const nlohmann::json& info);

    void viewDidLoad() override;
    void close_view() override;
    void qiv_top_bar_select_left() override;

    // Row actions, also reachable by name through the selector table.
    void change_pass();
    void change_notify();
    void clear_cache();
    void zfb_bangding();
    void about_zorvan();
    void check_update();
    void logout();
    void userLogout();
    bool filter_has_id() const;
    void update_success_back_with_message(const net::Response& response);
    void update_fail_back_with_message(const net::Response& response);

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    const std::weak_ptr<my_setting_delegate>& set_delegate() const { return set_delegate_; }
    void setSet_delegate(std::weak_ptr<my_setting_delegate> value) {
        set_delegate_ = std::move(value);
    }
    const std::shared_ptr<ui::TableView>& tbl_view() const { return tbl_view_; }
    const std::string& update_url() const { return update_url_; }

  private:
    void init_view();
    // The progress overlay, over the table or over the whole page.
    void show_progress(bool overTable);
    const my_setting_unit_data* unitAt(const ui::IndexPath& path) const;
    // Sends the member of the info dictionary to the delegate when signed in and present.
    void sendInfoUrl(const char* key, void (my_setting_delegate::*send)(const std::string&));
    void withDelegate(void (my_setting_delegate::*send)());

    std::weak_ptr<my_setting_delegate> set_delegate_;
    nlohmann::json url_info_dic_ = nlohmann::json::object();
    std::vector<std::vector<std::shared_ptr<my_setting_unit_data>>> my_setting_unit_array_;
    std::map<std::string, std::string> setting_reflect_sel_dic_;
    std::string update_url_;
    std::shared_ptr<ui::TableView> tbl_view_;
};

}  // namespace zorvan
