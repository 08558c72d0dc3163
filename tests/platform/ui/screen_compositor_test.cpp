/*
 * Tests ui::ScreenCompositor, which combines the visible windows into one screen picture:
 * compose() returns an image, and composeInto() writes into a caller's buffer with its own row
 * stride, optionally limited to the damage taken from ui::display::takeDamage(). Each result is
 * checked against ui::render or ui::renderScreen drawn afresh, while the counters windowsRendered
 * and windowsRenderedWithin, needsFrame and lastComposedArea show how much a frame redrew. The
 * fixture gives an orange window, a blue band and a label; alerts and action sheets add windows
 * above it, and clock().advance lets their animations run out. The last test checks which window
 * windowAt picks for a touch.
 */
#include "ui/screen_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "support/screens.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"

namespace {

using zorvan::testing::UiTest;

// Compares red, green and blue only, alpha is ignored; each channel may be off by the tolerance, 2
// by default.
bool near(const gfx::Rgba8& p, int r, int g, int b, int tolerance = 2) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

long differentPixels(const gfx::Image& a, const gfx::Image& b) {
    // Images of different sizes give -1, which any expectation of 0 rejects.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return -1;
    long n = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) ++n;
    return n;
}

// Rows of 640 × 1136 pixels that differ from the screen drawn afresh; -1 without a screen.
long rowsUnlikeAFreshDrawing(const std::vector<std::uint8_t>& pixels, int stride) {
    // Compares whole rows byte for byte, 640 × 4 bytes each, so padding past that width in either
    // buffer is never looked at; the caller's buffer must hold 1136 rows of the given stride.
    auto fresh = ui::renderScreen(2);
    if (!fresh) return -1;
    long different = 0;
    for (int y = 0; y < 1136; ++y)
        if (std::memcmp(pixels.data() + std::size_t(y) * std::size_t(stride),
                        fresh->data() + std::size_t(y) * fresh->stride(), 640 * 4) != 0)
            ++different;
    return different;
}

// A screen of two colours with a label, as beneath an alert.
class ScreenCompositorTest : public UiTest {
  protected:
    // These colours are the ones the dimming test scales: background (255, 200, 100) and the band
    // (40, 120, 220) over the top 100 points.
    void SetUp() override {
        UiTest::SetUp();
        window().setBackgroundColor(gfx::Color::rgb255(255, 200, 100));
        band = add({0, 0, 320, 100});
        band->setBackgroundColor(gfx::Color::rgb255(40, 120, 220));
        title = add<ui::Label>({20, 20, 280, 30});
        title->setText("上海 · 人像摄影 ¥800");
    }
    void TearDown() override {
        // Advancing one second before the base teardown lets any animation a test left running,
        // such as an alert's dismissal, finish first.
        clock().advance(1);
        UiTest::TearDown();
    }

    std::shared_ptr<ui::View> band;
    std::shared_ptr<ui::Label> title;
};

TEST_F(ScreenCompositorTest, OneWindowIsDrawnExactlyAsItRenders) {
    // With only the fixture's window visible, scale 2 must give exactly the pixels render() gives
    // at that scale.
    ui::ScreenCompositor compositor(2);
    auto composed = compositor.compose();
    auto rendered = ui::render(window(), 2);
    ASSERT_TRUE(composed && rendered);
    ASSERT_EQ(composed->pixelWidth(), 640);
    ASSERT_EQ(composed->pixelHeight(), 1136);
    EXPECT_EQ(differentPixels(*composed, *rendered), 0);
}

