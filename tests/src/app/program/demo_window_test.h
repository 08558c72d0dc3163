#pragma once
// The zorvan program against the demo service on a private Xvfb, driven as a person would:
// xdotool clicks and keys, captures taken in the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "src/app/program/program_window.h"
#include "support/app_test.h"
#include "support/screens.h"

namespace zorvan::testing {

// The program draws 320 x 568 points at scale 2, so one design unit of the home screen (the
// width over 640) is one pixel. The home table starts below the status bar and top bar.
constexpr int kShotWidth = 640, kShotHeight = 1136;
constexpr int kTableTop = 128;                 // 20 + 44 points
constexpr int kTileGridTop = kTableTop + 300;  // below the carousel row

inline gfx::ImagePtr loadPicture(const std::string& path) {
    return fnd::file::exists(path) ? gfx::Image::fromFile(path) : nullptr;
}

inline bool near(const gfx::Rgba8& p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

// The colour a demo tile's "bg_col" names ("AARRGGBB").
inline gfx::Rgba8 tileColour(int index) {
    auto answer = fnd::json::parse(
        *fnd::file::read(fnd::Bundle::main().path() + "/demo/service/get_hot_top.json"));
    std::string hex = fnd::json::text((*answer)["data"]["layout"][index], "bg_col");
    auto byte = [&](int at) { return std::uint8_t(std::stoi(hex.substr(at, 2), nullptr, 16)); };
    return {byte(2), byte(4), byte(6), byte(0)};
}

// A point inside each tile of the photographer layout, clear of its icon, text and corners.
struct TileSpot {
    int index, x, y;
};
inline const std::vector<TileSpot> kTileSpots = {
    {0, 25, kTileGridTop + 25},   {1, 620, kTileGridTop + 25}, {2, 25, kTileGridTop + 460},
    {3, 620, kTileGridTop + 300}, {4, 25, kTileGridTop + 580}, {5, 620, kTileGridTop + 580},
};

// One Xvfb for the suite; each test starts the demo service here and the program on the display,
// its home this test's home.
class DemoWindowTest : public AppTest {
  protected:
    // Generous: a loaded machine (or a sanitizer build) can take minutes to start the program
    // and draw what it was asked for; every wait ends as soon as its condition holds.
    static constexpr double kPatienceSeconds = 180;

    static void SetUpTestSuite() { SuiteXvfb::start(); }
    static void TearDownTestSuite() { SuiteXvfb::stop(); }

    void SetUp() override {
        AppTest::SetUp();
        if (auto why = SuiteXvfb::unavailable(); !why.empty()) GTEST_SKIP() << why;
        bundleSettings_ = fnd::Bundle::main().settings();
        demo::DemoService::Options options;
        options.folder = work_.file("service");
        options.data = fnd::Bundle::main().path() + "/demo";
        std::string error;
        service_ = demo::DemoService::start(options, error);
        ASSERT_TRUE(service_) << error;
        // The stand-in laid its hosts, keys and CA over this process's settings: the program
        // gets the same.
        settings_ = work_.file("settings.json");
        ASSERT_TRUE(fnd::file::writeAtomic(settings_, fnd::Bundle::main().settings().dump()));
    }
    void TearDown() override {
        program_.reset();
        service_.reset();
        if (!bundleSettings_.is_null()) fnd::Bundle::main().overrideSettings(bundleSettings_);
        AppTest::TearDown();
    }

    // Starts the program past the intro pages and waits until its window shows the home screen
    // filled from the service.
    void startAtHome(const std::vector<std::string>& extraArgs = {}) {
        shot_ = work_.file("shot.png");
        std::vector<std::string> args{ZORVAN_PROGRAM, "--home",       home(),
                                      "--skip-intro", "--screenshot", shot_};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::map<std::string, std::string> env = programEnv_;
        env["DISPLAY"] = SuiteXvfb::display();
        env["ZORVAN_SETTINGS"] = settings_;
        program_ = std::make_unique<ChildProgram>(args, env);
        ASSERT_TRUE(program_->started());
        ASSERT_TRUE(eventually([&] { return !window_.find().empty(); }, kPatienceSeconds))
            << "no window";
        ASSERT_TRUE(eventually(
            [&] {
                auto shot = capture();
                return shot && showsHomeTiles(*shot);
            },
            kPatienceSeconds))
            << "the home screen never showed the demo tiles";
    }

    // The home screen's tiles show: the first one in the colour the demo data gives it.
    static bool showsHomeTiles(const gfx::Image& shot) {
        static const gfx::Rgba8 want = tileColour(0);
        return near(shot.pixel(kTileSpots[0].x, kTileSpots[0].y), want.r, want.g, want.b);
    }

    // The window as it shows now.
    gfx::ImagePtr capture() { return window_.capture(); }
    // The capture once the window is still and the condition holds of it.
    gfx::ImagePtr settledCapture(const std::function<bool(const gfx::Image&)>& condition) {
        return window_.settled(condition);
    }
    int xdotool(std::vector<std::string> args) { return ProgramWindow::xdotool(std::move(args)); }
    int clickAt(int x, int y, const std::string& button = "1") {
        return window_.clickAt(x, y, button);
    }
    int clickAt(const gfx::Point& pixel) { return window_.clickAt(pixel); }
    int key(const std::string& keys) { return window_.key(keys); }
    int typeText(const std::string& text) { return window_.typeText(text); }
    // Clicks until the window shows what the click opens, then waits for it to settle.
    gfx::ImagePtr clickUntilShown(const gfx::Point& at,
                                  const std::function<bool(const gfx::Image&)>& shown) {
        return window_.clickUntil(at, shown);
    }
    gfx::ImagePtr keyUntilShown(const std::string& keys,
                                const std::function<bool(const gfx::Image&)>& shown) {
        return window_.keyUntil(keys, shown);
    }
    // The capture once the window is still and differs from `before` (something happened).
    gfx::ImagePtr changedFrom(gfx::ImagePtr before) {
        return settledCapture(
            [&](const gfx::Image& shot) { return countMismatches(shot, *before) > 0; });
    }
    // The program has installed the demo's offline web package.
    bool webPackageInstalled() const {
        return fnd::file::exists(home() + "/Documents/app_cache_support_dir/cacheConfig.json");
    }
    // Signs in on the Mine tab's sign-in page with the demo's code, which is every number's
    // password there, and waits for the Mine page.
    void signInOnTheMineTab(const std::string& phone);
    // Stops the program as a person would and reads what it drew last.
    gfx::ImagePtr stopAndReadScreenshot() {
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->finish(kPatienceSeconds), 0);
        return loadPicture(shot_);
    }

    // Every request the program sent passed the service's checks, and each of the service's own
    // endpoints it called has its answer in the demo data.
    void expectEveryCallAnsweredFromDemoData() {
        const std::string answers = fnd::Bundle::main().path() + "/demo/service/";
        auto calls = service_->stub().calls();
        EXPECT_FALSE(calls.empty());
        for (const auto& call : calls) {
            EXPECT_EQ(call.envelopeError, "") << call.path;
            if (call.role != "api") continue;
            std::string name = call.path.substr(call.path.rfind('/') + 1);
            name = name.substr(0, name.rfind('.'));
            EXPECT_TRUE(fnd::file::exists(answers + name + ".json"))
                << "no demo answer for " << call.path;
        }
    }

    // Requests the service's server received for the path (the pages and what they fetch).
    std::vector<testing::RecordedRequest> requestsFor(const std::string& path) const {
        std::vector<testing::RecordedRequest> found;
        for (auto& request : service_->stub().server().requests())
            if (request.path == path) found.push_back(std::move(request));
        return found;
    }

    TempDir work_;
    // More of the program's environment (its camera folder), set before startAtHome.
    std::map<std::string, std::string> programEnv_;
    nlohmann::json bundleSettings_;
    std::unique_ptr<demo::DemoService> service_;
    std::string settings_, shot_;
    std::unique_ptr<ChildProgram> program_;
    ProgramWindow window_{{.patienceSeconds = kPatienceSeconds,
                           .clickRetrySeconds = kPatienceSeconds / 8,
                           .failurePrefix = "zorvan-demo-window"}};
};

// Where a person clicks an alert's button, in window pixels: the program's own alert, laid out
// here on the same screen with the same texts and fonts.
gfx::Point alertButtonPixel(const std::string& title, const std::string& message,
                            std::optional<std::string> cancel, std::vector<std::string> others,
                            const std::string& button);

}  // namespace zorvan::testing
