/*
 * Builds the settings list from a fixed table of rows and turns a tapped row into a named action
 * through setting_reflect_sel_dic_ and the selector table. The password and Alipay rows pass a
 * member of url_info_dic_ to the weakly held delegate, and other rows simply notify it. The
 * version check asks the service, shows an update alert and opens the install address on the
 * chosen button. Sign-out needs a confirmation, then sends the request on the global queue and
 * reports back on the main queue. A progress overlay covers each request and is dismissed on every
 * outcome.
 */
#include "sections/mine/settings/my_setting_view_controller.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "net/response.h"
#include "sections/mine/settings/my_setting_unit_cell.h"
#include "service/net_work_fun.h"
#include "service/service_host.h"
#include "ui/application.h"
#include "ui/screen.h"

namespace zorvan {

using Json = nlohmann::json;

namespace {

constexpr const char* kSettingCellId = "my_setting_unit";

// selector is the name of an action registered in table(); a null word marks a spacer row, which
// never gets a selector.
struct SettingRow {
    const char* word;  // nullptr: spacer
    const char* selector;
};

// Sections as shown: [spacer], [four rows], [spacer], [three rows].
const std::vector<std::vector<SettingRow>> kSettingRows = {
    {{nullptr, nullptr}},
    {{"修改密码", "change_pass"},
     {"新消息通知", "change_notify"},
     {"清理缓存", "clear_cache"},
     {"支付宝绑定", "zfb_bangding"}},
    {{nullptr, nullptr}},
    {{"关于Zorvan", "about_zorvan"}, {"检查新版本", "check_update"}, {"退出当前账号", "logout"}},
};

// Converts each coordinate separately from design units, so settingUnits(0, 90, 640, 1) becomes a
// one-unit line at the bottom of a 91-unit row.
gfx::Rect settingUnits(float x, float y, float w, float h) {
    return {design_units(x), design_units(y), design_units(w), design_units(h)};
}

// Keys are one-based. Section index 1, row index 2 (clear_cache) gives "sec_2_row_3".
std::string settingRowKey(int section, int row) {
    return fnd::format("sec_%d_row_%d", section + 1, row + 1);
}

// Install addresses are handed to the system only when they are web addresses.
void openInstallAddress(const std::string& url) {
    const std::string lower = fnd::str::lower(url);
    if (fnd::str::hasPrefix(lower, "https://") || fnd::str::hasPrefix(lower, "http://"))
        ui::Application::shared().openURL(url);
}

}  // namespace

// Built once, on the first call. "userLogout" can be reached by name even though no row maps to
// it.
const fnd::SelectorTable& my_setting_view_controller::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("change_pass", &my_setting_view_controller::change_pass)
            .add("change_notify", &my_setting_view_controller::change_notify)
            .add("clear_cache", &my_setting_view_controller::clear_cache)
            .add("zfb_bangding", &my_setting_view_controller::zfb_bangding)
            .add("about_zorvan", &my_setting_view_controller::about_zorvan)
            .add("check_update", &my_setting_view_controller::check_update)
            .add("logout", &my_setting_view_controller::logout)
            .add("userLogout", &my_setting_view_controller::userLogout);
    return t;
}

my_setting_view_controller::~my_setting_view_controller() {
    // Clears the overlay, then detaches the table so it stops calling into this controller.
    general_fun::dismissProgressionAlter();
    if (tbl_view_) {
        tbl_view_->setDataSource({});
        tbl_view_->setDelegate({});
    }
}

void my_setting_view_controller::initWithNibName_bundle_info_dic(const Json& info) {
    // A non-object is replaced by an empty object, so later look-ups simply find no key.
    url_info_dic_ = info.is_object() ? info : Json::object();
}

void my_setting_view_controller::viewDidLoad() {
    my_set_base_view_ctl::viewDidLoad();
    init_view();
}