// The window host draws straight into the display's image, whose rows may be wider than the
// screen: the pixels are those of compose(), the padding untouched; a size that is not the
// screen's is refused. A lone opaque window is drawn straight in, a translucent one over black;
// either way the screen then counts as up to date.
TEST_F(ScreenCompositorTest, ComposedIntoOutsidePixelsAsComposed) {
    struct Case {
        const char* name;
        bool alert;
        int width, height, stride;
        bool taken;
        float windowAlpha = 1;     // of the screen's background colour
        bool opaqueCover = false;  // a view over the whole screen, as a screen's root view
    };
    // Padded rows use a stride of 700 × 4, leaving 240 bytes after the 2560 bytes of each row; the
    // last case is 600 wide against the screen's 640, so it must be refused.
    const std::vector<Case> cases = {
        {"one window", false, 640, 1136, 640 * 4, true},
        {"one window, padded rows", false, 640, 1136, 700 * 4, true},
        {"one translucent window", false, 640, 1136, 640 * 4, true, 0.5f},
        {"one clear window covered by its view", false, 640, 1136, 640 * 4, true, 0, true},
        {"alert over the screen", true, 640, 1136, 640 * 4, true},
        {"not the screen's size", false, 600, 1136, 640 * 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on every case, since an earlier case may have left the window translucent.
        window().setBackgroundColor(gfx::Color::rgb255(255, 200, 100).withAlpha(c.windowAlpha));
        std::shared_ptr<ui::View> cover;
        if (c.opaqueCover) {
            cover = add({0, 0, 320, 568});
            cover->setBackgroundColor(gfx::Color::rgb255(250, 245, 240));
            // Moving the label into the cover keeps it drawn above the cover's opaque colour.
            cover->addSubview(title);
        }
        std::shared_ptr<ui::AlertView> alert;
        if (c.alert) {
            (alert = ui::AlertView::create("提示", "密码错误", {}, "确定"))->show();
            // One second lets the alert's appearing animation finish before composing.
            clock().advance(1);
        }
        ui::ScreenCompositor compositor(2);
        // Every byte starts as 0x5a, so any byte the compositor writes, padding included, can be
        // found afterwards.
        std::vector<std::uint8_t> pixels(std::size_t(c.stride) * c.height, 0x5a);
        ASSERT_EQ(compositor.composeInto(pixels.data(), c.width, c.height, c.stride), c.taken);
        if (c.taken) {
            // A second compositor gives the reference image, since the first has already drawn and
            // then counts the screen as up to date.
            auto expected = ui::ScreenCompositor(2).compose();
            ASSERT_TRUE(expected);
            long different = 0, padding = 0;
            for (int y = 0; y < c.height; ++y) {
                const std::uint8_t* row = pixels.data() + std::size_t(y) * c.stride;
                const std::uint8_t* want = expected->data() + std::size_t(y) * expected->stride();
                if (std::memcmp(row, want, std::size_t(c.width) * 4) != 0) ++different;
                // Bytes from width × 4 up to the stride are padding and must still hold 0x5a.
                for (int x = c.width * 4; x < c.stride; ++x)
                    if (row[x] != 0x5a) ++padding;
            }
            EXPECT_EQ(different, 0);
            EXPECT_EQ(padding, 0);
            EXPECT_FALSE(compositor.needsFrame());
        } else {
            // A refused size leaves the whole buffer as it was filled.
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x5a), long(pixels.size()));
        }
        // Undone at the end of each case so the next one starts with the fixture's window alone.
        if (cover) cover->removeFromSuperview();
        if (alert) {
            alert->dismissWithClickedButtonIndex_animated(0, false);
            clock().advance(1);
        }
    }
}

