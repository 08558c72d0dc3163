/*
 * Runs the event list screen. init_with_id_keyword creates the model, takes its archived mid and
 * builds the bars and popup; viewDidLoad then sizes the table and asks the model for its first
 * page. Pulls and the model's change or failure answers meet in is_loading_data_, which drops a
 * second pull until an answer arrives. The filter bar opens the popup with the model's choices,
 * and a picked value updates model and bar, closes the popup and refetches. Covers come from
 * coverPath, which queues downloads, and the written-picture notification batches redraws through
 * reload_data.
 */
#include "sections/lists/qiv_list_ctl.h"

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "kit/create_active_factory.h"
#include "kit/kitrel_top_bar.h"
#include "kit/root_screen_delegate.h"
#include "sections/lists/qiv_list_active_cell.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// 88 design units of top bar plus 80 of filter bar; the popup and the table both start this far
// below the status bar.
constexpr float kEventBarsHeight = 168;  // top bar and filter bar

// A member of an event row as text; a row or member that is not there gives "".
std::string eventText(const std::optional<nlohmann::json>& row, const char* key) {
    return row ? fnd::json::text(*row, key) : std::string();
}

}  // namespace

float qiv_list_ctl::statusHeight() {
    auto& screen = ui::Screen::main();
    // Every bar frame is pushed down by this overlap.
    return screen.statusBarOverlap();
}

void qiv_list_ctl::init_with_id_keyword(const std::string& userId,
                                        const std::optional<std::string>& keyword) {
    is_loading_data_ = false;
    reload_count_ = 0;
    load_queue_.clear();
    keyword_ = keyword;
    list_model_ = qiv_list_ctl_model::create(userId, keyword);
    // The model reports pages back through this screen's qiv_list_data_change and
    // qiv_list_data_fail.
    list_model_->setList_delegate(self<qiv_list_ctl>());
    setMid(list_model_->get_mid());
    // Touching the view loads it, which starts the first request.
    init_view();
    fnd::NotificationCenter::defaultCenter().observe(
        self<qiv_list_ctl>(), net_word_img_down_load::kPictureWrittenNotification,
        &qiv_list_ctl::reload_data);
}

void qiv_list_ctl::init_view() {
    const float status = statusHeight();
    const float height = view()->bounds().height();
    auto top = kitrel_top_bar::create({0, status, design_units(640), design_units(88)}, nullptr,
                                      nullptr, nullptr, nullptr, "外拍活动");
    view()->addSubview(top);
    top_bar_ = top;

    // Pinned to the view bottom with the same 98 design units that bottomSpace leaves under the
    // table.
    bottom_ =
        qiv_bottom_bar::create({0, height - design_units(98), design_units(640), design_units(98)},
                               root_screen_delegate::get_number());
    bottom_->setHidden(false);
    bottom_->setQiv_bar_delegate(self<qiv_list_ctl>());
    bottom_->set_highlighted(qiv_bottom_bar::List);
    view()->addSubview(bottom_);

    addFilterViews(height - status - design_units(270));
}

void qiv_list_ctl::addFilterViews(float popupHeight) {
    const float status = statusHeight();
    choice_bar_ = qiv_list_choice_bar::create(
        {0, design_units(88) + status, design_units(640), design_units(80)});
    choice_bar_->setChoice_delegate(self<qiv_list_ctl>());
    view()->addSubview(choice_bar_);
    // Hidden until a filter opens, and placed right under both bars.
    choice_unit_ = qiv_list_unit_choice_info::create(
        {0, design_units(kEventBarsHeight) + status, view()->bounds().width(), popupHeight});
    choice_unit_->setHidden(true);
    choice_unit_->setList_unit_delegate(self<qiv_list_ctl>());
    view()->addSubview(choice_unit_);
}

void qiv_list_ctl::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    const float status = statusHeight();
    const float top = design_units(kEventBarsHeight) + status;
    // The table fills the space between the two top bars and the bottomSpace reserved below, so a
    // variant overriding bottomSpace gets a taller table.
    tableView()->setFrame({0, top, ui::Screen::main().bounds().width(),
                           view()->bounds().height() - top - design_units(bottomSpace())});
    // May send nothing when a first page of this kind is already archived; see the model.
    list_model_->start_refresh_data();
}

