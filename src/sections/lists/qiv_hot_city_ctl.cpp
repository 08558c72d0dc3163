/*
 * Runs the city choice screen: a top bar, a band whose button shows the device's located city, and
 * a scrolling grid of the cities the service has opened. The served-city list arrives from a
 * worker queue and is laid out by refresh_city. The location manager's updates are
 * reverse-geocoded into the band button's title. Tapping any city button goes to select_city,
 * which finds the name in the served list, stores its location id, tells the choose-city delegate
 * and posts the city-switch notification before asking the navigation to close.
 */
#include "sections/lists/qiv_hot_city_ctl.h"

#include "device/geocoder.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/qiv_hot_choose_city_delegate.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"

namespace zorvan {

namespace {

// One design unit: the screen's width over 640, for heights as well.
float cityUnit() {
    // A 640-point-wide design: on a 320-point-wide screen one unit is 0.5.
    return ui::Screen::main().bounds().size.width / 640.f;
}

float cityStatusBar() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

const gfx::Color kCityPressed = gfx::Color::rgb255(210, 210, 210);
const gfx::Color kCityAccent = gfx::Color::rgb255(255, 73, 120);
constexpr float kCityRowPitch = 60;  // points, not scaled

}  // namespace

qiv_hot_city_ctl::~qiv_hot_city_ctl() {
    FND_ASSERT_MAIN_THREAD();
    // Detaches the screen as the manager's delegate before stopping updates.
    if (loc_manager_) {
        loc_manager_->setDelegate({});
        loc_manager_->stopUpdatingLocation();
    }
}

std::shared_ptr<qiv_hot_city_ctl> qiv_hot_city_ctl::create(const nlohmann::json& data) {
    auto ctl = fnd::make<qiv_hot_city_ctl>();
    ctl->init_with_data(data);
    return ctl;
}

void qiv_hot_city_ctl::init_with_data(const nlohmann::json& /*data*/) {
    // The current city ("city", 广州 when absent) is not shown: the position button shows
    // what the device reports.
    view()->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    init_top_bar();
    // The served-city request starts before location setup, so it does not wait on authorization.
    start_city_request();
    loc_manager_ = device::LocationManager::create();
    loc_manager_->setDelegate(self<qiv_hot_city_ctl>());
    // A not-determined status passes this check; the authorization-change callback then asks for
    // when-in-use access.
    int status = device::LocationManager::authorizationStatus();
    if (device::LocationManager::locationServicesEnabled() && status != device::kDenied &&
        status != device::kRestricted) {
        // The position button reads kLocating until a geocoded city or a failure replaces its
        // title.
        init_view(kLocating);
        // Only on system versions whose string starts with 8 does the screen ask for always access
        // and set best accuracy with no distance filter.
        if (fnd::str::hasPrefix(ui::Screen::main().systemVersion(), "8")) {
            loc_manager_->requestAlwaysAuthorization();
            loc_manager_->setDesiredAccuracy(device::LocationManager::kAccuracyBest);
            loc_manager_->setDistanceFilter(device::LocationManager::kDistanceFilterNone);
        }
        loc_manager_->startUpdatingLocation();
    } else {
        // With services off, denied or restricted, the button shows kLocationError, an alert with
        // kServicesOffNotice appears, and no updates start.
        init_view(kLocationError);
        create_active_factory::showAlterWithTitle(kServicesOffNotice);
    }
}

void qiv_hot_city_ctl::init_top_bar() {
    float u = cityUnit();
    top_bar_ = kitrel_top_bar::create(
        {0, cityStatusBar(), ui::Screen::main().bounds().size.width, 88 * u},
        gfx::Image::named("message_back.png"), gfx::Image::named("message_back_over.png"), nullptr,
        nullptr, "选择城市");
    top_bar_->setTop_delegate(self<qiv_hot_city_ctl>());
    view()->addSubview(top_bar_);
}

// The served-city request runs on a queue of its own; the task keeps the screen alive and hands
// the finished answer to the main queue without waiting for it, so a busy main thread never holds
// the worker, and a screen closed meanwhile goes on the main thread with its views.
void qiv_hot_city_ctl::start_city_request() {
    auto queue = fnd::dispatch::serial("get_city_queue");
    queue->async([self = self<qiv_hot_city_ctl>()]() mutable {
        auto cities = net_word_img_down_load::share_instance()->get_my_city_info();
        fnd::dispatch::async_main([screen = std::move(self), cities = std::move(cities)]() mutable {
            // An empty answer leaves the grid unbuilt; the flag is still set.
            if (cities) screen->refresh_city(&*cities);
            screen->is_over_thread_ = true;
            screen.reset();
        });
    });
}

void qiv_hot_city_ctl::init_view(const std::string& title) {
    float u = cityUnit();
    float width = view()->bounds().size.width;
    float top = cityStatusBar();
    // The band lies right under the top bar, at the status bar plus 88 units, and is 90 units
    // tall.
    auto band = std::make_shared<ui::View>(gfx::Rect{0, top + 88 * u, width, 90 * u});
    band->setBackgroundColor(gfx::Color::whiteColor());
    auto line = std::make_shared<ui::View>(gfx::Rect{0, 90 * u - 1, width, 1});
    line->setBackgroundColor(kCityPressed);
    band->addSubview(line);
    auto icon = std::make_shared<ui::ImageView>(gfx::Rect{20 * u, 25 * u, 40 * u, 40 * u});
    icon->setImage(gfx::Image::named("dw_icon.png"));
    band->addSubview(icon);

    btn_ = std::make_shared<ui::Button>(gfx::Rect{500 * u, 15 * u, 120 * u, 60 * u});
    btn_->setBackgroundColor(kCityAccent);
    btn_->setTitle_forState(title, ui::ControlState::Normal);
    btn_->setTitle_forState(title, ui::ControlState::Highlighted);
    auto me = self<qiv_hot_city_ctl>();
    // TouchDown greys the button, TouchUpOutside gives it the accent colour, and a tap selects by
    // its title.
    btn_->addTarget(me, &qiv_hot_city_ctl::select_city, ui::ControlEvent::TouchUpInside);
    btn_->addTarget(me, &qiv_hot_city_ctl::city_btn_down, ui::ControlEvent::TouchDown);
    btn_->addTarget(me, &qiv_hot_city_ctl::city_btn_up, ui::ControlEvent::TouchUpOutside);
    band->addSubview(btn_);

    auto caption = std::make_shared<ui::Label>(gfx::Rect{70 * u, 0, 430 * u, 90 * u});
    caption->setText("GPS当前定位城市");
    caption->setTextColor(gfx::Color::rgb255(102, 102, 102));
    caption->setBackgroundColor(gfx::Color::clearColor());
    caption->setFont(gfx::Font::systemFont(28 * u));
    caption->setTextAlignment(gfx::TextAlignment::Left);
    band->addSubview(caption);
    view()->addSubview(band);

    // The caption ends 238 units below the status bar; the grid starts at 258, leaving a 20-unit
    // gap.
    auto served = std::make_shared<ui::Label>(gfx::Rect{20 * u, top + 208 * u, width, 30 * u});
    served->setText("已开通服务的城市");
    served->setBackgroundColor(gfx::Color::clearColor());
    view()->addSubview(served);
}

void qiv_hot_city_ctl::refresh_city(const nlohmann::json* cities) {
    // Removes the previous grid so repeated answers do not stack scroll views.
    if (city_scroll_) city_scroll_->removeFromSuperview();
    // A null argument keeps the previous list; a non-array answer or a never-set list becomes an
    // empty array.
    if (cities)
        city_info_array_ = cities->is_array() ? *cities : nlohmann::json::array();
    else if (!city_info_array_.is_array())
        city_info_array_ = nlohmann::json::array();

    float u = cityUnit();
    gfx::Rect screen = ui::Screen::main().bounds();
    float top = cityStatusBar() + 258 * u;
    city_scroll_ = std::make_shared<ui::ScrollView>(
        gfx::Rect{0, top, screen.size.width, screen.size.height - top});
    auto me = self<qiv_hot_city_ctl>();
    const float buttonWidth = 186.667f * u;
    const float buttonHeight = 80 * u;
    // Worked layout with a unit of 0.5 on a 320-point screen: buttons are 93.3 by 40, with column
    // centres at 53.3, 160 and 266.7; city 4 is row 1, column 1, centred at y 25 + 60 = 85, so its
    // top is at 65.
    int count = static_cast<int>(city_info_array_.size());
    for (int i = 0; i < count; ++i) {
        int row = i / 3;
        int column = i % 3;
        float centreX = float(2 * column + 1) / 6.f * screen.size.width;
        float centreY = 50 * u + row * kCityRowPitch;
        auto button = std::make_shared<ui::Button>(gfx::Rect{
            centreX - buttonWidth / 2, centreY - buttonHeight / 2, buttonWidth, buttonHeight});
        button->setBackgroundColor(gfx::Color::whiteColor());
        std::string name = fnd::json::text(city_info_array_[i], "name");
        button->setTitle_forState(name, ui::ControlState::Normal);
        button->setTitle_forState(name, ui::ControlState::Highlighted);
        button->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Highlighted);
        button->titleLabel()->setFont(gfx::Font::systemFont(28 * u));
        button->setTag(i);
        button->addTarget(me, &qiv_hot_city_ctl::select_city, ui::ControlEvent::TouchUpInside);
        button->addTarget(me, &qiv_hot_city_ctl::city_btn_down, ui::ControlEvent::TouchDown);
        button->addTarget(me, &qiv_hot_city_ctl::city_btn_up, ui::ControlEvent::TouchUpOutside);
        city_scroll_->addSubview(button);
    }
    // Tall enough for the last row, so a list longer than the screen scrolls to every city.
    int rows = (count + 2) / 3;
    // Seven cities make three rows: 25 + 2 × 60 + 20 + 5 = 170 points at a unit of 0.5; no cities
    // give zero height.
    float height = rows == 0 ? 0 : 50 * u + (rows - 1) * kCityRowPitch + buttonHeight / 2 + 10 * u;
    city_scroll_->setContentSize({screen.size.width, height});
    view()->addSubview(city_scroll_);
}

