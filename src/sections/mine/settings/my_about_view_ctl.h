#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/defaults_keys.h"
#include "sections/mine/settings/my_set_base_view_ctl.h"

namespace ui {
class ImageView;
class Label;
class LongPressGestureRecognizer;
}  // namespace ui

namespace zorvan {

// The About page: icon, version, slogan and the maker. It also carries developer switches
// without a visible control. Touches ending below the top 100 points store the presets of the
// user-defaults dictionary "debug" (the 5th the debug preset, the 10th the preview preset, the
// 20th the release preset); every 10th touch within the top 100 points toggles
// "bs_debug_version" (the business mode). A long press shows the current mode. The counters
// start from 0 at every visit. Main thread.
class my_about_view_ctl : public my_set_base_view_ctl {
  public:
    static constexpr const char* kDebugKey = defaults_keys::kDebug;
    static constexpr const char* kBusinessKey = defaults_keys::kBusinessDebugVersion;
    static constexpr const char* kBusinessVersion = "88.8.8";

    void viewDidLoad() override;
    void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

    // Stores the dictionary under "debug" and writes the user defaults out.
    void start_debug(const nlohmann::json& info);
    // The notice of the mode name and the offline web package version.
    void show_info();

    // "预览版", "调试版" or "正式版" by the stored "debug" dictionary.
    static std::string mode_name();
    // A preset: "url" and "wifi_url" on the web host's two variants with the path.
    static nlohmann::json preset(const std::string& path, int cacheOnOff, int debug);

    int touch_count() const { return touch_count_; }
    int bs_count() const { return bs_count_; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
    const std::shared_ptr<ui::Label>& sloganLabel() const { return sloganLabel_; }

  private:
    void lowerTouch();
    void upperTouch();
    void handleLongPress(ui::LongPressGestureRecognizer& recognizer);

    int touch_count_ = 0;
    int bs_count_ = 0;
    std::shared_ptr<ui::Label> versionLabel_;
    std::shared_ptr<ui::Label> sloganLabel_;
};

}  // namespace zorvan
