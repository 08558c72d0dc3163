/*
 * Runs the root of the hot and discover section. It holds a top bar with a city picker, two page
 * switches and a scan and search menu; a sideways pager whose rows are the hot page and the
 * discover page; and the shared bottom bar. A page-show record is cached in a plist and fetched
 * again on a background queue at start and on every city change; it decides whether both pages are
 * offered or only the hot page. The pager builds each page controller once in its cell. The switch
 * taps, the end of pager scrolling and changeBtnStatus keep the selected switch in step with the
 * page shown.
 */
#include "sections/lists/GRHotFoundController.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "kit/root_screen_delegate.h"
#include "kit/share/QRCodeScan.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "kit/sideways_pager.h"
#include "sections/lists/GRFoundController.h"
#include "sections/lists/GRHotController.h"
#include "sections/lists/qiv_hot_city_delegate.h"
#include "sections/lists/qiv_search_view_delegate.h"
#include "service/GRHomePageRequestObject.h"
#include "service/GRRequestUtility.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Used when no city is stored.
constexpr const char* kDefaultCity = "广州";
const gfx::Color kCityRed = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kCityPressed = gfx::Color::rgb255(255, 164, 187);

// The height the status bar covers; the top bar is placed just below it.
float rootStatus() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

std::shared_ptr<ui::Button> pictureButton(const gfx::Rect& designFrame, const char* normal,
                                          const char* over) {
    auto button = fnd::make<ui::Button>(factory::set_sub_frame(designFrame));
    button->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
    button->setImage_forState(gfx::Image::named(over), ui::ControlState::Highlighted);
    return button;
}

void setPictures(ui::Button& button, const char* normal, const char* over) {
    button.setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
    button.setImage_forState(gfx::Image::named(over), ui::ControlState::Highlighted);
}

std::string cachePath() {
    return fnd::Sandbox::cachesPath(GRHotFoundController::kCacheFile);
}

// The city is read from the network settings under kCityKey; a missing, non-string or empty value
// falls back to kDefaultCity.
std::string storedCity() {
    const auto city =
        net_work_fun::net_fun_instance()->get_obj_from_set_key(GRHotFoundController::kCityKey);
    if (city.is_string() && !city.get<std::string>().empty()) return city.get<std::string>();
    return kDefaultCity;
}

}  // namespace

// The popup menu lives in the screen's view and is detached from it when the screen goes.
GRHotFoundController::~GRHotFoundController() {
    if (popup_view_) popup_view_->removeFromSuperview();
}

// The order matters: initData loads the cached page-show record before the pager and the bars read
// offersBothPages. requestData only posts work, and its answer reaches the screen later through
// applyConfiguration, which returns early while there is no top bar.
void GRHotFoundController::initWithData(std::shared_ptr<GRHotFoundData> data) {
    data_ = std::move(data);
    setPid(std::string(kPageId));
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(gfx::Color::white(234.f / 255));
    initData();
    requestData();
    initCoverTable();
    initTopBar();
    initBottomBar();
    fnd::NotificationCenter::defaultCenter().observe(
        self<GRHotFoundController>(), kCityChangedNotification,
        &GRHotFoundController::refreshUIAfterChangeCity);
}

// A cache that is missing, or is not an object, leaves home_page_req_ unset, which offers both
// pages.
void GRHotFoundController::initData() {
    setIsFirstLevel(true);
    if (auto archived = fnd::plist::unarchive(cachePath()); archived && archived->is_object())
        home_page_req_ = GRHomePageRequestObject::decode(*archived);
}

// ---- Page-show configuration -------------------------------------------------------------

void GRHotFoundController::requestData() {
    // The fetched record is archived on the global queue. A main-queue block then stores it and
    // applies the configuration, holding the screen weakly, so a screen already gone is skipped. A
    // failed fetch still reapplies the cached record.
    fnd::dispatch::async_global([weak = weakSelf<GRHotFoundController>()] {
        auto record = GRRequestUtility::requestCheckPageShowObject();
        if (record) fnd::plist::archive(record->encode(), cachePath());
        // The screen reads its configuration on the main thread only.
        fnd::dispatch::async_main([weak, record] {
            auto root = weak.lock();
            if (!root) return;
            if (record) root->home_page_req_ = record;
            root->applyConfiguration();
        });
    });
}