void qiv_hot_city_ctl::select_city(ui::Button& button) {
    // The tapped button's normal title is the key: served cities match by their name field, and
    // the first match ends the search.
    std::string title = button.titleForState(ui::ControlState::Normal).value_or("");
    std::optional<std::string> locationId;
    if (city_info_array_.is_array()) {
        for (const auto& city : city_info_array_) {
            if (fnd::json::text(city, "name") != title) continue;
            // A match without location_id, or with a null one, leaves locationId empty and counts
            // as not opened.
            if (city.is_object() && city.contains("location_id") && !city["location_id"].is_null())
                locationId = fnd::json::text(city, "location_id");
            break;
        }
    }
    // The position button's placeholder titles close the screen with an alert instead of choosing
    // a city.
    if (title == kLocating) {
        create_active_factory::showAlterWithTitle(kLocating);
        close_view();
        return;
    }
    if (title == kLocationError) {
        create_active_factory::showAlterWithTitle("定位错误");
        close_view();
        return;
    }
    // A name not among the served cities, such as a geocoded city the service lacks, shows an
    // alert and keeps the screen open.
    if (!locationId) {
        create_active_factory::showAlterWithTitle("城市未开通");
        return;
    }
    // The screen may be released by its navigation while it tells the others.
    auto keep = self<qiv_hot_city_ctl>();
    // The location id is stored before the delegate and the notification hear of the change.
    net_work_fun::net_fun_instance()->syn_set_stand_obj_key(*locationId,
                                                            net_word_img_down_load::kLocationKey);
    fnd::withDelegate(city_delegate_,
                      [&](qiv_hot_choose_city_delegate& d) { d.select_city(title); });
    fnd::NotificationCenter::defaultCenter().post(kSwitchCityNotification);
    close_view();
}