void my_setting_view_controller::init_view() {
    // The page width is read once, here, and used for the centred sign-out row.
    const float width = view()->bounds().size.width;
    my_setting_unit_array_.clear();
    for (std::size_t s = 0; s < kSettingRows.size(); ++s) {
        std::vector<std::shared_ptr<my_setting_unit_data>> section;
        for (std::size_t r = 0; r < kSettingRows[s].size(); ++r) {
            const SettingRow& row = kSettingRows[s][r];
            // Spacer rows are 31 units high, with the separator on their last unit. They register
            // no key, so tapping them does nothing.
            if (!row.word) {
                section.push_back(
                    my_setting_unit_data::
                        return_setting_unit_by_word_bg_c_height_with_rect_with_align_with_sep_rect(
                            std::nullopt, gfx::Color::clearColor(), design_units(31), {}, 0,
                            settingUnits(0, 30, 640, 1)));
                continue;
            }
            // Only word rows get a key, which ties this position to its action name.
            setting_reflect_sel_dic_[settingRowKey(int(s), int(r))] = row.selector;
            // The sign-out row is centred across the page.
            const bool centred = std::string(row.selector) == "logout";
            gfx::Rect wordRect = centred ? gfx::Rect{0, design_units(20), width, design_units(50)}
                                         : settingUnits(30, 20, 300, 50);
            section.push_back(
                my_setting_unit_data::
                    return_setting_unit_by_word_bg_c_height_with_rect_with_align_with_sep_rect(
                        std::string(row.word), gfx::Color::whiteColor(), design_units(91), wordRect,
                        centred ? 1 : 0, settingUnits(0, 90, 640, 1)));
        }
        my_setting_unit_array_.push_back(std::move(section));
    }

    // addTopBar returns the bar's bottom edge, which becomes the table's top.
    const float barBottom = addTopBar("设置");
    const float barY = statusBarOffset();
    tbl_view_ =
        fnd::make<ui::TableView>(gfx::Rect{0, barBottom, ui::Screen::main().bounds().size.width,
                                           view()->bounds().size.height - design_units(88) - barY},
                                 ui::TableViewStyle::Plain);
    tbl_view_->setBackgroundColor(gfx::Color::clearColor());
    tbl_view_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Both roles are this controller, obtained through shared_from_this. The controller must
    // therefore already be owned by a shared_ptr when viewDidLoad runs.
    tbl_view_->setDataSource(
        std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tbl_view_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbl_view_);
}

// Returns null for any section or row outside the built rows. Callers then give a height of 0 or
// leave the cell unrefreshed.
const my_setting_unit_data* my_setting_view_controller::unitAt(const ui::IndexPath& path) const {
    if (path.section < 0 || path.section >= int(my_setting_unit_array_.size())) return nullptr;
    const auto& section = my_setting_unit_array_[path.section];
    if (path.row < 0 || path.row >= int(section.size())) return nullptr;
    return section[path.row].get();
}

std::optional<int> my_setting_view_controller::numberOfSectionsInTableView(ui::TableView&) {
    return int(my_setting_unit_array_.size());
}

int my_setting_view_controller::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(my_setting_unit_array_.size())) return 0;
    return int(my_setting_unit_array_[section].size());
}

std::optional<float> my_setting_view_controller::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    const auto* unit = unitAt(path);
    return unit ? unit->cell_height() : 0.0f;
}

std::shared_ptr<ui::TableViewCell> my_setting_view_controller::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Cells are shared by all rows under one identifier, so every returned cell is refreshed from
    // the row record.
    auto cell = table.dequeueReusableCell<my_setting_unit_cell>(kSettingCellId);
    if (!cell) {
        cell = fnd::make<my_setting_unit_cell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kSettingCellId);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clearColor());
    // For an unknown path, a reused cell keeps what it showed last.
    if (const auto* unit = unitAt(path)) cell->refresh_by_setting_unit(*unit);
    return cell;
}

void my_setting_view_controller::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& path) {
    // Rebuilds the one-based key from the tapped path. Spacers and unknown paths find no entry and
    // do nothing.
    auto found = setting_reflect_sel_dic_.find(settingRowKey(path.section, path.row));
    if (found == setting_reflect_sel_dic_.end()) return;
    // The stored name is one of those registered in table().
    performSelector(found->second);
}

bool my_setting_view_controller::filter_has_id() const {
    // Being signed in means the network helper holds a client id.
    return net_work_fun::net_fun_instance()->_send_client_id().has_value();
}

void my_setting_view_controller::withDelegate(void (my_setting_delegate::*send)()) {
    // If the delegate is gone, the call is dropped silently.
    if (auto d = set_delegate_.lock()) ((*d).*send)();
}

void my_setting_view_controller::sendInfoUrl(
    const char* key, void (my_setting_delegate::*send)(const std::string&)) {
    // When not signed in, the user gets an alert and nothing is sent.
    if (!filter_has_id()) {
        create_active_factory::showAlterWithTitle(kNotSignedIn);
        return;
    }
    auto found = url_info_dic_.find(key);
    // A missing or null member sends nothing and shows no message. Otherwise the value is passed
    // on as text.
    if (found == url_info_dic_.end() || found->is_null()) return;
    if (auto d = set_delegate_.lock()) ((*d).*send)(fnd::json::textValue(*found));
}

void my_setting_view_controller::change_pass() {
    sendInfoUrl("pw_url", &my_setting_delegate::change_pass_word);
}

void my_setting_view_controller::zfb_bangding() {
    sendInfoUrl("alipay_url", &my_setting_delegate::zfb_bangding);
}

void my_setting_view_controller::change_notify() {
    withDelegate(&my_setting_delegate::notify_setting);
}

void my_setting_view_controller::clear_cache() {
    withDelegate(&my_setting_delegate::clear_cache_view);
}

void my_setting_view_controller::about_zorvan() {
    withDelegate(&my_setting_delegate::about_qiv);
}

// --- Version check ------------------------------------------------------------------------------

void my_setting_view_controller::show_progress(bool overTable) {
    if (overTable)
        general_fun::showProgressView_in_view(tbl_view_);
    else
        general_fun::showProgressView_in_view(view());
}

