// The zorvan program on a private Xvfb: it opens its window when there is a display, stays
// headless with --headless or without one, and --screenshot works either way.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "gfx/image.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "support/app_test.h"
#include "support/screens.h"

extern char** environ;

namespace {

using zorvan::testing::eventually;
using zorvan::testing::firstLineOf;
using zorvan::testing::SuiteXvfb;
using zorvan::testing::TempDir;

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The demo service in this process, with a settings file for the program that points every
// host at it (the service laid them over this process's settings, which it puts back).
struct DemoBehind {
    explicit DemoBehind(const TempDir& home) : before(fnd::Bundle::main().settings()) {
        zorvan::demo::DemoService::Options options;
        options.folder = home.file("service");
        options.data = fnd::Bundle::main().path() + "/demo";
        options.logRequests = false;
        service = zorvan::demo::DemoService::start(options, error);
        if (!service) return;
        settings = home.file("settings.json");
        if (!fnd::file::writeAtomic(settings, fnd::Bundle::main().settings().dump())) {
            error = "cannot write " + settings;
            service.reset();
        }
    }
    ~DemoBehind() {
        service.reset();
        fnd::Bundle::main().overrideSettings(before);
    }
    nlohmann::json before;
    std::unique_ptr<zorvan::demo::DemoService> service;
    std::string settings, error;
};

class ProgramWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SuiteXvfb::start(); }
    static void TearDownTestSuite() { SuiteXvfb::stop(); }
    void SetUp() override {
        if (auto why = SuiteXvfb::unavailable(); !why.empty()) GTEST_SKIP() << why;
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the program with DISPLAY set to `display` ("" unsets it), and with the settings
    // file `settings` when one is given.
    void start(const std::string& display, std::vector<std::string> args,
               const std::string& settings = "") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            if (entry.rfind("DISPLAY=", 0) != 0 &&
                (settings.empty() || entry.rfind("ZORVAN_SETTINGS=", 0) != 0))
                env.push_back(std::move(entry));
        }
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        if (!settings.empty()) env.push_back("ZORVAN_SETTINGS=" + settings);
        args.insert(args.begin(), ZORVAN_PROGRAM);
        args.insert(args.end(), {"--home", home.path()});
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    }
    // Waits for the program's end; its exit status, or -1 when it had to be killed.
    int finish(double seconds = 30) {
        int status = 0;
        bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        if (!ended) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string windowOfProgram() const {
        return firstLineOf("DISPLAY=" + SuiteXvfb::display() +
                           " xdotool search --onlyvisible --name '^Zorvan$' 2>/dev/null");
    }

    TempDir home;
    pid_t pid_ = -1;
};

TEST_F(ProgramWindowTest, OpensItsWindowOnTheDisplayAndStopsOnSigterm) {
    std::string shot = home.path() + "/shot.png";
    start(SuiteXvfb::display(), {"--screenshot", shot});
    // The screenshot is taken once launched, after the window has settled (SDL may replace the
    // first window it makes while it sets up drawing).
    // Generous bounds: a loaded machine (or a sanitizer build) can take minutes to start the
    // program, draw its first frame and capture it; each wait ends when its condition holds.
    ASSERT_TRUE(eventually([&] { return fileExists(shot); }, 120));
    std::string id;
    ASSERT_TRUE(eventually([&] { return !(id = windowOfProgram()).empty(); }, 120)) << "no window";
    std::string capture = home.path() + "/capture.png";
    auto screenshot = gfx::Image::fromFile(shot);
    ASSERT_TRUE(screenshot);
    // The window shows what the program draws. The screenshot taken once launched shows the
    // launch picture; a slow machine (a sanitizer build) may capture the window only after the
    // intro has replaced it, and then the window shows what the screenshot the program leaves
    // when it stops shows.
    gfx::ImagePtr window;
    const auto sameTop = [](const gfx::Image& a, const gfx::Image& b) {
        return a.pixel(a.pixelWidth() / 2, 4) == b.pixel(b.pixelWidth() / 2, 4);
    };
    auto captureShowsScreen = [&] {
        id = windowOfProgram();
        if (zorvan::testing::runProgram(
                {"import", "-display", SuiteXvfb::display(), "-window", id, "PNG24:" + capture},
                30) != 0)
            return false;
        window = gfx::Image::fromFile(capture);
        return window && sameTop(*window, *screenshot);
    };
    const bool showsLaunch = eventually(captureShowsScreen, 30);
    ASSERT_TRUE(window);
    // At the screen's size and scale, as the screenshot is.
    EXPECT_EQ(window->pixelWidth(), screenshot->pixelWidth());
    EXPECT_EQ(window->pixelHeight(), screenshot->pixelHeight());

    ::kill(pid_, SIGTERM);
    EXPECT_EQ(finish(120), 0);
    if (!showsLaunch) {
        auto last = gfx::Image::fromFile(shot);
        ASSERT_TRUE(last);
        EXPECT_TRUE(sameTop(*window, *last)) << "the window shows neither screenshot's screen";
    }
}