void qiv_hot_city_ctl::city_btn_down(ui::Button& button) {
    button.setBackgroundColor(kCityPressed);
}

void qiv_hot_city_ctl::city_btn_up(ui::Button& button) {
    button.setBackgroundColor(kCityAccent);
}

void qiv_hot_city_ctl::setTitle(std::string title) {
    // Only the normal state changes; the highlighted title keeps the one set in init_view. Calls
    // before init_view do nothing.
    if (btn_) btn_->setTitle_forState(std::move(title), ui::ControlState::Normal);
}

void qiv_hot_city_ctl::close_view() {
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

void qiv_hot_city_ctl::locationManager_didChangeAuthorizationStatus(
    device::LocationManager& manager, int status) {
    // Asks for when-in-use access while the user has not decided yet; other statuses are left as
    // they are.
    if (status == device::kNotDetermined) manager.requestWhenInUseAuthorization();
}

void qiv_hot_city_ctl::locationManager_didUpdateToLocation_fromLocation(
    device::LocationManager& /*manager*/, const device::Coordinate& to,
    const std::optional<device::Coordinate>& /*from*/) {
    std::weak_ptr<qiv_hot_city_ctl> weak = self<qiv_hot_city_ctl>();
    // Every update starts a reverse geocode; the answer reaches show_geocoded_city through a weak
    // pointer to the screen.
    device::Geocoder::create()->reverseGeocodeLocation(
        to, fnd::bindWeak(weak, &qiv_hot_city_ctl::show_geocoded_city));
}

void qiv_hot_city_ctl::show_geocoded_city(const std::vector<nlohmann::json>& places) {
    // An empty geocode answer leaves the button's title unchanged.
    if (places.empty()) return;
    std::string city = fnd::json::text(places.front(), "City");
    const std::string suffix = "市";
    // Only a name ending in the suffix is changed, and then every occurrence of the suffix is
    // removed, not just the last: with a suffix S, "ASBS" becomes "AB".
    if (city.size() >= suffix.size() &&
        city.compare(city.size() - suffix.size(), suffix.size(), suffix) == 0) {
        std::string cut;
        for (std::size_t at = 0; at < city.size();) {
            if (city.compare(at, suffix.size(), suffix) == 0) {
                at += suffix.size();
            } else {
                cut += city[at++];
            }
        }
        city = cut;
    }
    setTitle(city);
}

void qiv_hot_city_ctl::locationManager_didFailWithError(device::LocationManager& /*manager*/,
                                                        int /*code*/) {
    // After a failure the button reads kLocationError, and tapping it shows an alert and closes
    // the screen.
    setTitle(kLocationError);
}

}  // namespace zorvan
