#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_names.h"
#include "kit/GRTableControlBase.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/web_obj_temp_delegate.h"
#include "sections/mine/qivMyInfoTheThreeButtonCell.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class qiv_info_unit;
class web_get_qrcode_model_view_ctl;

// What the Mine page asks of its my_bar_delegate: section switches and the settings page. All
// optional; a navigation that does not override one does not answer it.
class nav_tran_delegate {
  public:
    virtual ~nav_tran_delegate() = default;
    virtual void show_mine_web_view() {}
    virtual void show_qiv_web_view() {}
    virtual void show_wai_web_view() {}
    virtual void show_list_view() {}
    // Opens the settings page for the own-user info dictionary.
    virtual void show_setting_view(const nlohmann::json& /*info*/) {}
};

// The Mine section's first screen: the signed-in user's own page as a grouped list. A model
// gets two order rows and, with share data, a check-in row and a share-my-card row; any other
// role gets a row of three buttons with count badges plus wallet, coupon and credit rows.
// The rows come from the own-user info dictionary the service client caches; they are shown at
// once from the cache and refreshed on every appearance and pull-down. The wallet balance is
// fetched on the global queue at each refresh; its text reaches the main queue and the last
// fetch to finish wins. Links open through web_delegate. Main thread, except the notification
// handlers, which hop to the main queue.
class my_information : public GRTableControlBase,
                       public qiv_bottom_bar_delegate,
                       public qiv_top_bar_delegate,
                       public qivMyInfoTheThreeButtonCellDelegate,
                       public web_obj_temp_delegate {
  public:
    static constexpr const char* kMoneyLoading = "获取金额中";
    static constexpr const char* kShareWord = "drosk_share_model";
    static constexpr const char* kOwnCardLink =
        "zorvan://goto?user_id=%@&pid=1220025&type=inner_app";
    static constexpr const char* kIconRequest =
        notification_names::kApplicationGetNewIconInformation;
    static constexpr const char* kIconDone = "application_get_new_icon_down_information";
    static constexpr const char* kDownloadMyInfo = notification_names::kDownLoadMyInfo;
    static constexpr size_t kMaxHeldCommands = 10;

    ~my_information() override;

    // Keeps the id (empty when nobody is signed in), loads the view, which shows the cached
    // dictionary and starts a balance fetch, and observes the download notifications.
    void init_with_qiv_id(const std::string& qivId);
    int sectionIndex() const { return qiv_bottom_bar::Mine; }

    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    // The navigation as a nav_tran_delegate (the section container sets the navigation, which
    // answers both protocols).
    const nav_request_ref& my_bar_delegate() const { return my_bar_delegate_; }
    void setMy_bar_delegate(nav_request_ref value) { my_bar_delegate_ = std::move(value); }
    const std::string& qivId() const { return qivId_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void scrollToPageUp() override;

    // Rebuilds the rows from the cached dictionary and starts a balance fetch.
    void refresh_tbl_info();
    void reload_money_by_text(const std::string& text);
    void down_my_success(const fnd::Notification& n);
    void down_my_fail(const fnd::Notification& n);
    void reload_tbl(const fnd::Notification& n);
    // Opens the row's link pair, the own card or the share card.
    void readyToOpenURL(const ui::IndexPath& path);
    // Opens the Wi-Fi link on Wi-Fi when there is one, else the link; offline shows "没网络!".
    void open_web_by_url_with_wifi_url(const std::optional<std::string>& url,
                                       const std::optional<std::string>& wifiUrl);
    // Keeps a command alive while its page is shown; only the newest ten are kept.
    void register_request_obj(std::shared_ptr<web_get_qrcode_model_view_ctl> command);

    void catchOneOfThreeButtonURL_andWifiURL(const std::optional<std::string>& url,
                                             const std::optional<std::string>& wifi) override;
    void qiv_top_bar_select_right(const nlohmann::json& info) override;
    void qiv_bottom_bar_select_idx(int index) override;
    void over_share_code(const std::string& /*message*/, const std::string& /*code*/) {}

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    // The table model: one vector per section; the three-button row is a null record.
    using Section = std::vector<std::shared_ptr<qiv_info_unit>>;
    const std::vector<Section>& my_info_array() const { return myInfoArray_; }
    const std::string& lastest_money() const { return lastestMoney_; }
    bool thread_over() const { return threadOver_; }
    bool isModel() const { return checkRole_ == "model"; }
    const std::optional<nlohmann::json>& model_dic() const { return modelDic_; }
    // The nickname, icon address and city name last seen; none before the first refresh.
    const std::optional<std::string>& _pre_str() const { return preStr_; }
    const std::shared_ptr<qiv_info_unit>& money_unit() const { return moneyUnit_; }
    const std::shared_ptr<qiv_info_unit>& info_unit() const { return infoUnit_; }
    const std::vector<std::shared_ptr<web_get_qrcode_model_view_ctl>>& _web_app_request_array()
        const {
        return webAppRequests_;
    }
    const std::shared_ptr<qiv_bottom_bar>& bottomBar() const { return bottomBar_; }
    const std::shared_ptr<kitrel_top_bar>& topBar() const { return topBar_; }

  private:
    // The signed-in user's record has arrived: the page shows it.
    void show_downloaded();
    std::shared_ptr<nav_tran_delegate> bar() const;
    void init_view();
    void resetTableView();
    void get_money_info();
    void settingOfCell(qivMyInfoTheThreeButtonCell& cell);
    bool isThreeButtonRow(const ui::IndexPath& path) const;
    std::shared_ptr<qiv_info_unit> unitAt(const ui::IndexPath& path) const;
    std::vector<Section> modelRows(const nlohmann::json& info, const nlohmann::json& person);
    std::vector<Section> photographerRows(const nlohmann::json& info, const nlohmann::json& person);
    std::shared_ptr<qiv_info_unit> headerRow(const nlohmann::json& info,
                                             const nlohmann::json& person, float nameWidth);

    nav_request_ref web_delegate_;
    nav_request_ref my_bar_delegate_;
    std::string qivId_;
    std::vector<Section> myInfoArray_;
    std::string lastestMoney_ = kMoneyLoading;
    std::shared_ptr<qiv_info_unit> moneyUnit_;
    std::shared_ptr<qiv_info_unit> infoUnit_;
    std::optional<nlohmann::json> modelDic_;
    std::optional<std::string> preStr_;
    bool threadOver_ = true;
    std::vector<std::shared_ptr<web_get_qrcode_model_view_ctl>> webAppRequests_;
    std::string checkRole_;
    std::optional<std::string> qivURL_, myEventURL_, codeURL_;
    nlohmann::json qivNum_, waiNum_, codeNum_;
    std::optional<std::string> url_, wifiURL_;
    std::shared_ptr<qiv_bottom_bar> bottomBar_;
    std::shared_ptr<kitrel_top_bar> topBar_;
};

}  // namespace zorvan