void qiv_list_ctl::viewDidDisappear(bool animated) {
    net_word_img_down_load::share_instance()->clear_queue();
    // The cleared queue dropped whatever was still on its way: ask again next time.
    load_queue_.clear();
    GRTableControlBase::viewDidDisappear(animated);
}

// ---- Pulls and model ---------------------------------------------------------------------

void qiv_list_ctl::scrollToPageUp() {
    // A pull while an answer is pending is dropped; qiv_list_data_change or qiv_list_data_fail
    // clears the flag.
    if (is_loading_data_) return;
    is_loading_data_ = true;
    // Paging restarts from index 0 and the rows are emptied before the request.
    list_model_->reset_data_and_refresh();
}

void qiv_list_ctl::scrollToPageDown() {
    // Checked before the loading flag, so an exhausted list stops the spinner even while a request
    // is pending.
    if (!list_model_->can_fetch()) {
        stopLoading();
        return;
    }
    if (is_loading_data_) return;
    is_loading_data_ = true;
    list_model_->refresh_data();
}

void qiv_list_ctl::qiv_list_data_change() {
    ++answers_;
    is_loading_data_ = false;
    setMid(list_model_->get_mid());
    stopLoading();
    reloadTable();
}

void qiv_list_ctl::qiv_list_data_fail() {
    ++answers_;
    is_loading_data_ = false;
    stopLoading();
}

void qiv_list_ctl::reloadTable() {
    ++reloads_;
    // Before the view loads there is no table to reload, but the count still grows.
    if (tableView()) tableView()->reloadData();
}

// ---- Filters -----------------------------------------------------------------------------

void qiv_list_ctl::showChoices(const std::vector<std::string>& choices,
                               const std::string& current) {
    choice_unit_->setHidden(false);
    // Brought in front of the table and bars so its rows receive the taps.
    view()->bringSubviewToFront(choice_unit_.get());
    choice_unit_->reload_data_current_val(choices, current);
}

void qiv_list_ctl::qiv_list_choice_time() {
    showChoices(list_model_->get_time_choice(), list_model_->get_time());
}

void qiv_list_ctl::qiv_list_choice_money() {
    showChoices(list_model_->get_money_choice(), list_model_->get_money());
}

void qiv_list_ctl::qiv_list_choice_start() {
    showChoices(list_model_->get_start_choice(), list_model_->get_start());
}

// Only the popup hides; the filter bar has already updated its own state.
void qiv_list_ctl::qiv_list_choice_cancel() {
    choice_unit_->setHidden(true);
}

void qiv_list_ctl::qiv_list_cancel() {
    // reset_cond calls qiv_list_choice_cancel back here, which hides the popup.
    choice_bar_->reset_cond();
}

void qiv_list_ctl::qiv_list_unit_select_val(const std::string& value) {
    // The filter opened last decides which model filter the value replaces; each setter empties
    // the rows and restarts paging.
    const int type = choice_bar_->get_current_type();
    if (type == qiv_list_choice_bar::Time)
        list_model_->change_time(value);
    else if (type == qiv_list_choice_bar::Money)
        list_model_->change_money(value);
    else
        list_model_->change_start(value);
    choice_bar_->change_word_type(value, type);
    // Closes the filters and, through qiv_list_choice_cancel, hides the popup.
    choice_bar_->reset_cond();
    // The old rows stay on screen until the first page of the new choice arrives.
    list_model_->refresh_data();
}

// ---- Bottom bar --------------------------------------------------------------------------

