#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "kit/qiv_bottom_bar.h"
#include "sections/lists/qiv_list_choice_bar.h"
#include "sections/lists/qiv_list_ctl_model.h"
#include "sections/lists/qiv_list_unit_choice_info.h"

namespace zorvan {

class kitrel_top_bar;

// The outdoor-event list, first screen of the list section: a top bar, the filter bar, the
// event table fed ten rows at a time by its model, and the bottom bar. Pulls page the list; a
// filter choice asks for its first page; a tapped event's address goes to the navigation.
// Main thread, except the picture announcements, which may arrive on any thread and are
// redrawn together on the main queue.
class qiv_list_ctl : public GRTableControlBase,
                     public qiv_list_data_change_delegate,
                     public qiv_list_choice_bar_delegate,
                     public qiv_list_unit_select_delegate,
                     public qiv_bottom_bar_delegate {
  public:
    static constexpr const char* kCellId = "qiv_list_active_cell";
    // The bundle file shown the first time a cover is missing.
    static constexpr const char* kDefaultCover = "defaultSmallPicImg@2x.png";
    // Picture arrivals within this time of the first one share one redraw.
    static constexpr double kRedrawDelay = 0.05;

    // Makes the model (filled from its archive), builds the views and starts the first load.
    void init_with_id_keyword(const std::string& userId, const std::optional<std::string>& keyword);
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    int sectionIndex() const { return qiv_bottom_bar::List; }

    // Pulls.
    void scrollToPageUp() override;
    void scrollToPageDown() override;

    // Model.
    void qiv_list_data_change() override;
    void qiv_list_data_fail() override;
    // Filter bar and popup.
    void qiv_list_choice_time() override;
    void qiv_list_choice_money() override;
    void qiv_list_choice_start() override;
    void qiv_list_choice_cancel() override;
    void qiv_list_unit_select_val(const std::string& value) override;
    void qiv_list_cancel() override;
    // Bottom bar: messages and mine need a signed-in user.
    void qiv_bottom_bar_select_idx(int index) override;
    // A picture was written (any thread; the value is its address).
    void reload_data();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const nav_request_ref& web_call_delegate() const { return web_call_delegate_; }
    void setWeb_call_delegate(nav_request_ref value) { web_call_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    // Kept for an owner; the screen never reads it.
    const std::string& qiv_id() const { return qiv_id_; }
    void set_qiv_id(std::string value) { qiv_id_ = std::move(value); }

    const std::optional<std::string>& keyword() const { return keyword_; }
    const std::shared_ptr<qiv_list_ctl_model>& listModel() const { return list_model_; }
    const std::shared_ptr<qiv_list_choice_bar>& choiceBar() const { return choice_bar_; }
    const std::shared_ptr<qiv_list_unit_choice_info>& choiceUnit() const { return choice_unit_; }
    const std::shared_ptr<kitrel_top_bar>& topBar() const { return top_bar_; }
    // Null in the three-person variant.
    const std::shared_ptr<qiv_bottom_bar>& bottomBar() const { return bottom_; }
    bool isLoadingData() const { return is_loading_data_; }
    // How many times the table was reloaded, and how many model answers (changes and
    // failures) the screen has taken over.
    int tableReloads() const { return reloads_; }
    int answersTaken() const { return answers_; }

  protected:
    // Builds the bars and the popup; the variant has a back button and no bottom bar.
    virtual void init_view();
    // Design units below the table left for the bottom bar.
    virtual float bottomSpace() const { return 98; }
    void setTopBar(std::shared_ptr<kitrel_top_bar> bar) { top_bar_ = std::move(bar); }
    // Adds the filter bar and its popup under the top bar, the popup reaching that far down.
    void addFilterViews(float popupHeight);
    static float statusHeight();

  private:
    void showChoices(const std::vector<std::string>& choices, const std::string& current);
    void reloadTable();
    void redrawPictures();
    // The cover file of an address, asking for it the first time it is missing.
    std::string coverPath(const std::string& url);

    nav_request_ref web_call_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref login_delegate_;
    std::shared_ptr<qiv_list_ctl_model> list_model_;
    std::shared_ptr<qiv_list_unit_choice_info> choice_unit_;
    std::shared_ptr<qiv_list_choice_bar> choice_bar_;
    std::shared_ptr<qiv_bottom_bar> bottom_;
    std::shared_ptr<kitrel_top_bar> top_bar_;
    // Covers asked for and not yet dropped by a cleared download queue.
    std::set<std::string> load_queue_;
    // Picture arrivals not yet redrawn; the arrival that makes it leave 0 schedules the redraw.
    std::atomic<int> reload_count_{0};
    bool is_loading_data_ = false;
    int reloads_ = 0;
    int answers_ = 0;
    std::string qiv_id_;
    std::optional<std::string> keyword_;
};

}  // namespace zorvan
