/*
 * Runs the home screen. init builds the model and both bars, viewDidLoad sizes the table and
 * starts the model's first refresh, and the model's change and failure callbacks clear the loading
 * state and then reload the table or report. The table has two rows: row 0 holds one carousel kept
 * in ad_view_ across cell reuse, and the other row holds the tile grid, which only its cell owns.
 * Taps on tiles, ads, scan results, search, city and the bottom bar go to navigation delegates
 * that are looked up when each tap arrives. Every size is in units of a 640-wide design, scaled by
 * hotUnit.
 */
#include "sections/lists/qiv_hot_ctl.h"

#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "gfx/color.h"
#include "kit/create_active_factory.h"
#include "kit/root_screen_delegate.h"
#include "sections/lists/GRAdvertiseData.h"
#include "sections/lists/qiv_hot_city_delegate.h"
#include "sections/lists/qiv_search_view_delegate.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

// One design unit: the screen's width over 640, for heights as well.
float hotUnit() {
    // Example: a 320-point-wide screen gives 0.5, so the 88-unit top bar is 44 points tall.
    return ui::Screen::main().bounds().size.width / 640.f;
}

float hotStatusBar() {
    // The height the status bar covers at the top; the top bar and the table both start below it.
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

// Row heights in design units, scaled in tableView_heightForRowAtIndexPath; the carousel's
// 290-unit frame at a 10-unit inset fills the 300-unit row.
constexpr float kHotAdRowHeight = 300;
constexpr float kHotTileRowHeight = 610;

// The navigation behind a delegate reference, when it answers the request.
template <class Request>
std::shared_ptr<Request> hotAnswering(const nav_request_ref& ref) {
    // Null both when the reference has expired and when the object behind it is not a Request, so
    // callers test one pointer for both cases.
    return std::dynamic_pointer_cast<Request>(ref.lock());
}

}  // namespace

qiv_hot_ctl::~qiv_hot_ctl() {
    // ad_view_ exists only once the ad row has been built.
    if (ad_view_) ad_view_->close_timer();
}

void qiv_hot_ctl::init() {
    is_loading_data_ = false;
    hot_model_ = fnd::make<qiv_hot_tag_model>();
    hot_model_->init();
    // Set after the model's init, so reading the archive there reports nothing; the first report
    // comes from the refresh that viewDidLoad starts.
    hot_model_->setData_delegate(self<qiv_hot_ctl>());
    init_view();
}

void qiv_hot_ctl::init_view() {
    const float u = hotUnit();
    auto top = fnd::make<qiv_hot_top_bar>();
    // Starts with the model's city: the stored choice, or its default name.
    top->initWithFrame_with_city({0, hotStatusBar(), 640 * u, 88 * u}, hot_model_->get_city());
    top->setTop_delegate(self<qiv_hot_ctl>());
    hot_bar_ = top;
    // Touching the view loads it: the model's first requests start here.
    view()->addSubview(top);

    const float height = view()->bounds().size.height;
    // The bottom bar takes the view's last 98 units; with the 88-unit top bar that is the 186
    // units the table leaves out in viewDidLoad.
    bottom_ = qiv_bottom_bar::create({0, height - 98 * u, 640 * u, 98 * u},
                                     root_screen_delegate::get_number());
    bottom_->setHidden(false);
    bottom_->setQiv_bar_delegate(self<qiv_hot_ctl>());
    bottom_->set_highlighted(qiv_bottom_bar::Home);
    view()->addSubview(bottom_);
}

void qiv_hot_ctl::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    setIsFirstLevel(true);
    view()->setBackgroundColor(gfx::Color::whiteColor());
    const float u = hotUnit();
    const float bar = hotStatusBar();
    const float height = view()->bounds().size.height;
    // Example: u = 0.5, a 568-point view and a 20-point status bar give y = 44 + 20 = 64 and
    // height = 568 - 93 - 20 = 455.
    tableView()->setFrame({0, 88 * u + bar, 640 * u, height - 186 * u - bar});
    // is_loading_data_ stays false for this first load, so a pull during it starts another
    // refresh.
    hot_model_->start_refresh_data();
}

