// The About page: its texts and the counted touches that store the developer presets and
// toggle the business mode.
#include "sections/mine/settings/my_about_view_ctl.h"

#include <gtest/gtest.h>

#include "fnd/bundle.h"
#include "fnd/format.h"
#include "fnd/user_defaults.h"
#include "kit/down_zip_cache.h"
#include "kit/general_fun.h"
#include "settings_fixture.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Builds on SettingsTest for the window, clock, navigation delegate and alert helpers, and keeps
// the one About page under test in page_, so each helper acts on whichever page open() made last.
class AboutPageTest : public SettingsTest {
  protected:
    // Any earlier page's view is taken out of the window first, so taps land only on the new page;
    // CountersStartAgainOnANewVisit relies on this to show that a new page starts its counts from
    // zero.
    std::shared_ptr<my_about_view_ctl> open() {
        if (page_) page_->view()->removeFromSuperview();
        page_ = fnd::make<my_about_view_ctl>();
        page_->setBack_delegate(nav_);
        show(page_);
        return page_;
    }
    // Taps at the height (window points) and notes the notice it raised, if any.
    std::string tapAt(float y) {
        // Taps at x = 160, then advances the clock by one so a notice raised by the tap is on
        // screen before it is read; every alert is then dismissed so the next tap starts clean,
        // and an empty string means the tap raised nothing.
        ui::testing::tapInWindow(*window_, {160, y});
        clock_->advance(1);
        auto notices = alertMessages();
        dismissAlerts();
        return notices.empty() ? "" : notices.back();
    }
    // Reads the "debug" object from the standard defaults; the tests treat a null result as
    // nothing stored.
    static Json stored() { return fnd::UserDefaults::standard().object("debug"); }
    static std::string version() {
        return fnd::Bundle::main().infoString("CFBundleShortVersionString");
    }
    // Joins the bundle setting under "hosts/web/<variant>" with the path, so web("wifi",
    // "/mobile/app") is the "hosts/web/wifi" setting followed by "/mobile/app".
    static std::string web(const char* variant, const char* path) {
        return fnd::Bundle::main().setting(std::string("hosts/web/") + variant) + path;
    }

    std::shared_ptr<my_about_view_ctl> page_;
};

TEST_F(AboutPageTest, LowerTouchesStoreThePresetsAtTheirCounts) {
    open();
    struct Step {
        int touch;
        const char* notice;
        const char* path;
        int cacheOnOff, debug;
    };
    // Lower touches at y = 400 raise a notice and write a preset only on touches 5, 10 and 20. The
    // presets differ in their web path and in the cache_onoff and debug flags.
    const std::vector<Step> steps = {{5, "调试版", "/mobile/appbeta", 0, 1},
                                     {10, "预览版", "/mobile/appbeta", 1, 1},
                                     {20, "正式版", "/mobile/app", 1, 0}};
    // Between steps the stored object must not change, so expected keeps the last preset written
    // and is checked after every touch, including the touches that write nothing.
    Json expected;
    std::size_t next = 0;
    // Running to 21 checks that the touch after the last preset raises nothing and leaves the
    // touch-20 preset in place.
    for (int touch = 1; touch <= 21; ++touch) {
        SCOPED_TRACE(touch);
        const std::string notice = tapAt(400);
        if (next < steps.size() && steps[next].touch == touch) {
            const Step& s = steps[next++];
            EXPECT_EQ(notice, s.notice);
            expected = {{"url", web("normal", s.path)},
                        {"wifi_url", web("wifi", s.path)},
                        {"cache_onoff", s.cacheOnOff},
                        {"debug", s.debug}};
            // The static mode_name follows the preset just written and matches the notice text.
            EXPECT_EQ(my_about_view_ctl::mode_name(), s.notice);
        } else {
            EXPECT_EQ(notice, "");
        }
        EXPECT_EQ(stored(), expected);
    }
    // The 21 lower touches leave bs_count at zero.
    EXPECT_EQ(page_->bs_count(), 0);
    // Stored for good: a fresh read of the file has it.
    fnd::UserDefaults::resetStandard();
    EXPECT_EQ(stored(), expected);
}

