#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/share/qiv_hot_qrcode.h"
#include "sections/lists/qiv_hot_ad_bar.h"
#include "sections/lists/qiv_hot_choose_city_delegate.h"
#include "sections/lists/qiv_hot_tag_model.h"
#include "sections/lists/qiv_hot_tag_view.h"
#include "sections/lists/qiv_hot_top_bar.h"

namespace zorvan {

// The home section's first screen: the top bar with the city, a table of two rows (the
// advertisement carousel, then the tile grid) and the bottom bar. Its content comes from the
// home model, shown from the archive at once and refreshed by the first load and by pulls.
// Taps go to the navigation that holds it. Main thread only.
class qiv_hot_ctl : public GRTableControlBase,
                    public qiv_hot_ad_bar_delegate,
                    public qiv_hot_tag_delegate,
                    public qiv_hot_data_change_delegate,
                    public qiv_hot_choose_city_delegate,
                    public qiv_hot_top_bar_delegate,
                    public qiv_hot_qrcode_delegate,
                    public qiv_bottom_bar_delegate {
  public:
    static constexpr int kAdRow = 0;
    static constexpr int kTileRow = 1;
    // Told when a load fails and leaves the home with nothing to show.
    static constexpr const char* kNoNetworkNotice = "没网络!";

    ~qiv_hot_ctl() override;

    // Creates the model, then the top bar (which loads the view and starts the model's first
    // requests) and the bottom bar.
    void init();
    void viewDidLoad() override;
    int sectionIndex() const { return qiv_bottom_bar::Home; }

    // Pull-to-refresh: ignored while a pull-started refresh runs.
    void scrollToPageUp() override;

    void qiv_hot_data_change() override;
    void qiv_hot_data_fail() override;
    void qiv_hot_select_key(int key) override;
    void qiv_hot_ad_bar_select_idx(int idx) override;
    void qiv_hot_click_city() override;
    void qiv_hot_qrcode() override;
    void qiv_hot_search() override;
    void qiv_hot_qrcode_with_url(const std::string& url) override;
    void select_city(const std::string& name) override;
    void qiv_bottom_bar_select_idx(int index) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

    const std::shared_ptr<qiv_hot_tag_model>& hotModel() const { return hot_model_; }
    const std::shared_ptr<qiv_hot_ad_bar>& adView() const { return ad_view_; }
    std::shared_ptr<qiv_hot_tag_view> hotView() const { return hot_view_.lock(); }
    const std::shared_ptr<qiv_hot_top_bar>& hotBar() const { return hot_bar_; }
    const std::shared_ptr<qiv_bottom_bar>& bottomBar() const { return bottom_; }
    bool isLoadingData() const { return is_loading_data_; }

    const nav_request_ref& web_call_delegate() const { return web_call_delegate_; }
    void setWeb_call_delegate(nav_request_ref value) { web_call_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const nav_request_ref& city_delegate() const { return city_delegate_; }
    void setCity_delegate(nav_request_ref value) { city_delegate_ = std::move(value); }
    const nav_request_ref& search_delegate() const { return search_delegate_; }
    void setSearch_delegate(nav_request_ref value) { search_delegate_ = std::move(value); }

  private:
    void init_view();
    void reloadTable();
    void openUrl(const std::optional<std::string>& url);
    bool showsTiles() const;

    std::shared_ptr<qiv_hot_tag_model> hot_model_;
    std::shared_ptr<qiv_hot_ad_bar> ad_view_;
    std::weak_ptr<qiv_hot_tag_view> hot_view_;  // held by its cell
    std::shared_ptr<qiv_hot_top_bar> hot_bar_;
    std::shared_ptr<qiv_bottom_bar> bottom_;
    bool is_loading_data_ = false;
    bool failure_told_ = false;  // this load's failure was logged (and shown)

    nav_request_ref web_call_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref login_delegate_;
    nav_request_ref city_delegate_;
    nav_request_ref search_delegate_;
};

}  // namespace zorvan