// Each city change fetches the page-show record again.
void GRHotFoundController::refreshUIAfterChangeCity(const fnd::Notification&) {
    requestData();
}

// Without a record, both pages are offered; with one, both flags must be set, and a record that
// hides either page leaves only the hot page.
bool GRHotFoundController::offersBothPages() const {
    return !home_page_req_ ||
           (home_page_req_->isShowHotPage() && home_page_req_->isShowFoundPage());
}

std::shared_ptr<ui::Button> GRHotFoundController::topButton(int tag) const {
    if (!top_bar_view_) return nullptr;
    return std::dynamic_pointer_cast<ui::Button>(top_bar_view_->viewWithTag(tag));
}

// With a single page, the title replaces the switches, the hot page is told it appeared and the
// hot switch is drawn as selected. In every case the pager returns to its first page and reloads,
// which picks up a changed row count.
void GRHotFoundController::applyConfiguration() {
    if (!home_page_req_ || !top_bar_view_) return;
    const bool both = offersBothPages();
    if (auto title = top_bar_view_->viewWithTag(TitleLabel)) title->setHidden(both);
    auto hot = topButton(HotSwitch);
    auto found = topButton(FoundSwitch);
    for (const auto& button : {hot, found})
        if (button) button->setHidden(!both);
    if (!both) {
        if (hot_view_ctl_) hot_view_ctl_->viewDidAppear(false);
        if (hot) changeBtnStatus(*hot);
    }
    if (auto pager = coverTableView()) {
        pager->setContentOffset({0, 0});
        pager->reloadData();
    }
}

// ---- Pager -------------------------------------------------------------------------------

void GRHotFoundController::initCoverTable() {
    const gfx::Rect bounds = view()->bounds();
    auto pager = make_sideways_pager(bounds);
    pager->setBackgroundColor(gfx::Color::clearColor());
    auto me = self<GRHotFoundController>();
    pager->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    pager->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    view()->addSubview(pager);
    cover_table_view_ = pager;
}

// Two rows when both pages are offered, otherwise only the hot page.
int GRHotFoundController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return offersBothPages() ? 2 : 1;
}

std::optional<float> GRHotFoundController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath&) {
    // Each row is as tall as the view is wide: the pager runs sideways and its cells are turned
    // upright, so one row fills one screen width.
    return view()->bounds().width();
}

std::shared_ptr<ui::TableViewCell> GRHotFoundController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // A dequeued cell is returned as it is, so each row's page controller is created only once and
    // stays in its cell.
    const std::string identifier = "cover_" + std::to_string(path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (cell) return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    turn_upright(*cell);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clearColor());
    // Rows past 1 get an empty cell.
    if (path.row > 1) return cell;
    auto data = fnd::make<GRHotFoundData>();
    data->setController(self());
    std::shared_ptr<QVStatisticsViewControllerBase> page;
    if (path.row == 0) {
        // The hot page gets hot_more_delegate_ and the discover page gets web_delegate_; both get
        // this screen as their controller.
        data->setDelegate(hot_more_delegate_);
        hot_view_ctl_ = std::make_shared<GRHotController>();
        hot_view_ctl_->initWithData(data);
        page = hot_view_ctl_;
    } else {
        data->setDelegate(web_delegate_);
        found_view_ctl_ = std::make_shared<GRFoundController>();
        found_view_ctl_->initWithData(data);
        page = found_view_ctl_;
    }
    page->view()->setTag(path.row == 0 ? HotPage : FoundPage);
    page->view()->setFrame(view()->bounds());
    cell->contentView()->addSubview(page->view());
    return cell;
}

void GRHotFoundController::switchToHotList(ui::Button& button) {
    if (auto pager = coverTableView())
        pager->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, 0}, ui::TableViewScrollPosition::Top, true);
    changeBtnStatus(button);
}

// The pager scrolls only when it has a second row, but the switch is drawn as selected either way.
void GRHotFoundController::switchToFoundList(ui::Button& button) {
    auto pager = coverTableView();
    if (pager && pager->numberOfRowsInSection(0) > 1)
        pager->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, 1}, ui::TableViewScrollPosition::Top, true);
    changeBtnStatus(button);
}