void qiv_hot_ctl::scrollToPageUp() {
    // Only pulls set the flag. The model answers once per request, so the first of the two answers
    // clears it.
    if (is_loading_data_) return;
    is_loading_data_ = true;
    // Each new load may show its own failure notice.
    failure_told_ = false;
    hot_model_->refresh_data();
}

void qiv_hot_ctl::qiv_hot_data_change() {
    is_loading_data_ = false;
    failure_told_ = false;
    stopLoading();
    // The reload is queued to the main thread through a weak binding to this screen instead of
    // running inside the model's callback.
    fnd::dispatch::async_main(fnd::bindWeak(self<qiv_hot_ctl>(), &qiv_hot_ctl::reloadTable));
}

void qiv_hot_ctl::reloadTable() {
    // The table may not exist yet when the model answers.
    if (tableView()) tableView()->reloadData();
}

void qiv_hot_ctl::qiv_hot_data_fail() {
    is_loading_data_ = false;
    stopLoading();
    // Both requests of a load report; one line and at most one notice per load.
    if (failure_told_) return;
    failure_told_ = true;
    // Blank means info holds none of the tile keys, neither archived nor newly loaded; only then
    // is the notice shown, since kept tiles still give the user something.
    const bool blank = !showsTiles();
    fnd::log::warn("home: the service did not answer; %@",
                   blank ? "nothing to show" : "showing the kept tiles");
    if (blank) create_active_factory::showAlterWithTitle(kNoNetworkNotice);
}

bool qiv_hot_ctl::showsTiles() const {
    const auto& info = hot_model_->get_info_dic();
    // Keys are kFirstKey through kFirstKey + kTileCount - 1 as decimal strings, the keys takeTiles
    // writes.
    for (int k = 0; k < qiv_hot_tag_model::kTileCount; ++k)
        if (info.contains(std::to_string(qiv_hot_tag_model::kFirstKey + k))) return true;
    return false;
}

void qiv_hot_ctl::openUrl(const std::optional<std::string>& url) {
    // A tile or ad with no address opens nothing.
    if (!url) return;
    fnd::withDelegate(web_call_delegate_,
                      [&url](nav_request_delegate& d) { d.open_web_from_set_with_url(*url); });
}

void qiv_hot_ctl::qiv_hot_select_key(int key) {
    auto url = hot_model_->get_url_by_key(key);
    // The dmid is set even when the tile has no address; it is then an empty optional.
    setDmid(hot_model_->get_dmid_by_key(key));
    openUrl(url);
}

void qiv_hot_ctl::qiv_hot_ad_bar_select_idx(int idx) {
    openUrl(hot_model_->get_event_url_by_idx(idx));
}

void qiv_hot_ctl::qiv_hot_qrcode_with_url(const std::string& url) {
    openUrl(url);
}

void qiv_hot_ctl::qiv_hot_qrcode() {
    // Without a client id, scanning first needs sign-in. If the login navigation is gone, the
    // scanner opens anyway.
    if (!net_work_fun::net_fun_instance()->_send_client_id()) {
        if (auto login = login_delegate_.lock()) {
            login->login_view();
            return;
        }
    }
    auto scan = fnd::make<zorvan::qiv_hot_qrcode>();
    scan->init();
    scan->setQrcode_delegate(self<qiv_hot_ctl>());
    // The scanner shows over this screen; a scanned address comes back through
    // qiv_hot_qrcode_with_url.
    view()->addSubview(scan->view());
    scan->show_qrcode();
}

void qiv_hot_ctl::qiv_hot_search() {
    if (auto search = hotAnswering<qiv_search_view_delegate>(search_delegate_))
        search->open_search_view();
}

