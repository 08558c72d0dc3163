/*
 * Runs the "mine" page: a table of info rows built from the stored info of the client key, framed
 * by a top bar, a bottom navigation bar and, for non-model layouts, a three-button row.
 * init_with_qiv_id resets state, loads the view (viewDidLoad builds the bars, the table frame and
 * the first rows) and subscribes to icon and info notifications, each filtered through sameUser.
 * refresh_tbl_info rebuilds the rows, the share dictionary and the three-button counts and links.
 * It asks for icons when the profile text changes and starts a background money fetch whose answer
 * comes back through reload_money_by_text. Row taps go through readyToOpenURL to a web router,
 * with the link chosen by network state.
 */
#include "sections/mine/my_information.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/root_screen_delegate.h"
#include "kit/share/web_get_qrcode_model_view_ctl.h"
#include "sections/mine/qiv_info_unit.h"
#include "sections/mine/qiv_my_info_cell.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Reuse id for ordinary info cells.
constexpr const char* kInfoCellId = "up_info_cell";
constexpr const char* kThreeButtonId = "theThreeButtonCell";
constexpr const char* kThreeButtonNewId = "theThreeButtonCell1";
// Tag given to each newly created three-button cell.
constexpr int kThreeButtonTag = 1000;

// The status bar counts from system version 7 on.
float mineStatusBarHeight() {
    const auto& screen = ui::Screen::main();
    return screen.systemMajorVersion() >= 7 ? screen.statusBarHeight() : 0;
}

// Matches only a non-empty id against a string or numeric value whose text equals it. Null, object
// and array values never match.
bool sameUser(const fnd::Notification& n, const std::string& id) {
    return !id.empty() && (n.value.is_string() || n.value.is_number()) &&
           fnd::json::textValue(n.value) == id;
}

}  // namespace

my_information::~my_information() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// Sets the money text to the loading marker and clears the rows, the share dictionary and the
// remembered profile text, so the next refresh treats the profile text as new.
void my_information::init_with_qiv_id(const std::string& qivId) {
    qivId_ = qivId;
    lastestMoney_ = kMoneyLoading;
    myInfoArray_.clear();
    modelDic_.reset();
    preStr_.reset();
    view();  // loads the page now, so it shows the cached dictionary at once
    auto self = shared_from_this();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The observers capture this directly and are registered with the page as owner. They are
    // removed in the destructor and when another bottom tab is chosen.
    center.addObserver(self, kIconDone, [this](const fnd::Notification& n) { reload_tbl(n); });
    center.addObserver(self, net_word_img_down_load::kMyInfoFinished,
                       [this](const fnd::Notification& n) { down_my_success(n); });
    center.addObserver(self, net_word_img_down_load::kMyInfoFailed,
                       [this](const fnd::Notification& n) { down_my_fail(n); });
}

// Builds the bars, sizes the table and fills the rows, then asks for the user's own icon when the
// id is known.
void my_information::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(238, 235, 235));
    init_view();
    resetTableView();
    refresh_tbl_info();
    if (!qivId_.empty())
        fnd::NotificationCenter::defaultCenter().postValue(kIconRequest, Json::array({qivId_}));
}

// Each appearance asks for fresh info; the answer arrives through the finished or failed
// notifications.
void my_information::viewDidAppear(bool animated) {
    GRTableControlBase::viewDidAppear(animated);
    fnd::NotificationCenter::defaultCenter().post(kDownloadMyInfo);
}

void my_information::scrollToPageUp() {
    fnd::NotificationCenter::defaultCenter().post(kDownloadMyInfo);
}

void my_information::init_view() {
    const float width = view()->bounds().width();
    const float barHeight = design_units(98);
    const float bottom = view()->bounds().height();
    // A 98-unit bar at the bottom. Its flexible top margin keeps it at the bottom when the view's
    // height changes.
    bottomBar_ = qiv_bottom_bar::create({0, bottom - barHeight, width, barHeight},
                                        root_screen_delegate::get_number());
    bottomBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin |
                                    ui::AutoresizingMask::FlexibleWidth);
    bottomBar_->set_highlighted(qiv_bottom_bar::Mine);
    bottomBar_->setQiv_bar_delegate(
        std::dynamic_pointer_cast<qiv_bottom_bar_delegate>(shared_from_this()));
    view()->addSubview(bottomBar_);

    // An 88-unit top bar under the status bar, with the setting images as its right button.
    topBar_ = kitrel_top_bar::create({0, mineStatusBarHeight(), width, design_units(88)}, nullptr,
                                     nullptr, gfx::Image::named("my_setting.png"),
                                     gfx::Image::named("my_setting_over.png"), "我的");
    topBar_->setTop_delegate(std::dynamic_pointer_cast<qiv_top_bar_delegate>(shared_from_this()));
    view()->addSubview(topBar_);
}