// Buttons tagged other than the two switches change nothing, and if either switch is missing,
// nothing is redrawn.
void GRHotFoundController::changeBtnStatus(ui::Button& button) {
    auto hot = topButton(HotSwitch);
    auto found = topButton(FoundSwitch);
    if (!hot || !found) return;
    if (button.tag() == HotSwitch) {
        setPictures(*hot, "hotSelect.png", "hotSelectHover.png");
        setPictures(*found, "foundNoSelect.png", "foundNoSelectHover.png");
    } else if (button.tag() == FoundSwitch) {
        setPictures(*hot, "hotNoSelect.png", "hotNoSelectHover.png");
        setPictures(*found, "foundSelect.png", "foundSelectHover.png");
    }
}

// Because the pager is turned, its vertical offset measures the sideways position. With a 320-wide
// view, an offset of 200 passes the half mark of 160, so the discover page counts as shown. A zero
// width counts as hot.
void GRHotFoundController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const float page = view()->bounds().width();
    const bool hotShown = page <= 0 || scrollView.contentOffset().y < page / 2;
    auto button = topButton(hotShown ? HotSwitch : FoundSwitch);
    if (button) changeBtnStatus(*button);
    if (hotShown && hot_view_ctl_) hot_view_ctl_->viewDidAppear(false);
    if (!hotShown && found_view_ctl_) found_view_ctl_->viewDidAppear(false);
}

// ---- Bars --------------------------------------------------------------------------------

void GRHotFoundController::initTopBar() {
    const float status = rootStatus();
    top_bar_view_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, status, design_units(640), design_units(88)});
    top_bar_view_->setImage(gfx::Image::named("qiv_hot_found_top_bar_bg.png"));
    top_bar_view_->setBackgroundColor(gfx::Color::clearColor());
    top_bar_view_->setUserInteractionEnabled(true);
    view()->addSubview(top_bar_view_);

    // The strip sits at minus the status height inside the bar, so it covers the status bar area
    // above it.
    auto strip =
        fnd::make<ui::View>(gfx::Rect{0, -status, ui::Screen::main().bounds().width(), status});
    strip->setBackgroundColor(gfx::Color::white(250.f / 255, 0.97f));
    top_bar_view_->addSubview(strip);

    auto title = fnd::make<ui::Label>(factory::set_sub_frame({200, 0, 240, 88}));
    title->setText("约拍");
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setTextColor(gfx::Color::blackColor());
    title->setBackgroundColor(gfx::Color::clearColor());
    title->setTag(TitleLabel);
    title->setHidden(true);
    top_bar_view_->addSubview(title);

    auto me = self<GRHotFoundController>();
    auto hot = pictureButton({180, 14, 140, 60}, "hotSelect.png", "hotSelectHover.png");
    hot->setTag(HotSwitch);
    hot->addTarget(me, &GRHotFoundController::switchToHotList, ui::ControlEvent::TouchUpInside);
    top_bar_view_->addSubview(hot);
    auto found = pictureButton({320, 14, 140, 60}, "foundNoSelect.png", "foundNoSelectHover.png");
    found->setTag(FoundSwitch);
    found->addTarget(me, &GRHotFoundController::switchToFoundList, ui::ControlEvent::TouchUpInside);
    top_bar_view_->addSubview(found);
    // The first visibility comes from the cached record; applyConfiguration corrects it once the
    // fetch answers.
    const bool both = offersBothPages();
    hot->setHidden(!both);
    found->setHidden(!both);
    title->setHidden(both);

    auto scan = pictureButton({552, 0, 100, 88}, "qiv_hot_found.png", "qiv_hot_found_over.png");
    scan->addTarget(me, &GRHotFoundController::show_qrscan_choose, ui::ControlEvent::TouchUpInside);
    top_bar_view_->addSubview(scan);

    const std::string city = storedCity();
    // The button gets 28 design units per UTF-16 unit of the name, plus 30 for the arrow; the
    // two-unit default city gives 86.
    const auto n = static_cast<float>(fnd::str::length16(city));
    auto cityButton = fnd::make<ui::Button>(factory::set_sub_frame({20, 0, n * 28 + 30, 88}));
    cityButton->setTag(CityButton);
    cityButton->addTarget(me, &GRHotFoundController::clickToSwitchCityDown,
                          ui::ControlEvent::TouchDown);
    cityButton->addTarget(me, &GRHotFoundController::clickToSwitchCityUpInside,
                          ui::ControlEvent::TouchUpInside);
    top_bar_view_->addSubview(cityButton);
    auto label = fnd::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(design_units(28)));
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setTextColor(kCityRed);
    label->setBackgroundColor(gfx::Color::clearColor());
    cityButton->addSubview(label);
    auto arrow = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 20, 12}));
    arrow->setImage(gfx::Image::named("qiv_hot_found_arrow_down.png"));
    cityButton->addSubview(arrow);
    placeCity(city);
}