TEST_F(AboutPageTest, EveryTenthTopTouchTogglesTheBusinessMode) {
    open();
    struct Step {
        int touch;
        const char* notice;
        bool on;
    };
    // Top touches at y = 40 switch the business mode on at the tenth touch and off again at the
    // twentieth. No other touch raises a notice.
    const std::vector<Step> steps = {{10, "进入商业模式", true}, {20, "回复正常模式", false}};
    std::size_t next = 0;
    bool on = false;
    for (int touch = 1; touch <= 20; ++touch) {
        SCOPED_TRACE(touch);
        const std::string notice = tapAt(40);
        if (next < steps.size() && steps[next].touch == touch) {
            EXPECT_EQ(notice, steps[next].notice);
            on = steps[next++].on;
        } else {
            EXPECT_EQ(notice, "");
        }
        // Dropping the in-memory defaults before each check makes has() read what was persisted,
        // not a cached value.
        fnd::UserDefaults::resetStandard();
        EXPECT_EQ(fnd::UserDefaults::standard().has("bs_debug_version"), on);
        // While bs_debug_version is stored, get_version reports "88.8.8"; otherwise it reports the
        // bundle's short version.
        EXPECT_EQ(general_fun::get_version(), on ? "88.8.8" : version());
    }
    // After the twentieth top touch, touch_count reads zero.
    EXPECT_EQ(page_->touch_count(), 0);
    // Top touches never write the "debug" object.
    EXPECT_TRUE(stored().is_null());
}

// Four taps, a reopen, and four more taps make eight taps in all, which would pass the fifth-touch
// preset if the count carried over. Nothing is stored, and only the fifth tap on the new page
// raises the first preset.
TEST_F(AboutPageTest, CountersStartAgainOnANewVisit) {
    open();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tapAt(400), "");
    open();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tapAt(400), "");
    EXPECT_TRUE(stored().is_null());
    EXPECT_EQ(tapAt(400), "调试版");
}

TEST_F(AboutPageTest, TextsAndTheLongPressFollowTheStoredMode) {
    // The current package version from down_zip_cache appears in both the slogan and the
    // long-press notice.
    const auto package = down_zip_cache::get_current_version();
    struct Case {
        const char* name;
        Json debug;  // null: none stored
        std::string versionText;
        std::string slogan;
        std::string mode;
    };
    // With nothing stored, the version label shows the bare bundle version and the plain slogan.
    // With any stored object, the label shows "V<version>(<version>)" and the slogan adds the mode
    // and the package. Here debug 1 shows 预览版, and debug 0 or no entry shows 正式版.
    const std::vector<Case> cases = {
        {"none stored", nullptr, version(), "100000+ 模特随心约", "正式版"},
        {"preview",
         {{"debug", 1}, {"cache_onoff", 1}},
         fnd::format("V%@(%@)", version(), version()),
         fnd::format("100000+ 模特随心约(预览版(%@))", package),
         "预览版"},
        {"release stored",
         {{"debug", 0}, {"cache_onoff", 1}},
         fnd::format("V%@(%@)", version(), version()),
         fnd::format("100000+ 模特随心约(正式版(%@))", package),
         "正式版"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is written before open() so the page built in this case reads it.
        fnd::UserDefaults::standard().set("debug", c.debug);
        open();
        EXPECT_EQ(page_->versionLabel()->text(), c.versionText);
        EXPECT_EQ(page_->sloganLabel()->text(), c.slogan);
        // A 1.5-second long press on the page view raises a single notice in the form
        // "<mode>(<package>)".
        ASSERT_TRUE(ui::testing::longPress(*page_->view(), 1.5));
        clock_->advance(1);
        EXPECT_EQ(alertMessages(),
                  std::vector<std::string>{fnd::format("%@(%@)", c.mode, package)});
        dismissAlerts();
    }
    // Only the last page's title is checked, after the loop.
    EXPECT_EQ(page_->topBar()->titleLabel()->text(), "关于我们");
}

TEST_F(AboutPageTest, AboutPicture) {
    // Pango measures text for the lifetime of this scope, so the about.png picture is drawn with
    // real text metrics.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    open();
    picture("about.png");
}

}  // namespace
}  // namespace zorvan::testing