TEST_F(ScreenCompositorTest, AlertsAndSheetsShowOverTheDimmedScreenWithTheirAlpha) {
    // The layer above dims by 40 % black: what is beneath keeps 60 % of its colour.
    struct Case {
        const char* name;
        std::function<void()> show;
        double after;  // seconds of the appearing animation run
        // The fraction of black expected over the screen below: 0.4 once shown, 0.2 in the
        // half-faded case.
        float dimming;
    };
    std::shared_ptr<ui::AlertView> alert;
    std::shared_ptr<ui::ActionSheet> sheet;
    const std::vector<Case> cases = {
        {"alert shown",
         [&] { (alert = ui::AlertView::create("提示", "密码错误", {}, "确定"))->show(); }, 1, 0.4f},
        {"alert half faded in",
         [&] { (alert = ui::AlertView::create("提示", "密码错误", {}, "确定"))->show(); }, 0.1,
         0.2f},
        {"action sheet",
         [&] {
             sheet = ui::ActionSheet::create("分享到", {}, "取消", std::nullopt, {"微信", "QQ"});
             sheet->showInView(window());
         },
         1, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        clock().advance(c.after);
        auto shot = ui::renderScreen(2);
        ASSERT_TRUE(shot);
        // With a dimming of 0.4, keep is 0.6 and the orange background should read about (153,
        // 120, 60); the tolerance of 3 absorbs the float-to-int truncation.
        float keep = 1 - c.dimming;
        // Beneath the dimming, clear of the alert's box and the sheet: the band and the
        // background.
        EXPECT_TRUE(near(shot->pixel(4, 300), int(255 * keep), int(200 * keep), int(100 * keep), 3))
            << shot->pixel(4, 300);
        EXPECT_TRUE(
            near(shot->pixel(630, 190), int(40 * keep), int(120 * keep), int(220 * keep), 3))
            << shot->pixel(630, 190);
        if (alert) {
            // Converted to window coordinates, doubled into pixels, and probed 3 pixels below the
            // box's top edge at its middle.
            gfx::Rect box = alert->convertRect_toView(alert->bounds(), nullptr);
            auto inBox = shot->pixel(int(box.midX() * 2), int(box.y() * 2 + 6));
            // The box stays bright while the dimming darkens the screen beneath it.
            EXPECT_GT(inBox.r, 200 * keep) << inBox;
            shot->writePNG(zorvan::testing::screenPath(std::string("ScreenCompositor-") +
                                                       (c.after < 1 ? "alert-fading" : "alert") +
                                                       ".png"));
            alert->dismissWithClickedButtonIndex_animated(0, false);
            alert.reset();
        }
        if (sheet) {
            shot->writePNG(zorvan::testing::screenPath("ScreenCompositor-sheet.png"));
            sheet->dismissWithClickedButtonIndex_animated(sheet->cancelButtonIndex(), false);
            sheet.reset();
        }
        // After the dismissal has run, only the fixture's window must be visible again.
        clock().advance(1);
        EXPECT_EQ(ui::ScreenCompositor::visibleWindows().size(), 1u);
    }
}

TEST_F(ScreenCompositorTest, OnlyWindowsThatChangedAreDrawnAgain) {
    auto alert = ui::AlertView::create("提示", "确定清除缓存吗？", {}, "取消", {"确定"});
    alert->show();
    clock().advance(1);
    ui::ScreenCompositor compositor(2);
    // The first composition draws both the screen's window and the alert's window.
    compositor.compose();
    ASSERT_EQ(compositor.windowsRendered(), 2u);
    auto hidden = fnd::make<ui::Window>();  // never shown
    struct Case {
        const char* change;
        std::function<void()> make;
        bool needsFrame;
        std::uint64_t drawn;  // windows drawn by the next composition
    };
    // Each expected count is a difference of the cumulative counter: a window is drawn again only
    // when something in it changed, and a change in a window never shown asks for no frame.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, 0},
        {"the screen's label", [&] { title->setText("北京 · 婚纱摄影 ¥1200"); }, true, 1},
        {"the alert's message", [&] { alert->setMessage("缓存已清除"); }, true, 1},
        {"the alert window's alpha", [&] { alert->window()->setAlpha(0.5f); }, true, 1},
        {"a view in a hidden window", [&] { hidden->addSubview(fnd::make<ui::View>()); }, false, 0},
        {"both",
         [&] {
             band->setBackgroundColor(gfx::Color::rgb255(0, 0, 0));
             alert->window()->setAlpha(1);
         },
         true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_EQ(compositor.needsFrame(), c.needsFrame);
        auto before = compositor.windowsRendered();
        auto composed = compositor.compose();
        EXPECT_EQ(compositor.windowsRendered() - before, c.drawn);
        // What was kept is what a fresh drawing shows.
        auto fresh = ui::renderScreen(2);
        ASSERT_TRUE(composed && fresh);
        EXPECT_EQ(differentPixels(*composed, *fresh), 0);
        EXPECT_FALSE(compositor.needsFrame());
    }
    alert->dismissWithClickedButtonIndex_animated(0, false);
}

// A scroll inside a clipping view (a list, the home carousel, which is a turned list) changes
// nothing around its frame: the next frame draws that frame alone, over the window's last
// frame, and the screen then is what a whole drawing shows. Any other change draws it all.
TEST_F(ScreenCompositorTest, AScrollInAClippingViewDrawsItsFrameAlone) {
    // Each list is 1000 points of content in ten 100-point rows whose colour follows the index;
    // row 3, for example, is (90, 155, 90).
    auto makeList = [&](gfx::Rect frame, bool clips) {
        auto list = add<ui::ScrollView>(frame);
        list->setClipsToBounds(clips);
        list->setContentSize({frame.width(), 1000});
        for (int i = 0; i < 10; ++i) {
            auto row = fnd::make<ui::Label>(gfx::Rect{0, i * 100.0f, frame.width(), 100});
            row->setBackgroundColor(gfx::Color::rgb255(30 * i, 200 - 15 * i, 90));
            row->setText("广州 · 模特 第" + std::to_string(i + 1) + "位");
            list->addSubview(row);
        }
        return list;
    };
    auto list = makeList({0, 150, 320, 200}, true);
    auto turned = makeList({10, 370, 150, 150}, true);
    // A quarter turn, so a scroll along the list's own vertical axis moves sideways on screen; the
    // loose list does not clip, so its scroll can paint outside its frame.
    turned->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi_v<float> / 2));
    auto loose = makeList({170, 370, 140, 150}, false);
    const int stride = 640 * 4;
    std::vector<std::uint8_t> pixels(std::size_t(stride) * 1136, 0);
    ui::ScreenCompositor compositor(2);
    window().layoutIfNeeded();
    // Drains the damage gathered while building the screen, so each case's takeDamage reports only
    // that case's change.
    ui::display::takeDamage();  // what the first frame shows
    // Without a damage record the whole screen is drawn, giving the base the later partial frames
    // draw over.
    ASSERT_TRUE(compositor.composeInto(pixels.data(), 640, 1136, stride));
    struct Case {
        const char* change;
        std::function<void()> make;
        // Whether the frame is drawn within the damaged rectangle alone, which
        // windowsRenderedWithin counts.
        bool within;
    };
    const std::vector<Case> cases = {
        {"a list scrolled",
         [&] {
             list->setContentOffset({0, 37});
         },
         true},
        {"scrolled again, by a fraction of a pixel",
         [&] {
             list->setContentOffset({0, 80.3f});
         },
         true},
        {"a turned list scrolled",
         [&] {
             turned->setContentOffset({0, 120});
         },
         true},
        {"two lists scrolled",
         [&] {
             list->setContentOffset({0, 10});
             turned->setContentOffset({0, 40});
         },
         true},
        {"a row's text in a list changed",
         [&] {
             // A change inside the clipped list still keeps the frame within the list.
             std::static_pointer_cast<ui::Label>(list->subviews().back())->setText("深圳 · 已约满");
         },
         true},
        {"a row made apart and added to a list (a carousel's next page)",
         [&] {
             auto row = fnd::make<ui::Label>(gfx::Rect{0, 1000, 320, 100});
             row->setBackgroundColor(gfx::Color::rgb255(240, 120, 40));
             row->setText("杭州 · 新入驻");
             list->addSubview(row);
             // The new row covers content 1000 to 1100; with the offset at 950 it shows in the
             // lower half of the 200-point view.
             list->setContentSize({320, 1100});
             list->setContentOffset({0, 950});
         },
         true},
        {"a view that does not clip scrolled",
         [&] {
             loose->setContentOffset({0, 50});
         },
         false},
        {"a list scrolled and a label changed",
         [&] {
             // Together with the label outside the list, the damage is no longer inside one
             // clipping view, so all is drawn.
             list->setContentOffset({0, 200});
             title->setText("北京 · 婚纱摄影 ¥1200");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        window().layoutIfNeeded();
        const auto changed = ui::display::takeDamage();
        const auto before = compositor.windowsRenderedWithin();
        ASSERT_TRUE(compositor.composeInto(pixels.data(), 640, 1136, stride, changed));
        EXPECT_EQ(compositor.windowsRenderedWithin() - before, c.within ? 1u : 0u);
        // Partial drawing over the kept pixels must leave every row as a whole drawing shows it.
        EXPECT_EQ(rowsUnlikeAFreshDrawing(pixels, stride), 0);
        // What a host hands to the display: the rectangle drawn, on whole pixels.
        const gfx::Rect area = compositor.lastComposedArea();
        if (c.within) {
            // Points are half a pixel at scale 2, so widening the drawn area out to whole pixels
            // may reach at most half a point past the damage, yet must cover all of the damage on
            // screen.
            EXPECT_TRUE(changed.rect.inset(-0.5f, -0.5f).contains(area) &&
                        area.contains(changed.rect.intersection(ui::Screen::main().bounds())))
                << area << " for " << changed.rect;
        } else {
            // Anything else draws the screen's full bounds, 320 × 568 points.
            EXPECT_EQ(area, ui::Screen::main().bounds());
        }
    }
}

// Under an alert the screen beneath is drawn straight in and the alert over it from its kept
// picture: a change inside the screen draws that rectangle alone (the alert's pixels over it
// again), while the alert changing, going or coming draws everything. Each frame shows what a
// whole drawing shows.
TEST_F(ScreenCompositorTest, UnderAnAlertAChangeOnTheScreenDrawsItsRectangleAlone) {
    auto list = add<ui::ScrollView>({0, 150, 320, 200});
    list->setClipsToBounds(true);
    list->setContentSize({320, 1000});
    for (int i = 0; i < 10; ++i) {
        auto row = fnd::make<ui::Label>(gfx::Rect{0, i * 100.0f, 320, 100});
        row->setBackgroundColor(gfx::Color::rgb255(30 * i, 200 - 15 * i, 90));
        row->setText("广州 · 模特 第" + std::to_string(i + 1) + "位");
        list->addSubview(row);
    }
    auto alert = ui::AlertView::create("提示", "确定清除缓存吗？", {}, "取消", {"确定"});
    alert->show();
    clock().advance(1);
    const int stride = 640 * 4;
    std::vector<std::uint8_t> pixels(std::size_t(stride) * 1136, 0);
    ui::ScreenCompositor compositor(2);
    window().layoutIfNeeded();
    ui::display::takeDamage();
    // The first frame has no damage record and draws both windows in full.
    ASSERT_TRUE(compositor.composeInto(pixels.data(), 640, 1136, stride));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool within;
        std::uint64_t drawn;  // windows drawn
    };
    // A change on the screen under the alert stays within and draws one window; the alert's
    // message draws both; the label outside the list draws the screen's window in full but reuses
    // the alert's kept picture.
    const std::vector<Case> cases = {
        {"a list scrolled",
         [&] {
             list->setContentOffset({0, 37});
         },
         true, 1},
        {"scrolled again",
         [&] {
             list->setContentOffset({0, 180.5f});
         },
         true, 1},
        {"the alert's message", [&] { alert->setMessage("缓存已清除"); }, false, 2},
        {"a list scrolled after that",
         [&] {
             list->setContentOffset({0, 60});
         },
         true, 1},
        {"a label outside the list", [&] { title->setText("北京 · 婚纱摄影 ¥1200"); }, false, 1},
        {"a view's background colour",
         [&] { band->setBackgroundColor(gfx::Color::rgb255(200, 40, 90)); }, true, 1},
        {"the alert gone",
         [&] {
             alert->dismissWithClickedButtonIndex_animated(0, false);
             clock().advance(1);
         },
         false, 1},
        {"a list scrolled alone",
         [&] {
             list->setContentOffset({0, 90});
         },
         true, 1},
        {"another alert",
         [&] {
             (alert = ui::AlertView::create("提示", "密码错误", {}, "确定"))->show();
             clock().advance(1);
         },
         false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        window().layoutIfNeeded();
        const auto changed = ui::display::takeDamage();
        // Both counters are taken before composing, so each difference is this frame's work alone.
        const auto within = compositor.windowsRenderedWithin();
        const auto drawn = compositor.windowsRendered();
        ASSERT_TRUE(compositor.composeInto(pixels.data(), 640, 1136, stride, changed));
        EXPECT_EQ(compositor.windowsRenderedWithin() - within, c.within ? 1u : 0u);
        EXPECT_EQ(compositor.windowsRendered() - drawn, c.drawn);
        EXPECT_FALSE(compositor.needsFrame());
        EXPECT_EQ(rowsUnlikeAFreshDrawing(pixels, stride), 0);
    }
    alert->dismissWithClickedButtonIndex_animated(0, false);
}

TEST_F(ScreenCompositorTest, ATouchGoesToTheTopmostVisibleWindowThatTakesIt) {
    auto alert = ui::AlertView::create("提示", "密码错误", {}, "确定");
    auto below = fnd::make<ui::Window>();
    // Made key and visible at level -1, then key goes back to the fixture's window, which stays
    // above it.
    below->setWindowLevel(-1);
    below->makeKeyAndVisible();
    window().makeKeyWindow();
    auto passThrough = fnd::make<ui::Window>();
    // Topmost at level 1000 and shown, but with interaction off it never takes a touch.
    passThrough->setWindowLevel(1000);
    passThrough->setUserInteractionEnabled(false);
    passThrough->setHidden(false);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        gfx::Point at;
        ui::Window* expected;
    };
    const std::vector<Case> cases = {
        {"the screen", [] {}, {160, 300}, &window()},
        {"outside the alert's box", [&] { alert->show(); }, {10, 10}, nullptr},
        {"inside the alert's box", [] {}, {160, 284}, nullptr},
        {"after the alert went",
         [&] { alert->dismissWithClickedButtonIndex_animated(0, false); },
         {10, 10},
         &window()},
        {"the screen hidden", [&] { window().setHidden(true); }, {160, 300}, below.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // One second lets each showing or dismissing finish before the hit test.
        clock().advance(1);
        auto hit = ui::ScreenCompositor::windowAt(c.at);
        // Cases with no window given expect the alert's window, read here after arrange() has run.
        ui::Window* expected = c.expected ? c.expected : alert->window();
        EXPECT_EQ(hit.get(), expected);
    }
}

}  // namespace