// Both outputs are reset first, so a missing bar or button leaves them null. Each takes the first
// subview of the city button that has its type.
void GRHotFoundController::getCityLabel(std::shared_ptr<ui::Label>* label,
                                        std::shared_ptr<ui::ImageView>* arrow) const {
    if (label) label->reset();
    if (arrow) arrow->reset();
    if (!top_bar_view_) return;
    auto button = top_bar_view_->viewWithTag(CityButton);
    if (!button) return;
    for (const auto& sub : button->subviews()) {
        if (label && !*label) *label = std::dynamic_pointer_cast<ui::Label>(sub);
        if (arrow && !*arrow) *arrow = std::dynamic_pointer_cast<ui::ImageView>(sub);
    }
}

// The label is 28 design units wide per UTF-16 unit and centred vertically in the button. The
// arrow's left edge sits 10 design units past the label's end; for a two-unit name, the label is
// 56 wide and the arrow starts at 66.
void GRHotFoundController::placeCity(const std::string& name) {
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> arrow;
    getCityLabel(&label, &arrow);
    if (!label || !arrow) return;
    const float buttonHeight = label->superview()->bounds().height();
    label->setText(name);
    gfx::Rect frame =
        factory::set_sub_frame({0, 0, static_cast<float>(fnd::str::length16(name)) * 28, 88});
    frame.origin.y = (buttonHeight - frame.height()) / 2;
    label->setFrame(frame);
    arrow->setCenter({frame.x() + frame.width() + design_units(10) + arrow->bounds().width() / 2,
                      buttonHeight / 2});
}

// Stores the chosen city under kCityKey and lays the label and the arrow out again for its length.
void GRHotFoundController::select_city(const std::string& name) {
    net_work_fun::net_fun_instance()->syn_set_stand_obj_key(name, kCityKey);
    placeCity(name);
}

// Touch down gives the label and the arrow their pressed look; the up-inside handler restores
// them.
void GRHotFoundController::clickToSwitchCityDown() {
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> arrow;
    getCityLabel(&label, &arrow);
    if (label) label->setTextColor(kCityPressed);
    if (arrow) arrow->setImage(gfx::Image::named("qiv_hot_found_arrow_down_hover.png"));
}

void GRHotFoundController::clickToSwitchCityUpInside() {
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> arrow;
    getCityLabel(&label, &arrow);
    if (label) label->setTextColor(kCityRed);
    if (arrow) arrow->setImage(gfx::Image::named("qiv_hot_found_arrow_down.png"));
    // The city delegate must also be a qiv_hot_city_delegate. It is given the stored city and this
    // screen.
    if (auto city = std::dynamic_pointer_cast<qiv_hot_city_delegate>(city_delegate_.lock()))
        city->open_hot_city_by_data_delegate({{"city", storedCity()}},
                                             self<GRHotFoundController>());
}

void GRHotFoundController::initBottomBar() {
    // The bar every section root shows, at the bottom of the screen.
    bottom_bar_view_ =
        qiv_bottom_bar::create(qiv_bottom_bar::frameAtBottomOf(ui::Screen::main().bounds().size),
                               root_screen_delegate::get_number());
    bottom_bar_view_->setHidden(false);
    bottom_bar_view_->setQiv_bar_delegate(self<GRHotFoundController>());
    bottom_bar_view_->set_highlighted(qiv_bottom_bar::Home);
    view()->addSubview(bottom_bar_view_);
}