void qiv_list_ctl::qiv_bottom_bar_select_idx(int index) {
    auto chet = chet_delegate_.lock();
    // Nothing happens without a navigation delegate, or when List, this screen's own section, is
    // tapped.
    if (!chet || index == qiv_bottom_bar::List) return;
    // Sections needing sign-in show the login view and keep List highlighted; with no login
    // delegate the section opens anyway.
    if (bottom_bar_wants_sign_in(index)) {
        if (auto login = login_delegate_.lock()) {
            login->login_view();
            if (bottom_) bottom_->set_highlighted(qiv_bottom_bar::List);
            return;
        }
    }
    show_bottom_bar_section(*chet, index);
}

// ---- Pictures ----------------------------------------------------------------------------

void qiv_list_ctl::reload_data() {
    // Only the arrival that finds nothing pending schedules a redraw; the redraw takes every
    // arrival counted until it runs, and a later one schedules the next pass.
    if (reload_count_.fetch_add(1) != 0) return;
    // Hops to the main queue, then waits kRedrawDelay; the weak capture drops the redraw if the
    // screen is gone.
    fnd::dispatch::async_main([weak = weakSelf<qiv_list_ctl>()] {
        fnd::dispatch::after(kRedrawDelay, fnd::bindWeak(weak, &qiv_list_ctl::redrawPictures));
    });
}

void qiv_list_ctl::redrawPictures() {
    // Zeroed before reloading, so a picture written during the reload schedules its own pass.
    reload_count_.store(0);
    reloadTable();
}

std::string qiv_list_ctl::coverPath(const std::string& url) {
    auto file = local_picture::path(local_picture::web_folder(), url);
    if (!file) return std::string();  // no address, or none that could name a file
    if (fnd::file::exists(*file)) return *file;
    if (load_queue_.count(url)) return *file;  // on its way: nothing until it arrives
    // On the first miss the download is queued and the address remembered; the bundle's default
    // cover shows until the file exists.
    net_word_img_down_load::share_instance()->add_run_queue_by_url(url);
    load_queue_.insert(url);
    return fnd::file::join(fnd::file::join(fnd::Bundle::main().path(), "images"), kDefaultCover);
}

// ---- Table -------------------------------------------------------------------------------

int qiv_list_ctl::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return list_model_ ? list_model_->get_list_count() : 0;
}

std::optional<float> qiv_list_ctl::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath& path) {
    const auto row = list_model_->get_list_data_by_idx(path.row);
    // A missing row gives an empty title, so its height is that of an empty title plus kRowExtra.
    return qiv_list_active_cell::caculate_height_by_title(eventText(row, "title")) +
           design_units(qiv_list_active_cell::kRowExtra);
}

std::shared_ptr<ui::TableViewCell> qiv_list_ctl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const auto row = list_model_->get_list_data_by_idx(path.row);
    const std::string title = eventText(row, "title");
    // The same title height sizes the cell frame here and, plus kRowExtra, the row.
    const float h = qiv_list_active_cell::caculate_height_by_title(title);
    const std::string cover = coverPath(eventText(row, "cover_image"));
    auto cell = std::dynamic_pointer_cast<qiv_list_active_cell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = qiv_list_active_cell::create(kCellId);
    // Reaching the last row adds the footer used for the next-page pull.
    if (path.row + 1 == list_model_->get_list_count()) createScrollFooter();
    cell->refresh_cell_by_header_img_url(
        cover, eventText(row, "is_finish"), eventText(row, "icon_text"), title,
        eventText(row, "nickname"), eventText(row, "start_time"), eventText(row, "budget"),
        eventText(row, "event_join"), eventText(row, "icon_bg"));
    cell->refresh_cell_frame_by_title_height(h);
    return cell;
}

void qiv_list_ctl::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto row = list_model_->get_list_data_by_idx(path.row);
    if (!row || !row->is_object()) return;
    // Set before the url check, so a row without an address still records its LIST_DM_ID.
    if (row->contains("LIST_DM_ID")) setDmid(fnd::json::text(*row, "LIST_DM_ID"));
    if (!row->contains("url")) return;
    const std::string url = fnd::json::text(*row, "url");
    fnd::withDelegate(web_call_delegate_,
                      [&url](nav_request_delegate& d) { d.open_web_from_set_with_url(url); });
}

}  // namespace zorvan