void qiv_hot_ctl::qiv_hot_click_city() {
    if (auto city = hotAnswering<qiv_hot_city_delegate>(city_delegate_))
        city->open_hot_city_by_data_delegate({{"city", hot_model_->get_city()}},
                                             self<qiv_hot_ctl>());
}

void qiv_hot_ctl::select_city(const std::string& name) {
    // Stored under kCityKey, the key get_city reads, so the next requests and the top bar use the
    // same city.
    net_work_fun::net_fun_instance()->syn_set_stand_obj_key(name, qiv_hot_tag_model::kCityKey);
    if (hot_bar_) hot_bar_->onCitySelected(name);
    failure_told_ = false;
    // This refresh does not set the pull flag, so a pull can still start one while it runs.
    hot_model_->force_change_data();
}

void qiv_hot_ctl::qiv_bottom_bar_select_idx(int index) {
    auto chet = chet_delegate_.lock();
    // Tapping Home on Home does nothing, and so does any tap when the chet navigation is gone.
    if (!chet || index == qiv_bottom_bar::Home) return;
    if (bottom_bar_wants_sign_in(index)) {
        if (auto login = login_delegate_.lock()) {
            login->login_view();
            // The switch did not happen, so the highlight goes back to Home. With no login
            // navigation, the switch goes ahead.
            if (bottom_) bottom_->set_highlighted(qiv_bottom_bar::Home);
            return;
        }
    }
    // The carousel's timer holds it; let it go before the section is replaced.
    if (ad_view_) ad_view_->close_timer();
    show_bottom_bar_section(*chet, index);
}

std::optional<float> qiv_hot_ctl::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath& path) {
    // Example: u = 0.5 gives 150 points for the ad row and 305 for the tile row.
    return (path.row == kAdRow ? kHotAdRowHeight : kHotTileRowHeight) * hotUnit();
}

std::shared_ptr<ui::TableViewCell> qiv_hot_ctl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // One identifier per row, so the ad cell and the tile cell are never reused for each other.
    const std::string identifier = "qiv_hot_ctl_" + std::to_string(path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(gfx::Color::clearColor());
    }
    const float u = hotUnit();
    if (path.row == kAdRow) {
        // A new GRAdvertiseData is made from the model's current ads on every call, including when
        // the carousel already exists.
        auto data = fnd::make<GRAdvertiseData>();
        data->setAdDataArray(hot_model_->get_ad_array());
        if (!ad_view_) {
            ad_view_ = fnd::make<qiv_hot_ad_bar>();
            ad_view_->initWithFrame_data({10 * u, 10 * u, 620 * u, 290 * u}, data);
            ad_view_->layer().setCornerRadius(4);
            ad_view_->setClipsToBounds(true);
            ad_view_->setBar_delegate(self<qiv_hot_ctl>());
        }
        // Reuse may hand over a different cell; the single carousel moves into it.
        if (ad_view_->superview() != cell->contentView()) cell->contentView()->addSubview(ad_view_);
        ad_view_->setData(data);
    } else {
        auto grid = hot_view_.lock();
        // The grid lives only while its cell holds it; once the cell is released, a new grid is
        // built for the next cell.
        if (!grid) {
            grid = fnd::make<qiv_hot_tag_view>();
            grid->initWithFrame({0, 0, 640 * u, kHotTileRowHeight * u});
            grid->setTag_delegate(self<qiv_hot_ctl>());
            cell->contentView()->addSubview(grid);
            hot_view_ = grid;
        }
        const auto& info = hot_model_->get_info_dic();
        // Non-zero role counts as the model role; takeTiles stores only 0 or 1.
        const bool isModel = fnd::json::intValue(info, qiv_hot_tag_model::kRole) != 0;
        grid->refresh_hot_camera_tag_by_info_isModel(info, isModel);
        setMid(hot_model_->get_mid());
    }
    return cell;
}

}  // namespace zorvan
