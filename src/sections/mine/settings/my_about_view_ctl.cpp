/*
 * Builds the About page and watches its touches and long presses for developer switches. Touch
 * ends are split by height. Lower touches go to lowerTouch, which counts towards storing a preset
 * dictionary under kDebugKey. Upper touches go to upperTouch, which toggles kBusinessKey on every
 * tenth touch. Both counters live only on this controller. mode_name reads the stored dictionary
 * back for the version texts and the long-press notice, so the page shows the extra detail only
 * once a dictionary is stored.
 */
#include "sections/mine/settings/my_about_view_ctl.h"

#include "fnd/bundle.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/user_defaults.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "kit/down_zip_cache.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/screen.h"

namespace zorvan {

using Json = nlohmann::json;

namespace {

// Touches ending within this distance of the top (points) count towards the business mode.
constexpr float kUpperBand = 100;
const gfx::Color kAboutGrey = gfx::Color::rgb255(160, 160, 160);

// Every text of the page is made here. The font size is in design units, and lines sets how many
// lines the text may wrap to.
std::shared_ptr<ui::Label> aboutLabel(const gfx::Rect& frame, float fontUnits,
                                      const gfx::Color& color, gfx::TextAlignment align,
                                      int lines) {
    auto label = fnd::make<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(gfx::Font::systemFont(design_units(fontUnits)));
    label->setTextColor(color);
    label->setTextAlignment(align);
    label->setNumberOfLines(lines);
    return label;
}

}  // namespace

// Both url values join the bundle's normal and wifi web host settings with the path; /mobile/app,
// for example, is appended to each host.
Json my_about_view_ctl::preset(const std::string& path, int cacheOnOff, int debug) {
    auto& bundle = fnd::Bundle::main();
    return {{"url", bundle.setting("hosts/web/normal") + path},
            {"wifi_url", bundle.setting("hosts/web/wifi") + path},
            {"cache_onoff", cacheOnOff},
            {"debug", debug}};
}

std::string my_about_view_ctl::mode_name() {
    Json debug = fnd::UserDefaults::standard().object(kDebugKey);
    // No dictionary, a value that is not a dictionary, or a debug value other than 1 gives the
    // release name. Otherwise cache_onoff decides: 0 gives the debug name and any other value
    // gives the preview name.
    if (!debug.is_object() || fnd::json::intValue(debug, "debug") != 1) return "正式版";
    return fnd::json::intValue(debug, "cache_onoff") != 0 ? "预览版" : "调试版";
}

void my_about_view_ctl::viewDidLoad() {
    my_set_base_view_ctl::viewDidLoad();
    touch_count_ = 0;
    bs_count_ = 0;
    addTopBar("关于我们");

    const float width = ui::Screen::main().bounds().size.width;
    const float height = view()->bounds().size.height;
    const std::string version = fnd::Bundle::main().infoString("CFBundleShortVersionString");
    std::string versionText = version;
    std::string slogan = "100000+ 模特随心约";
    // Only when a dictionary is stored does the version read V<version>(<version>) and the slogan
    // carry the mode name and the offline package version.
    if (fnd::UserDefaults::standard().object(kDebugKey).is_object()) {
        versionText = fnd::format("V%@(%@)", version, version);
        slogan = fnd::format("100000+ 模特随心约(%@(%@))", mode_name(),
                             down_zip_cache::get_current_version());
    }

    auto icon = fnd::make<ui::ImageView>(
        gfx::Rect{design_units(245), design_units(285), design_units(150), design_units(150)});
    icon->setImage(gfx::Image::named("152.png"));
    icon->layer().setCornerRadius(5);
    icon->setClipsToBounds(true);
    view()->addSubview(icon);

    versionLabel_ = aboutLabel({0, design_units(460), width, design_units(40)}, 20, kAboutGrey,
                               gfx::TextAlignment::Center, 1);
    versionLabel_->setText(versionText);
    view()->addSubview(versionLabel_);

    sloganLabel_ = aboutLabel({0, design_units(480), width, 80}, 35, gfx::Color::blackColor(),
                              gfx::TextAlignment::Center, 2);
    sloganLabel_->setText(slogan);
    view()->addSubview(sloganLabel_);

    auto maker = aboutLabel(
        {design_units(30), design_units(600), width - design_units(60), design_units(130)}, 25,
        kAboutGrey, gfx::TextAlignment::Left, 5);
    maker->setText(
        "Zorvan团队成立于2012年，由一群热爱摄影的工程师和设计师组成，"
        "致力于让摄影师方便、安全地预约合适的模特，让每一次拍摄都顺利完成。");
    view()->addSubview(maker);

    auto makerName = aboutLabel({0, height - design_units(60), width, design_units(30)}, 25,
                                kAboutGrey, gfx::TextAlignment::Center, 1);
    makerName->setText("Zorvan Studio");
    view()->addSubview(makerName);

    auto press = fnd::make<ui::LongPressGestureRecognizer>();
    // The press must be held for one second before it is recognised.
    press->setMinimumPressDuration(1);
    press->addTarget(self<my_about_view_ctl>(), &my_about_view_ctl::handleLongPress);
    view()->addGestureRecognizer(press);
}

void my_about_view_ctl::handleLongPress(ui::LongPressGestureRecognizer& recognizer) {
    // One notice per press, when it is recognised.
    if (recognizer.state() == ui::GestureRecognizer::State::Began) show_info();
}

void my_about_view_ctl::show_info() {
    create_active_factory::showAlterWithTitle(
        fnd::format("%@(%@)", mode_name(), down_zip_cache::get_current_version()));
}

void my_about_view_ctl::start_debug(const Json& info) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(kDebugKey, info);
    defaults.synchronize();
}