TEST_F(ProgramWindowTest, OnAScreenLowerThanThePhoneTheWindowShrinksToFitAndShowsItAll) {
    zorvan::testing::XvfbServer desk("1280x1024x24");
    if (!desk.running()) GTEST_SKIP() << "no 1280x1024 Xvfb";
    // The demo service behind it, so the home shows filled as a user sees it.
    DemoBehind demo(home);
    ASSERT_TRUE(demo.service) << demo.error;
    std::string shot = home.path() + "/shot.png";
    start(desk.display(), {"--skip-intro", "--screenshot", shot}, demo.settings);
    ASSERT_TRUE(eventually([&] { return fileExists(shot); }, 60));
    auto find = [&] {
        return firstLineOf("DISPLAY=" + desk.display() +
                           " xdotool search --onlyvisible --name '^Zorvan$' 2>/dev/null");
    };
    std::string id;
    ASSERT_TRUE(eventually([&] { return !(id = find()).empty(); }, 60)) << "no window";
    const float scale = 1024.0f / 568;  // the screen's 568 points in the display's 1024 pixels
    auto seen = [&](const gfx::Image& window, int x, int y) {
        return window.pixel(int(float(x) / 2 * scale), int(float(y) / 2 * scale));
    };
    // The capture shows the screenshot's screen at the smaller scale, the tab bar's labels
    // along the bottom included: most sampled points agree with the screenshot.
    std::string capture = home.path() + "/capture.png";
    gfx::ImagePtr window;
    int agree = 0, samples = 0, bottomInk = 0;
    auto showsTheScreen = [&] {
        id = find();
        if (zorvan::testing::runProgram(
                {"import", "-display", desk.display(), "-window", id, "PNG24:" + capture}, 30) != 0)
            return false;
        window = gfx::Image::fromFile(capture);
        return window != nullptr;
    };
    gfx::ImagePtr screenshot;
    auto agrees = [&] {
        agree = samples = bottomInk = 0;
        for (int y = 1; y < 1136; y += 7) {
            for (int x = 1; x < 640; x += 7) {
                auto a = seen(*window, x, y), b = screenshot->pixel(x, y);
                ++samples;
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60) ++agree;
                // The labels' ink in the bar: darker than its light background.
                if (y >= 1136 - 98 && a.r + a.g + a.b < 3 * 160) ++bottomInk;
            }
        }
        return agree > samples * 9 / 10;
    };
    ASSERT_TRUE(eventually(showsTheScreen, 60));
    // The launch picture comes first: the home screen once the tab bar's labels show and two
    // captures agree.
    auto labelsShow = [&] {
        int ink = 0;
        for (int y = 1136 - 98; y < 1136; y += 7)
            for (int x = 1; x < 640; x += 7) {
                auto a = seen(*window, x, y);
                if (a.r + a.g + a.b < 3 * 160) ++ink;
            }
        return ink > 10;
    };
    // The body between the bars holds the demo's carousel and tiles, not a white page.
    auto bodyFilled = [&] {
        int coloured = 0, samples = 0;
        for (int y = 140; y < 1136 - 120; y += 11)
            for (int x = 1; x < 640; x += 11) {
                auto a = seen(*window, x, y);
                ++samples;
                if (std::min({a.r, a.g, a.b}) < 200) ++coloured;
            }
        return coloured > samples / 2;
    };
    gfx::ImagePtr previous;
    ASSERT_TRUE(eventually(
        [&] {
            previous = window;
            return showsTheScreen() && labelsShow() && bodyFilled() && previous &&
                   zorvan::testing::countMismatches(*previous, *window) == 0;
        },
        120))
        << "the home never showed the demo's tiles";
    // All of it on the display.
    std::string geometry = zorvan::testing::firstLineOf("DISPLAY=" + desk.display() +
                                                        " xdotool getwindowgeometry --shell " + id +
                                                        " | tr '\\n' ' '");
    int x = -1, y = -1, w = 0, h = 0;
    ASSERT_EQ(
        std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &x, &y, &w, &h), 4)
        << geometry;
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1280);
    EXPECT_LE(y + h, 1024);
    // The screenshot of the run's end shows what the window showed.
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(finish(), 0);
    screenshot = gfx::Image::fromFile(shot);
    ASSERT_TRUE(screenshot);
    EXPECT_TRUE(agrees()) << agree << " of " << samples << " agree";
    window->writePNG(zorvan::testing::screenPath("zorvan-window-1280x1024.png"));
    EXPECT_EQ(window->pixelHeight(), 1024);
    EXPECT_NEAR(window->pixelWidth(), 640 * scale / 2, 1);
    EXPECT_GT(bottomInk, 10) << "no tab bar labels in the window";
}

TEST_F(ProgramWindowTest, RunsHeadlessWithTheFlagOrWithoutADisplayAndStillTakesTheScreenshot) {
    struct Case {
        std::string name, display;
        std::vector<std::string> args;
    };
    std::vector<Case> cases = {
        {"--headless", SuiteXvfb::display(), {"--headless"}},
        {"no display", "", {}},
        {"a display that cannot be opened", ":987654", {}},
    };
    for (auto& c : cases) {
        std::string shot = home.path() + "/" + std::to_string(&c - cases.data()) + ".png";
        c.args.insert(c.args.end(), {"--run-for", "1", "--screenshot", shot});
        start(c.display, c.args);
        EXPECT_EQ(finish(), 0) << c.name;
        EXPECT_TRUE(fileExists(shot)) << c.name;
        EXPECT_EQ(windowOfProgram(), "") << c.name;
    }
}

}  // namespace
