#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/notification_names.h"
#include "device/location_manager.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/kitrel_top_bar.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

namespace zorvan {

class nav_request_delegate;
class qiv_hot_choose_city_delegate;

// Lets the user choose the city whose content the application shows: the city the device's
// position lies in, or one of the cities the service serves. A choice stores the city's
// location id, tells `city_delegate`, posts kSwitchCityNotification and closes the screen.
// The served cities are fetched on a queue of the screen's own, which keeps the screen alive
// until it has handed its answer to the main thread. Main thread only otherwise.
class qiv_hot_city_ctl : public base_nav_swipe_view_controller,
                         public qiv_top_bar_delegate,
                         public device::LocationManagerDelegate {
  public:
    static constexpr const char* kSwitchCityNotification = notification_names::kSwitchQivCityNotify;
    static constexpr const char* kLocating = "定位中";
    static constexpr const char* kLocationError = "错误";
    static constexpr const char* kServicesOffNotice =
        "请在系统设置中打开“定位服务”来允许“Zorvan”确定您的位置";

    ~qiv_hot_city_ctl() override;

    // data["city"] is the current display name.
    void init_with_data(const nlohmann::json& data);
    static std::shared_ptr<qiv_hot_city_ctl> create(const nlohmann::json& data);

    void setNav_delegate(std::weak_ptr<nav_request_delegate> d) { nav_delegate_ = std::move(d); }
    void setCity_delegate(std::weak_ptr<qiv_hot_choose_city_delegate> d) {
        city_delegate_ = std::move(d);
    }

    // Replaces the served cities (a copy) and redraws their grid; null keeps the stored list.
    void refresh_city(const nlohmann::json* cities);
    // Handles a tap on the position button or on a city of the grid.
    void select_city(ui::Button& button);
    void city_btn_down(ui::Button& button);
    void city_btn_up(ui::Button& button);
    // Sets the position button's title.
    void setTitle(std::string title) override;
    void close_view() override;
    void qiv_top_bar_select_left() override { close_view(); }

    void locationManager_didChangeAuthorizationStatus(device::LocationManager& manager,
                                                      int status) override;
    void locationManager_didUpdateToLocation_fromLocation(
        device::LocationManager& manager, const device::Coordinate& to,
        const std::optional<device::Coordinate>& from) override;
    void locationManager_didFailWithError(device::LocationManager& manager, int code) override;

    const std::shared_ptr<ui::Button>& positionButton() const { return btn_; }
    const std::shared_ptr<ui::ScrollView>& cityScroll() const { return city_scroll_; }
    const nlohmann::json& cities() const { return city_info_array_; }
    const std::shared_ptr<kitrel_top_bar>& topBar() const { return top_bar_; }
    // The served-city request has handed its answer to the main thread.
    bool isOverThread() const { return is_over_thread_; }

  private:
    void init_top_bar();
    void init_view(const std::string& title);
    void start_city_request();
    void show_geocoded_city(const std::vector<nlohmann::json>& places);

    std::weak_ptr<nav_request_delegate> nav_delegate_;
    std::weak_ptr<qiv_hot_choose_city_delegate> city_delegate_;
    std::shared_ptr<kitrel_top_bar> top_bar_;
    std::shared_ptr<ui::Button> btn_;
    nlohmann::json city_info_array_;
    std::shared_ptr<ui::ScrollView> city_scroll_;
    std::shared_ptr<device::LocationManager> loc_manager_;
    bool is_over_thread_ = false;
};

}  // namespace zorvan