void my_about_view_ctl::touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    // Only the first touch of the set is used; an empty set or a null first touch is ignored.
    if (touches.empty() || !touches.front()) return;
    const gfx::Point at = touches.front()->locationInView(view().get());
    // A touch ending exactly at 100 points still counts as upper.
    if (at.y > kUpperBand)
        lowerTouch();
    else
        upperTouch();
}

void my_about_view_ctl::lowerTouch() {
    // The counter is never reset here, so each preset fires once per visit. The 5th touch stores
    // the debug preset (cache_onoff 0, debug 1), the 10th the preview preset and the 20th the
    // release preset; from the 21st touch on nothing happens.
    ++touch_count_;
    struct Preset {
        int count;
        const char* name;
        const char* path;
        int cacheOnOff;
        int debug;
    };
    static const Preset kPresets[] = {{5, "调试版", "/mobile/appbeta", 0, 1},
                                      {10, "预览版", "/mobile/appbeta", 1, 1},
                                      {20, "正式版", "/mobile/app", 1, 0}};
    for (const Preset& p : kPresets) {
        // The counts are distinct, so at most one preset matches a touch.
        if (p.count != touch_count_) continue;
        // Traced through mode_name, each stored preset yields the same name the notice shows.
        // cache_onoff 0 with debug 1 gives the debug name, 1 with 1 the preview name, and debug 0
        // the release name.
        start_debug(preset(p.path, p.cacheOnOff, p.debug));
        create_active_factory::showAlterWithTitle(p.name);
    }
}

void my_about_view_ctl::upperTouch() {
    ++bs_count_;
    // Touches 10, 20, 30 and so on each toggle the key, so an even number of toggles returns to
    // the starting state.
    if (bs_count_ % 10 != 0) return;
    auto& defaults = fnd::UserDefaults::standard();
    if (defaults.has(kBusinessKey)) {
        defaults.remove(kBusinessKey);
        create_active_factory::showAlterWithTitle("回复正常模式");
    } else {
        defaults.set(kBusinessKey, kBusinessVersion);
        create_active_factory::showAlterWithTitle("进入商业模式");
    }
    // The defaults are written out in both branches.
    defaults.synchronize();
}

}  // namespace zorvan
