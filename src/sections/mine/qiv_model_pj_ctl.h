#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/geometry.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "sections/mine/qiv_model_pj_model.h"
#include "ui/table_view.h"

namespace zorvan {

class GRMsgStatusTipView;

// The evaluations of one user: a top bar with a back button over a table of what others
// wrote, ten at a time, the next page asked for when the table is scrolled to its end. While a
// page loads the table shows one more row saying so. An empty list, a failed first page and
// going offline show a tip over the table; the network tips retry when tapped. Main thread.
class qiv_model_pj_ctl : public base_nav_swipe_view_controller,
                         public qiv_model_pj_data_delegate,
                         public qiv_top_bar_delegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellId = "qiv_model_pj_cell";
    static constexpr const char* kTitle = "用户评价";

    ~qiv_model_pj_ctl() override;

    // Builds the screen in the frame and asks for the first page.
    void init_with_id_with_frame(const std::string& userId, const gfx::Rect& frame);

    void close_view() override;
    void qiv_top_bar_select_left() override;
    // The tap action of the network tips: hides them and asks for the next page.
    void reload_pj_data();
    // The tap action of the empty-list tip.
    void nothing() {}

    void fetch_pj_new_data_success(bool end) override;
    void fetch_pj_new_data_start() override;
    void fetch_pj_new_data_end_fail() override;
    void fetch_network_disable() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;

    // The height of a row showing that comment.
    static float rowHeightForComment(const std::string& comment);
    // The stars a record's "rating" lights: its leading integer, 0 to 5.
    static int litStars(const nlohmann::json& record);

    const nav_request_ref& model_pj_delegate() const { return model_pj_delegate_; }
    void setModel_pj_delegate(nav_request_ref value) { model_pj_delegate_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

    const std::shared_ptr<qiv_model_pj_model>& model() const { return pj_model_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return model_pj_tbl_; }
    const std::shared_ptr<kitrel_top_bar>& topBar() const { return top_bar_; }
    // The container the tips go into; hidden while none shows.
    const std::shared_ptr<ui::View>& tipContainer() const { return tip_; }
    // The tip shown last, null before any.
    std::shared_ptr<GRMsgStatusTipView> currentTip() const;
    bool isEnd() const { return is_end_data_; }
    bool isLoadingRowShown() const { return plus_loading_row_ == 1; }

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void init_view();
    void reloadTable();
    // Replaces whatever tip the container holds and shows both.
    void showTip(int tipType, const std::string& action, bool whiteBackground);

    nav_request_ref model_pj_delegate_;
    std::string userId_;
    std::shared_ptr<qiv_model_pj_model> pj_model_;
    std::shared_ptr<ui::TableView> model_pj_tbl_;
    std::shared_ptr<kitrel_top_bar> top_bar_;
    std::shared_ptr<ui::View> tip_;
    bool is_end_data_ = false;
    int plus_loading_row_ = 0;
};

}  // namespace zorvan