void my_information::resetTableView() {
    const float s = mineStatusBarHeight();
    const auto bounds = view()->bounds();
    // The table fills the space between the two bars: 186 is 88 + 98 units, plus the status bar.
    tableView()->setFrame(
        {0, design_units(88) + s, bounds.width(), bounds.height() - design_units(186) - s});
    tableView()->setBackgroundColor(gfx::Color::clearColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void my_information::refresh_tbl_info() {
    // With no client key, the rows are built from empty info and person objects.
    const auto key = net_work_fun::net_fun_instance()->get_client_key();
    Json person;
    Json info;
    if (key) {
        person = general_fun::return_info_with_send_id_partner(*key, *key);
        info = net_work_fun::net_fun_instance()->get_my_info_by_id(*key);
    }
    if (!info.is_object()) info = Json::object();
    if (!person.is_object()) person = Json::object();
    // member returns a null Json for a missing field. link returns nullopt for a missing or null
    // field and the field's text otherwise.
    auto member = [&info](const char* name) { return info.contains(name) ? info[name] : Json(); };
    auto link = [&info](const char* name) -> std::optional<std::string> {
        if (!info.contains(name) || info[name].is_null()) return std::nullopt;
        return fnd::json::textValue(info[name]);
    };

    qivNum_ = member("kitrel_num");
    waiNum_ = member("waipai_num");
    codeNum_ = member("code_num");
    checkRole_ = fnd::json::text(info, "role");
    qivURL_ = link("kitrel_url");
    myEventURL_ = link("event_url");
    codeURL_ = link("code_url");

    std::string change;
    // The concatenation of nickname, icon and city name; a change in it triggers an icon request
    // below.
    for (const char* name : {"nickname", "icon", "city_name"})
        if (auto v = link(name)) change += *v;

    // The share dictionary is rebuilt only when info has "share", and a non-object value is
    // replaced by an empty one. Otherwise modelDic_ keeps whatever it held before.
    if (info.contains("share")) {
        Json share = info["share"].is_object() ? info["share"] : Json::object();
        if (person.contains("receivername") && !person["receivername"].is_null())
            share["name"] = fnd::json::textValue(person["receivername"]);
        else
            share["name"] = key ? *key : std::string("匿名");
        modelDic_ = std::move(share);
    }

    // isModel picks which row builder runs, and so the row layout.
    myInfoArray_ = isModel() ? modelRows(info, person) : photographerRows(info, person);
    tableView()->reloadData();

    // The first refresh only records the text. A later, different text (for example, a changed
    // icon file) asks for the key's icon again.
    if (!preStr_) {
        preStr_ = change;
    } else if (change != *preStr_) {
        preStr_ = change;
        if (key)
            fnd::NotificationCenter::defaultCenter().postValue(kIconRequest, Json::array({*key}));
    }

    // Stays false until the money text has been shown.
    threadOver_ = false;
    get_money_info();
}

void my_information::get_money_info() {
    // The fetch keeps the page alive until its text is shown; the last reference goes with the
    // main-queue task, so the page is never destroyed off the main thread.
    fnd::dispatch::async_global([self = this->self<my_information>()]() mutable {
        // A blocking fetch, run off the main thread.
        std::string text = net_word_img_down_load::share_instance()->get_my_money();
        fnd::dispatch::async_main(
            [self = std::move(self), text] { self->reload_money_by_text(text); });
    });
}

// Once the text differs from kMoneyLoading, cellForRow stops showing the loading state for the
// money row.
void my_information::reload_money_by_text(const std::string& text) {
    lastestMoney_ = text;
    if (moneyUnit_) moneyUnit_->set_money(text);
    tableView()->reloadData();
    threadOver_ = true;
}

void my_information::down_my_success(const fnd::Notification& n) {
    if (!sameUser(n, qivId_)) return;
    // Shows the new info on a later main-queue turn, but only if the page still exists.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<my_information>(), &my_information::show_downloaded));
}

void my_information::show_downloaded() {
    stopLoading();
    refresh_tbl_info();
}

void my_information::down_my_fail(const fnd::Notification& n) {
    if (!sameUser(n, qivId_)) return;
    // A failure stops the loading indicator and keeps the current rows.
    stopLoading();
}

void my_information::reload_tbl(const fnd::Notification& n) {
    if (!sameUser(n, qivId_)) return;
    std::weak_ptr<my_information> weak = self<my_information>();
    // On the main queue, and only while the page and its info unit exist: reads the cached entry
    // for qivId_, sets the name and the city, and reloads the table.
    fnd::dispatch::async_main([weak] {
        auto page = weak.lock();
        if (!page || !page->infoUnit_) return;
        Json cache = general_fun::return_info_with_send_id(page->qivId_);
        Json person = cache.is_object() && cache.contains(page->qivId_) ? cache[page->qivId_]
                                                                        : Json::object();
        if (!person.is_object()) person = Json::object();
        page->infoUnit_->set_up_text(fnd::json::text(person, "receivername"));
        page->infoUnit_->set_down_text(fnd::json::text(person, "city"));
        page->tableView()->reloadData();
    });
}

void my_information::register_request_obj(std::shared_ptr<web_get_qrcode_model_view_ctl> command) {
    webAppRequests_.push_back(std::move(command));
    // Keeps at most kMaxHeldCommands commands alive and drops the oldest first; with a limit of 3,
    // pushing a fourth erases the first.
    if (webAppRequests_.size() > kMaxHeldCommands) webAppRequests_.erase(webAppRequests_.begin());
}

bool my_information::isThreeButtonRow(const ui::IndexPath& path) const {
    // The three-button row exists only in non-model layouts, at section 1, row 1.
    return !isModel() && path.section == 1 && path.row == 1;
}

std::shared_ptr<qiv_info_unit> my_information::unitAt(const ui::IndexPath& path) const {
    // A bounds-checked lookup that returns nullptr for any path outside the rows.
    if (path.section < 0 || path.section >= static_cast<int>(myInfoArray_.size())) return nullptr;
    const auto& rows = myInfoArray_[path.section];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return rows[path.row];
}

void my_information::readyToOpenURL(const ui::IndexPath& path) {
    // Checks run in order: the three-button row opens the links stored by
    // catchOneOfThreeButtonURL_andWifiURL; a unit with no links opens the share command when a
    // share dictionary exists; the header row opens the own card; any other row opens the unit's
    // own links.
    if (isThreeButtonRow(path)) {
        open_web_by_url_with_wifi_url(url_, wifiURL_);
        return;
    }
    auto unit = unitAt(path);
    if (!unit) return;
    const bool noLinks =
        unit->_url().value_or("").empty() && unit->_wifi_url().value_or("").empty();
    if (modelDic_ && noLinks) {
        auto command = fnd::make<web_get_qrcode_model_view_ctl>();
        command->init_with_info_with_msg_with_root_view(*modelDic_, kShareWord,
                                                        self<my_information>());
        register_request_obj(command);
        command->setWeb_temp_delegate(
            std::dynamic_pointer_cast<web_obj_temp_delegate>(shared_from_this()));
        command->execute();
        return;
    }
    if (path.section == 1 && path.row == 0) {
        // The header always opens the own card; the service links above only choose between
        // it and the share card. The record keeps the service links for the next tap.
        auto userId = net_work_fun::net_fun_instance()->_send_client_id().value_or(qivId_);
        std::string card = fnd::format(kOwnCardLink, userId);
        open_web_by_url_with_wifi_url(card, card);
        return;
    }
    open_web_by_url_with_wifi_url(unit->_url(), unit->_wifi_url());
}

void my_information::open_web_by_url_with_wifi_url(const std::optional<std::string>& url,
                                                   const std::optional<std::string>& wifiUrl) {
    auto router = web_delegate_.lock();
    // Without a live router, nothing opens.
    if (!router) return;
    auto network = NetworkUnit::sharedInstance();
    std::string chosen;
    // On wifi, a non-empty wifi link wins. With no network, an alert is shown and nothing opens.
    // Otherwise the plain link is used, and a missing one leaves chosen empty, so nothing opens.
    if (network->isWifiEnable() && wifiUrl && !wifiUrl->empty()) {
        chosen = *wifiUrl;
    } else if (network->isNetworkDisable()) {
        create_active_factory::showAlterWithTitle("没网络!");
        return;
    } else if (url) {
        chosen = *url;
    }
    if (!chosen.empty()) router->open_web_from_set_with_url(chosen);
}

void my_information::catchOneOfThreeButtonURL_andWifiURL(const std::optional<std::string>& url,
                                                         const std::optional<std::string>& wifi) {
    // Stores the pair, then routes it as the three-button row.
    url_ = url;
    wifiURL_ = wifi;
    readyToOpenURL({1, 1});
}

void my_information::qiv_top_bar_select_right(const nlohmann::json&) {
    // The setting view receives the info stored for qivId_, or an empty object when that info is
    // not an object.
    Json info = net_work_fun::net_fun_instance()->get_my_info_by_id(qivId_);
    if (auto d = bar()) d->show_setting_view(info.is_object() ? info : Json::object());
}

std::shared_ptr<nav_tran_delegate> my_information::bar() const {
    // nullptr when the delegate is gone or is not a nav_tran_delegate.
    return std::dynamic_pointer_cast<nav_tran_delegate>(my_bar_delegate_.lock());
}

void my_information::qiv_bottom_bar_select_idx(int index) {
    // Tapping Mine again does nothing. Any other index first stops all notifications to this page.
    // An index other than Home or Messages opens the wai web view.
    if (index == qiv_bottom_bar::Mine) return;
    // The container drops this page with its navigation: nothing may reach it meanwhile.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    auto d = bar();
    if (!d) return;
    if (index == qiv_bottom_bar::Home)
        d->show_qiv_web_view();
    else if (index == qiv_bottom_bar::Messages)
        d->show_list_view();
    else
        d->show_wai_web_view();
}

std::optional<int> my_information::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(myInfoArray_.size());
}

int my_information::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(myInfoArray_.size())) return 0;
    return static_cast<int>(myInfoArray_[section].size());
}