void my_setting_view_controller::check_update() {
    // The overlay goes over the table and is queued on the main queue through a weak reference to
    // the page.
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<my_setting_view_controller>(),
                                            &my_setting_view_controller::show_progress, true));
    // Over Wi-Fi the WifiApi host role is used, otherwise the Api role, each combined with
    // kVersionPath.
    const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    const std::string url = service_host::url(
        wifi ? service_host::Role::WifiApi : service_host::Role::Api, kVersionPath);
    auto weak = weakSelf<my_setting_view_controller>();
    net_work_fun::check_update_with_url_with_delegate_with_suc_with_fail(
        url, fnd::bindWeak(weak, &my_setting_view_controller::update_success_back_with_message),
        fnd::bindWeak(weak, &my_setting_view_controller::update_fail_back_with_message));
}

void my_setting_view_controller::update_success_back_with_message(const net::Response& response) {
    // Any status other than 200 takes the failure path, which only dismisses the overlay.
    if (response.status != 200) {
        update_fail_back_with_message(response);
        return;
    }
    auto answer = general_fun::get_obj_from_json_data(response.body);
    // Only a "0000" result is acted on; anything else just dismisses the overlay. update 1 means
    // optional and 2 means forced, and any other value shows the up-to-date alert. In the detail
    // text "||" becomes a line break, so "a||b" shows as two lines.
    if (answer && answer->is_object() && fnd::json::text(*answer, "result") == "0000") {
        const int update = int(fnd::json::intValue(*answer, "update"));
        if (update == 1 || update == 2) {
            // Kept so that the alert's button handler can open it later.
            update_url_ = fnd::json::text(*answer, "app_url");
            general_fun::
                create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
                    "版本更新", fnd::str::replace(fnd::json::text(*answer, "detail"), "||", "\n"),
                    std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                    update == 1 ? kOptionalUpdateTag : kForcedUpdateTag);
        } else {
            create_active_factory::showAlterWithTitle("已是最新版本!");
        }
    }
    // Queued on the main queue on every path through this method.
    fnd::dispatch::async_main([] { general_fun::dismissProgressionAlter(); });
}

void my_setting_view_controller::update_fail_back_with_message(const net::Response&) {
    fnd::dispatch::async_main([] { general_fun::dismissProgressionAlter(); });
}

void my_setting_view_controller::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Optional update: only button 0 opens the address. Forced update: any button opens it.
    // Sign-out: button 0 confirms. Other tags are ignored.
    switch (alert.tag()) {
        case kOptionalUpdateTag:
            if (index == 0) openInstallAddress(update_url_);
            break;
        case kForcedUpdateTag:
            openInstallAddress(update_url_);
            break;
        case kLogoutAlertTag:
            if (index == 0) userLogout();
            break;
        default:
            break;
    }
}

// --- Sign-out -----------------------------------------------------------------------------------

void my_setting_view_controller::logout() {
    // Signed-in check first; the confirmation's answer arrives in alertView_clickedButtonAtIndex
    // under kLogoutAlertTag.
    if (!filter_has_id()) {
        create_active_factory::showAlterWithTitle(kNotSignedIn);
        return;
    }
    general_fun::create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
        "提示", "确定退出账号",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), kLogoutAlertTag);
}

// Runs without the signed-in check or the confirmation when reached by name. The overlay covers
// the whole page rather than the table.
void my_setting_view_controller::userLogout() {
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<my_setting_view_controller>(),
                                            &my_setting_view_controller::show_progress, false));
    // The delegate stays alive until the answer has been handed to it.
    std::shared_ptr<my_setting_delegate> delegate = set_delegate_.lock();
    // The request lambda captures only the delegate, not the page, so the page may go away while
    // the request runs.
    fnd::dispatch::async_global([delegate]() mutable {
        bool ok = false;
        std::string message;
        // The outcome comes back through the two out-parameters, read only after this call
        // returns.
        net_work_fun::sendQuitMessageToServerWithIsSuccess_successMessage(&ok, &message);
        fnd::dispatch::async_main([delegate = std::move(delegate), ok, message]() mutable {
            general_fun::dismissProgressionAlter();
            // On success the delegate leaves the signed-in state first, then any non-empty message
            // from the service is shown. On failure a fixed text is shown.
            if (ok) {
                if (delegate) delegate->logout_qiv();
                if (!message.empty()) create_active_factory::showAlterWithTitle(message);
            } else {
                create_active_factory::showAlterWithTitle("退出失败");
            }
            // Drops the delegate reference here on the main queue, not whenever the lambda happens
            // to be destroyed.
            delegate.reset();
        });
    });
}

// --- Closing ------------------------------------------------------------------------------------

void my_setting_view_controller::qiv_top_bar_select_left() {
    fnd::dispatch::async_main([] { general_fun::dismissProgressionAlter(); });
    // The back button goes through close_view, which queues its own dismissal before going back.
    close_view();
}

void my_setting_view_controller::close_view() {
    fnd::dispatch::async_main([] { general_fun::dismissProgressionAlter(); });
    back();
}

}  // namespace zorvan
