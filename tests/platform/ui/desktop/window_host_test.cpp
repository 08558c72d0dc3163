#include "ui/desktop/window_host.h"
#include "ui/desktop/session_bus.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/clock.h"
#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "support/app_test.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace {

using zorvan::testing::runProgram;
using zorvan::testing::SuiteXvfb;

// A hundred rows "Row N".
class HundredRows : public ui::TableViewDataSource {
  public:
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 100; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
};

// One Xvfb for the suite; each test opens its own window on it over a small screen: a button
// that opens a second screen, a text field and a table.
class WindowHostTest : public zorvan::testing::AppTest {
  protected:
    static void SetUpTestSuite() {
        ui::desktop::avoidSessionBusAutolaunch();
        SuiteXvfb::start();
    }
    static void TearDownTestSuite() { SuiteXvfb::stop(); }

    void SetUp() override {
        AppTest::SetUp();
        if (auto why = SuiteXvfb::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ::setenv("DISPLAY", SuiteXvfb::display().c_str(), 1);
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        buildScreen();
        host = ui::desktop::WindowHost::open({});
        ASSERT_TRUE(host) << "no window on " << SuiteXvfb::display();
        ASSERT_TRUE(loop().runUntil([&] { return host->framesPresented() > 0; }, 10));
    }
    void TearDown() override {
        host.reset();
        window.reset();
        ui::Application::resetShared();
        AppTest::TearDown();
    }

    static fnd::RunLoop& loop() { return fnd::RunLoop::main(); }

    void buildScreen() {
        window = fnd::make<ui::Window>();
        window->setBackgroundColor(gfx::Color::whiteColor());
        window->makeKeyAndVisible();
        button = fnd::make<ui::Button>(gfx::Rect{20, 30, 120, 40});
        button->setBackgroundColor(gfx::Color::rgba(0.2f, 0.6f, 0.2f));
        button->setTitle_forState("Open", ui::ControlState::Normal);
        button->addAction([this](ui::Control&, const ui::Event*) { openDetail(); },
                          ui::ControlEvent::TouchUpInside);
        window->addSubview(button);
        field = fnd::make<ui::TextField>(gfx::Rect{20, 90, 280, 30});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        rows = std::make_shared<HundredRows>();
        table =
            std::make_shared<ui::TableView>(gfx::Rect{0, 140, 320, 428}, ui::TableViewStyle::Plain);
        table->setDataSource(rows);
        window->addSubview(table);
    }

    void openDetail() {
        detail = fnd::make<ui::View>(gfx::Rect{0, 0, 320, 568});
        detail->setBackgroundColor(gfx::Color::rgba(0.1f, 0.2f, 0.7f));
        auto title = fnd::make<ui::Label>(gfx::Rect{20, 260, 280, 40});
        title->setText("Opened");
        title->setTextColor(gfx::Color::whiteColor());
        detail->addSubview(title);
        window->addSubview(detail);
    }

    std::string windowId() const { return std::to_string(host->nativeWindowId()); }
    // Window points to the pixels xdotool addresses.
    std::string px(float points) const { return std::to_string(int(points * host->drawScale())); }
    int xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return runProgram(args);
    }
    int clickAt(float x, float y, const std::string& button = "1") {
        return xdotool({"mousemove", "--window", windowId(), px(x), px(y), "click", button});
    }
    // Lets the loop take in what the display sent and draw it: done once the condition holds
    // and the window shows the screen as it is.
    bool settle(const std::function<bool()>& condition) {
        return loop().runUntil([&] { return condition() && host->isUpToDate(); }, 10);
    }

    std::unique_ptr<ui::desktop::WindowHost> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<HundredRows> rows;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::View> detail;
};

TEST_F(WindowHostTest, WindowHasTheScreenProfilesPixelSize) {
    EXPECT_EQ(host->pixelSize(), gfx::Size(640, 1136));
    EXPECT_FLOAT_EQ(host->drawScale(), 2);
    EXPECT_NE(host->nativeWindowId(), 0u);
}