std::optional<float> my_information::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath& path) {
    // Proportional to screen height; for example, 568 × 126 / 960 ≈ 74.6.
    if (isThreeButtonRow(path)) return ui::Screen::main().bounds().height() * 126 / 960;
    auto unit = unitAt(path);
    return unit ? unit->_cell_height() : 0;
}

std::shared_ptr<ui::TableViewCell> my_information::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (isThreeButtonRow(path)) {
        // Built anew each time, so it always shows the current counts and links.
        auto cell = table.dequeueReusableCell<qivMyInfoTheThreeButtonCell>(kThreeButtonId);
        if (!cell) {
            cell = qivMyInfoTheThreeButtonCell::create(kThreeButtonNewId);
            cell->setTag(kThreeButtonTag);
            settingOfCell(*cell);
        }
        return cell;
    }
    auto cell = table.dequeueReusableCell<qiv_my_info_cell>(kInfoCellId);
    if (!cell) {
        cell = qiv_my_info_cell::create(kInfoCellId);
        cell->setBackgroundColor(gfx::Color::clearColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    auto unit = unitAt(path);
    // A path without a unit returns a blank cell.
    if (!unit) return cell;
    cell->refresh_cell_by_info_unit(*unit);
    // The loading state applies only to the money unit, and only while its text is still the
    // loading marker.
    const bool loading = unit == moneyUnit_ && lastestMoney_ == kMoneyLoading;
    if (isModel()) {
        if (loading) cell->show_model_load();
        cell->set_model_up_rect_down_rect(
            {design_units(30), design_units(24), design_units(200), design_units(36)},
            {design_units(30), design_units(72), design_units(200), design_units(24)});
    } else {
        if (loading) cell->show_camera_load();
        cell->set_camera_up_rect_down_rect(
            {design_units(428), design_units(26), design_units(150), design_units(36)}, {});
    }
    return cell;
}

void my_information::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (isThreeButtonRow(path)) return;
    readyToOpenURL(path);
}

