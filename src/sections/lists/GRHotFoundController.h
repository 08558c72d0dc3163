#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/nav_request_delegate.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/share/qrcode_delegate.h"
#include "sections/lists/GRHotFoundData.h"
#include "sections/lists/qiv_hot_choose_city_delegate.h"
#include "ui/table_view.h"

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class GRHomePageRequestObject;
class GRHotController;
class GRFoundController;

// A home root holding the hot page and the discover page side by side in a sideways pager,
// with switch buttons, the city, a scan-and-search menu in its top bar and the bottom bar
// below. Which pages show follows the page-show configuration: fetched at creation and after a
// city change, kept in Caches; both pages while there is none. Main thread; the configuration
// request and scan lookups run on background queues and hand their results to the main queue.
class GRHotFoundController : public QVStatisticsViewControllerBase,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public qiv_bottom_bar_delegate,
                             public qiv_hot_choose_city_delegate,
                             public qrcode_delegate {
  public:
    static constexpr const char* kPageId = "1220002";
    static constexpr const char* kCacheFile = "homePageShowInfo.plist";
    static constexpr const char* kCityChangedNotification =
        notification_names::kSwitchQivCityNotify;
    static constexpr const char* kCityKey = defaults_keys::kHotCity;
    static constexpr const char* kCheckInPage = "?from_app=1#mine/checkins";
    enum Tag {
        HotSwitch = 101,
        FoundSwitch = 102,
        TitleLabel = 103,
        CityButton = 10007,
        HotPage = 10008,
        FoundPage = 10009,
    };

    ~GRHotFoundController() override;

    // Escape (the desktop's back gesture) closes the scan-or-search menu when it is open, as a
    // tap beside its entries does; otherwise it goes on as for any screen.
    bool accessibilityPerformEscape() override;

    void initWithData(std::shared_ptr<GRHotFoundData> data);
    // Asks for the page-show configuration again (also when the city changed).
    void requestData();
    void refreshUIAfterChangeCity(const fnd::Notification& notification);
    // The city choice's answer: stores the name and shows it.
    void select_city(const std::string& name) override;
    // A tapped hot tile.
    void open_web_from_set_with_url(const std::string& url);

    // Top bar.
    void switchToHotList(ui::Button& button);
    void switchToFoundList(ui::Button& button);
    void changeBtnStatus(ui::Button& button);
    void show_qrscan_choose();
    void clickToQrscan();
    void clickToSearch();
    void clickToSwitchCityDown();
    void clickToSwitchCityUpInside();

    // Scanner answers.
    void qrcode_back_with_result(const std::string& text) override;
    void qrcode_back_with_load_url_with_wifi(const std::string& url,
                                             const std::string& wifi) override;
    void qrcode_back_with_data() override;
    void qrcode_cancel() override {}

    void qiv_bottom_bar_select_idx(int index) override;

    // Pager.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& hot_more_delegate() const { return hot_more_delegate_; }
    void setHot_more_delegate(nav_request_ref value) { hot_more_delegate_ = std::move(value); }
    const nav_request_ref& city_delegate() const { return city_delegate_; }
    void setCity_delegate(nav_request_ref value) { city_delegate_ = std::move(value); }
    const nav_request_ref& search_delegate() const { return search_delegate_; }
    void setSearch_delegate(nav_request_ref value) { search_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const std::shared_ptr<GRHotFoundData>& data() const { return data_; }

    const std::shared_ptr<GRHomePageRequestObject>& homePageReq() const { return home_page_req_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return top_bar_view_; }
    const std::shared_ptr<qiv_bottom_bar>& bottomBarView() const { return bottom_bar_view_; }
    std::shared_ptr<ui::TableView> coverTableView() const { return cover_table_view_.lock(); }
    const std::shared_ptr<ui::Button>& popupView() const { return popup_view_; }
    const std::shared_ptr<GRHotController>& hotViewCtl() const { return hot_view_ctl_; }
    const std::shared_ptr<GRFoundController>& foundViewCtl() const { return found_view_ctl_; }
    // The city label and arrow inside the city button.
    void getCityLabel(std::shared_ptr<ui::Label>* label,
                      std::shared_ptr<ui::ImageView>* arrow) const;

  private:
    bool offersBothPages() const;
    void applyConfiguration();
    void initData();
    void initCoverTable();
    void initTopBar();
    void initBottomBar();
    void placeCity(const std::string& name);
    std::shared_ptr<ui::Button> topButton(int tag) const;
    void openLink(const std::string& url);
    void showLookupResult(int status, const std::string& body, const std::string& scanned);

    nav_request_ref web_delegate_;
    nav_request_ref hot_more_delegate_;
    nav_request_ref city_delegate_;
    nav_request_ref search_delegate_;
    nav_request_ref chet_delegate_;
    std::shared_ptr<ui::Button> popup_view_;
    std::shared_ptr<GRHotFoundData> data_;
    std::shared_ptr<ui::ImageView> top_bar_view_;
    std::shared_ptr<qiv_bottom_bar> bottom_bar_view_;
    std::weak_ptr<ui::TableView> cover_table_view_;
    std::shared_ptr<GRHotController> hot_view_ctl_;
    std::shared_ptr<GRFoundController> found_view_ctl_;
    std::shared_ptr<GRHomePageRequestObject> home_page_req_;
};

}  // namespace zorvan