TEST_F(WindowHostTest, ClickOpensTheScreenAndTheCaptureMatchesTheRenderingPixelForPixel) {
    ASSERT_EQ(clickAt(80, 50), 0);
    // The drawing that follows the click is what the capture must show; nothing else changes.
    ASSERT_TRUE(settle([&] { return detail != nullptr; }));

    zorvan::testing::TempDir dir;
    std::string capture = dir.file("capture.png");
    ASSERT_EQ(runProgram({"import", "-window", windowId(), "PNG24:" + capture}), 0);
    auto shot = gfx::Image::fromFile(capture);
    ASSERT_TRUE(shot);
    auto expected = ui::render(*window, 2);
    ASSERT_TRUE(expected);
    ASSERT_EQ(shot->pixelWidth(), expected->pixelWidth());
    ASSERT_EQ(shot->pixelHeight(), expected->pixelHeight());
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < expected->pixelHeight(); ++y) {
        for (int x = 0; x < expected->pixelWidth(); ++x) {
            auto a = shot->pixel(x, y), b = expected->pixel(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            if (mismatches++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.r) +
                        " " + std::to_string(a.g) + " " + std::to_string(a.b) + " vs " +
                        std::to_string(b.r) + " " + std::to_string(b.g) + " " + std::to_string(b.b);
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at " << first;
    // And it is the opened screen: its blue where the table was.
    auto corner = shot->pixel(10, 1100);
    EXPECT_LT(corner.r, 60);
    EXPECT_GT(corner.b, 150);
}

TEST_F(WindowHostTest, TypedTextReachesTheTextField) {
    ASSERT_EQ(clickAt(60, 105), 0);
    ASSERT_TRUE(loop().runUntil([&] { return field->isFirstResponder(); }, 10));
    ASSERT_EQ(xdotool({"windowfocus", "--sync", windowId()}), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", "hello"}), 0);
    EXPECT_TRUE(loop().runUntil([&] { return field->text() == "hello"; }, 10)) << field->text();
    ASSERT_EQ(xdotool({"key", "BackSpace", "Left", "x"}), 0);
    EXPECT_TRUE(loop().runUntil([&] { return field->text() == "helxl"; }, 10)) << field->text();
}

TEST_F(WindowHostTest, WheelAndDragScrollTheTable) {
    ASSERT_EQ(clickAt(160, 400, "5"), 0);
    EXPECT_TRUE(settle([&] { return table->contentOffset().y > 0; }));
    float afterWheel = table->contentOffset().y;

    ASSERT_EQ(xdotool({"mousemove", "--window", windowId(), px(160), px(500), "mousedown", "1",
                       "mousemove", "--window", windowId(), px(160), px(400), "mousemove",
                       "--window", windowId(), px(160), px(250), "mouseup", "1"}),
              0);
    EXPECT_TRUE(settle([&] { return table->contentOffset().y > afterWheel + 100; }))
        << table->contentOffset().y;
}

// The launch's screens show as soon as the window is there, before what the launch queued.
TEST_F(WindowHostTest, TheFirstFrameIsPresentedAsTheWindowOpens) {
    host.reset();
    bool queuedRan = false;
    loop().post([&] { queuedRan = true; });
    const double before =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    host = ui::desktop::WindowHost::open({});
    ASSERT_TRUE(host);
    EXPECT_EQ(host->framesPresented(), 1u);
    EXPECT_GE(host->firstFrameSeconds(), before);
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(loop().runUntil([&] { return queuedRan; }, 5));
}

// Opened before any window shows, as the program opens it before its launch: the launch
// picture is the first frame and stays (an idle wait draws nothing) until a window shows.
TEST_F(WindowHostTest, TheLaunchPictureShowsUntilTheFirstWindowDoes) {
    host.reset();
    window->setHidden(true);
    ui::desktop::WindowHost::Options options;
    options.launchImageName = "Default-568h@2x.png";
    auto picture = gfx::Image::named(options.launchImageName);
    ASSERT_TRUE(picture);
    host = ui::desktop::WindowHost::open(options);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->framesPresented(), 1u);
    EXPECT_LT(host->firstWindowsFrameSeconds(), 0);
    EXPECT_FALSE(loop().runUntil([&] { return host->framesPresented() > 1; }, 0.3));

    zorvan::testing::TempDir dir;
    const auto capture = [&](const std::string& name) {
        std::string file = dir.file(name);
        EXPECT_EQ(runProgram({"import", "-window", windowId(), "PNG24:" + file}), 0);
        return gfx::Image::fromFile(file);
    };
    struct Spot {
        int x, y;
    };
    const Spot spots[] = {{10, 1100}, {320, 568}, {600, 40}};
    auto launching = capture("launching.png");
    ASSERT_TRUE(launching);
    for (const auto& spot : spots) {
        SCOPED_TRACE(std::to_string(spot.x) + "," + std::to_string(spot.y));
        auto got = launching->pixel(spot.x, spot.y), want = picture->pixel(spot.x, spot.y);
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
    }

    window->setHidden(false);
    ASSERT_TRUE(settle([&] { return host->firstWindowsFrameSeconds() >= 0; }));
    EXPECT_GT(host->firstWindowsFrameSeconds(), host->firstFrameSeconds());
    auto shown = capture("shown.png");
    ASSERT_TRUE(shown);
    auto expected = ui::render(*window, 2);
    ASSERT_TRUE(expected);
    for (const auto& spot : spots) {
        SCOPED_TRACE(std::to_string(spot.x) + "," + std::to_string(spot.y));
        auto got = shown->pixel(spot.x, spot.y), want = expected->pixel(spot.x, spot.y);
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.g, want.g);
        EXPECT_EQ(got.b, want.b);
    }
}

// A window resized narrower, wider or taller than the screen's proportions shows the whole
// screen scaled to fit, centred between black bands, and a click lands where the scaled screen
// shows the button.
TEST_F(WindowHostTest, AResizedWindowShowsTheWholeScreenScaledToFit) {
    struct Case {
        const char* name;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"shrunk", 320, 400},
        {"wider", 900, 1136},
        {"taller", 600, 1200},
    };
    // At the display's corner, so the largest lies whole on the 1024 × 1280 display captured.
    ASSERT_EQ(xdotool({"windowmove", "--sync", windowId(), "0", "0"}), 0);
    zorvan::testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float scale = std::min(c.width / 320.0f, c.height / 568.0f);
        const int w = int(std::lround(320 * scale)), h = int(std::lround(568 * scale));
        const int x0 = (c.width - w) / 2, y0 = (c.height - h) / 2;
        ASSERT_EQ(
            xdotool({"windowsize", windowId(), std::to_string(c.width), std::to_string(c.height)}),
            0);
        ASSERT_TRUE(settle([&] { return host->pixelSize() == gfx::Size(float(w), float(h)); }))
            << host->pixelSize().width << "x" << host->pixelSize().height;
        EXPECT_NEAR(host->drawScale(), scale, 1e-3);
        const std::string file = dir.file(std::string(c.name) + ".png");
        ASSERT_EQ(runProgram({"import", "-window", windowId(), "PNG24:" + file}), 0);
        auto shot = gfx::Image::fromFile(file);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->pixelWidth(), c.width);
        ASSERT_EQ(shot->pixelHeight(), c.height);
        const auto at = [&](float x, float y) {
            return shot->pixel(x0 + int(x * scale), y0 + int(y * scale));
        };
        // The button (clear of its title), and the table's white down to the screen's last row.
        const auto green = at(26, 36);
        EXPECT_TRUE(green.g > 120 && green.r < 90 && green.b < 90) << green;
        const auto bottom = shot->pixel(x0 + w / 2, y0 + h - 1);
        EXPECT_TRUE(bottom.r > 200 && bottom.g > 200 && bottom.b > 200) << bottom;
        // The bands are black.
        const auto black = [](const gfx::Rgba8& p) { return p.r + p.g + p.b == 0; };
        if (x0 > 1) {
            EXPECT_TRUE(black(shot->pixel(x0 / 2, c.height / 2)));
        }
        if (y0 > 1) {
            EXPECT_TRUE(black(shot->pixel(c.width / 2, y0 / 2)));
        }
        ASSERT_EQ(
            xdotool({"mousemove", "--window", windowId(), std::to_string(x0 + int(80 * scale)),
                     std::to_string(y0 + int(50 * scale)), "click", "1"}),
            0);
        EXPECT_TRUE(settle([&] { return detail != nullptr; }));
        if (detail) detail->removeFromSuperview();
        detail.reset();
    }
}