void my_information::settingOfCell(qivMyInfoTheThreeButtonCell& cell) {
    // Buttons are centred at 1/6, 1/2 and 5/6 of the screen width, 56 units down, with captions
    // 105 units down. Tags are 0, 1 and 2 in entry order. No wifi link is given, so opening falls
    // back to the plain link. Each entry refers to member fields and is valid only during this
    // call.
    cell.setDelegate(
        std::dynamic_pointer_cast<qivMyInfoTheThreeButtonCellDelegate>(shared_from_this()));
    const float w = ui::Screen::main().bounds().width();
    const gfx::Size buttonSize{design_units(46), design_units(46)};
    const gfx::Size captionSize{design_units(150), design_units(32)};
    struct Entry {
        const char* picture;
        float x;
        const std::optional<std::string>& url;
        const Json& count;
        const char* caption;
    };
    const Entry entries[] = {{"1_qiv_ICON", w / 6, qivURL_, qivNum_, "约拍订单"},
                             {"2_out_ICON", w / 2, myEventURL_, waiNum_, "外拍订单"},
                             {"3_code", w * 5 / 6, codeURL_, codeNum_, "二维码签到券"}};
    int tag = 0;
    for (const auto& e : entries)
        cell.creatButtonWithImage_andCenter_andSize_andURL_andWifiURL_andConnerNumber_andTag(
            gfx::Image::named(e.picture), {e.x, design_units(56)}, buttonSize, e.url, std::nullopt,
            e.count, tag++);
    for (const auto& e : entries)
        cell.creatLableWithText_andCenter_andSize(e.caption, {e.x, design_units(105)}, captionSize);
}

}  // namespace zorvan