// Home is highlighted again on every choice. Choosing Home, or having no data, stops there; Mine
// and Messages open their own views, and any other index opens the remaining web view.
void GRHotFoundController::qiv_bottom_bar_select_idx(int index) {
    if (bottom_bar_view_) bottom_bar_view_->set_highlighted(qiv_bottom_bar::Home);
    if (index == qiv_bottom_bar::Home || !data_) return;
    fnd::withDelegate(data_->delegate(), [index](nav_request_delegate& d) {
        if (index == qiv_bottom_bar::Mine)
            d.show_mine_web_view();
        else if (index == qiv_bottom_bar::Messages)
            d.show_list_view();
        else
            d.show_wai_web_view();
    });
}

// ---- Scan and search menu ----------------------------------------------------------------

void GRHotFoundController::show_qrscan_choose() {
    // The first call builds the popup: a full-screen clear button whose own tap calls this method
    // again, so a tap outside the two items hides it. Every later call toggles whether it is
    // hidden.
    if (!popup_view_) {
        auto me = self<GRHotFoundController>();
        popup_view_ = fnd::make<ui::Button>(view()->bounds());
        popup_view_->setBackgroundColor(gfx::Color::clearColor());
        popup_view_->addTarget(me, &GRHotFoundController::show_qrscan_choose,
                               ui::ControlEvent::TouchUpInside);
        auto scan =
            pictureButton({330, 116, 300, 114}, "qiv_hot_qrcode.png", "qiv_hot_qrcode_over.png");
        scan->addTarget(me, &GRHotFoundController::clickToQrscan, ui::ControlEvent::TouchUpInside);
        popup_view_->addSubview(scan);
        auto sep = fnd::make<ui::ImageView>(factory::set_sub_frame({330, 230, 300, 1}));
        sep->setImage(gfx::Image::named("popup_sep.png"));
        popup_view_->addSubview(sep);
        auto search =
            pictureButton({330, 231, 300, 100}, "qiv_hot_search.png", "qiv_hot_search_over.png");
        search->addTarget(me, &GRHotFoundController::clickToSearch,
                          ui::ControlEvent::TouchUpInside);
        popup_view_->addSubview(search);
        view()->addSubview(popup_view_);
    } else {
        popup_view_->setHidden(!popup_view_->isHidden());
    }
    // The popup is brought to the front on each call, so it stays above the pager and the bars.
    view()->bringSubviewToFront(popup_view_.get());
}

// Escape first hides a visible popup that is in a window; otherwise the base handles it.
bool GRHotFoundController::accessibilityPerformEscape() {
    if (popup_view_ && !popup_view_->isHidden() && popup_view_->window()) {
        popup_view_->setHidden(true);
        return true;
    }
    return QVStatisticsViewControllerBase::accessibilityPerformEscape();
}

void GRHotFoundController::clickToSearch() {
    if (popup_view_) popup_view_->setHidden(true);
    if (auto search = std::dynamic_pointer_cast<qiv_search_view_delegate>(search_delegate_.lock()))
        search->open_search_view();
}

void GRHotFoundController::clickToQrscan() {
    if (popup_view_) popup_view_->setHidden(true);
    // Without a client id, no scan starts, and the list view is shown through chet_delegate_
    // instead.
    if (!net_work_fun::net_fun_instance()->_send_client_id()) {
        fnd::withDelegate(chet_delegate_, [](nav_request_delegate& d) { d.show_list_view(); });
        return;
    }
    auto me = self<GRHotFoundController>();
    // Systems below major version 7 get QRCodeScan, whose view is added into this screen; later
    // systems get qrcode_ios_seven_scane, presented modally.
    if (ui::Screen::main().systemMajorVersion() < 7) {
        auto scan = fnd::make<QRCodeScan>();
        scan->init();
        scan->setDelegate(me);
        view()->addSubview(scan->view());
        scan->presentScanViewController();
        return;
    }
    auto scan = std::make_shared<qrcode_ios_seven_scane>();
    scan->init();
    scan->setDelegate(me);
    presentViewController_animated_completion(scan, true, nullptr);
}

// Links the pages send back to this screen open in a new web view through web_delegate_.
void GRHotFoundController::open_web_from_set_with_url(const std::string& url) {
    openLink(url);
}

void GRHotFoundController::openLink(const std::string& url) {
    fnd::withDelegate(web_delegate_,
                      [&url](nav_request_delegate& d) { d.open_new_web_view_with_url(url); });
}

}  // namespace zorvan