// A change inside a clipping view (a list scrolled) goes to the display as its rectangle alone:
// a mark painted on the window behind the host's back, outside the list, stays; a change of the
// whole screen then covers it.
TEST_F(WindowHostTest, OnlyTheRectangleThatChangedGoesToTheDisplay) {
    ASSERT_TRUE(settle([] { return true; }));
    xcb_connection_t* x = xcb_connect(SuiteXvfb::display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const auto drawable = xcb_window_t(host->nativeWindowId());
    const xcb_gcontext_t gc = xcb_generate_id(x);
    const std::uint32_t magenta = 0xff00ff;
    xcb_create_gc(x, gc, drawable, XCB_GC_FOREGROUND, &magenta);
    const xcb_rectangle_t mark{0, 0, 16, 16};
    xcb_poly_fill_rectangle(x, drawable, gc, 1, &mark);
    xcb_free_gc(x, gc);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // drawn by now
    xcb_disconnect(x);

    zorvan::testing::TempDir dir;
    const auto markAfter = [&](const std::function<void()>& change) {
        auto frames = host->framesPresented();
        change();
        EXPECT_TRUE(settle([&] { return host->framesPresented() > frames; }));
        std::string capture = dir.file("capture.png");
        EXPECT_EQ(runProgram({"import", "-window", windowId(), "PNG24:" + capture}), 0);
        auto shot = gfx::Image::fromFile(capture);
        return shot ? shot->pixel(4, 4) : gfx::Rgba8{};
    };
    auto kept = markAfter([&] { table->setContentOffset({0, 88}); });
    EXPECT_EQ(kept.r, 255);
    EXPECT_EQ(kept.g, 0);
    EXPECT_EQ(kept.b, 255);
    auto covered =
        markAfter([&] { window->setBackgroundColor(gfx::Color::rgb255(250, 250, 240)); });
    EXPECT_EQ(covered.g, 250);
}

TEST_F(WindowHostTest, AnIdleWindowDrawsNothing) {
    // Whatever the opening laid out is drawn first.
    loop().runUntil([] { return false; }, 0.1);
    auto frames = host->framesPresented();
    EXPECT_FALSE(loop().runUntil([&] { return host->framesPresented() > frames; }, 0.3));
    button->setTitle_forState("Changed", ui::ControlState::Normal);
    EXPECT_TRUE(loop().runUntil([&] { return host->framesPresented() > frames; }, 5));
}

// The loop's turns that the display has no part in (timers here) do not poll its connection:
// only a frame drawn, or events arriving, do.
TEST_F(WindowHostTest, IdleLoopTurnsDoNotPollTheDisplay) {
    ASSERT_TRUE(settle([] { return true; }));
    const auto polls = host->eventPolls();
    const auto frames = host->framesPresented();
    constexpr int kTurns = 30;
    int turns = 0;
    std::function<void()> tick = [&] {
        if (++turns < kTurns) loop().schedule(fnd::Clock::nowSeconds() + 0.001, tick);
    };
    loop().schedule(fnd::Clock::nowSeconds() + 0.001, tick);
    ASSERT_TRUE(loop().runUntil([&] { return turns >= kTurns; }, 5));
    EXPECT_LE(host->eventPolls() - polls, host->framesPresented() - frames);
    // What arrives still wakes the loop and is handled.
    ASSERT_EQ(clickAt(80, 50), 0);
    EXPECT_TRUE(settle([&] { return detail != nullptr; }));
}

}  // namespace
