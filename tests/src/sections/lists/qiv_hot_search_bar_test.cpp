/*
 * Tests for the hot-screen search bar, which sits its text field between a back button and a
 * search button on a 640-unit design grid. Each test builds the bar inside a key window with a
 * SearchBarRecorder as its top delegate, then drives it through taps, typing and return presses.
 * The checks cover where the parts sit, when the typed word reaches the delegate, and how the
 * placeholder comes and goes with the keyboard. The last test renders the bar to a PNG for
 * viewing.
 */
#include "sections/lists/qiv_hot_search_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "support/app_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_text.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Records what the bar sends to its delegate: each search payload in order, and a count of back
// taps.
struct SearchBarRecorder : qiv_top_bar_delegate {
    std::vector<Json> reports;
    int backs = 0;
    void qiv_top_bar_select_left() override { ++backs; }
    void qiv_top_bar_select_right(const Json& info) override { reports.push_back(info); }
};

class HotSearchBarTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        ui::Keyboard::shared().reset();
        // One design unit in points: the bar is laid out for a 640-wide design, so a
        // 320-point-wide screen gives 0.5 and units(140, …) becomes 70 points.
        unit_ = ui::Screen::main().bounds().width() / 640;
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        // The frame starts 20 points down and is 88 units tall, and the last argument is the
        // placeholder word the field starts with.
        bar_ = qiv_hot_search_bar::create(
            {0, 20, 640 * unit_, 88 * unit_}, gfx::Image::named("message_back.png"),
            gfx::Image::named("message_back_over.png"), gfx::Image::named("search_default.png"),
            gfx::Image::named("search_default_over.png"), "搜索模特");
        // The delegate is set before the bar joins the window, so taps made in any test reach the
        // recorder.
        bar_->setTop_delegate(recorder_);
        window_->addSubview(bar_);
    }
    void TearDown() override {
        bar_.reset();
        window_.reset();
        ui::Keyboard::shared().reset();
        AppTest::TearDown();
    }
    // Turns design units into a points rectangle, so expected frames can be written as they are on
    // the 640 grid.
    gfx::Rect units(float x, float y, float w, float h) const {
        return {x * unit_, y * unit_, w * unit_, h * unit_};
    }
    ui::TextField& field() const { return *bar_->field(); }

    float unit_ = 0;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<qiv_hot_search_bar> bar_;
    std::shared_ptr<SearchBarRecorder> recorder_ = std::make_shared<SearchBarRecorder>();
};

// Each frame is converted into the bar's coordinates, so the check does not depend on how the
// views are nested.
TEST_F(HotSearchBarTest, TheFieldTakesTheTitlesPlaceBetweenTheButtons) {
    struct Case {
        const char* what;
        const ui::View* view;
        gfx::Rect frame;  // in the bar's coordinates
    };
    const std::vector<Case> cases = {
        {"field", bar_->field().get(), units(168, 8, 352, 64)},
        {"back", bar_->leftButton().get(), units(0, 0, 140, 88)},
        {"search", bar_->rightButton().get(), units(540, 0, 100, 88)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.view);
        EXPECT_EQ(c.view->convertRect_toView(c.view->bounds(), bar_.get()), c.frame);
    }
    EXPECT_EQ(field().text(), "搜索模特");
    EXPECT_EQ(field().tag(), qiv_hot_search_bar::kFieldTag);
    EXPECT_EQ(field().returnKeyType(), ui::ReturnKeyType::Done);
    // No title label is left over the field to swallow its taps.
    EXPECT_FALSE(bar_->titleLabel()->superview());
    EXPECT_FALSE(bar_->clipsToBounds());
}

// The search button reports nothing while the field still holds its placeholder.
TEST_F(HotSearchBarTest, OnlyATypedWordIsReported) {
    // The placeholder word is not a search.
    ASSERT_TRUE(ui::testing::tap(*bar_->rightButton()));
    EXPECT_TRUE(recorder_->reports.empty());

    // Editing empties it; return on the empty field hides the keyboard and puts it back.
    ASSERT_TRUE(ui::testing::tap(field()));
    EXPECT_EQ(field().text(), "");
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // A search tap while the field is being edited and still empty also sends no report.
    ASSERT_TRUE(ui::testing::tap(*bar_->rightButton()));
    ASSERT_TRUE(ui::testing::pressReturn(field()));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(field().text(), "搜索模特");
    EXPECT_TRUE(recorder_->reports.empty());

    // Return on a typed word only hides the keyboard; the search button reports it.
    ASSERT_TRUE(ui::testing::typeText(field(), "abc"));
    ASSERT_TRUE(ui::testing::pressReturn(field()));
    EXPECT_EQ(field().text(), "abc");
    EXPECT_TRUE(recorder_->reports.empty());
    ASSERT_TRUE(ui::testing::typeText(field(), "d"));
    ASSERT_TRUE(ui::testing::tap(*bar_->rightButton()));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    ASSERT_EQ(recorder_->reports.size(), 1u);
    // The payload carries the whole field text under a single key, here "abc" plus the later "d".
    EXPECT_EQ(recorder_->reports[0], (Json{{"search_key_word", "abcd"}}));

    ASSERT_TRUE(ui::testing::tap(*bar_->leftButton()));
    EXPECT_EQ(recorder_->backs, 1);
    // A delegate that has gone is no one.
    recorder_.reset();
    EXPECT_TRUE(ui::testing::tap(*bar_->rightButton()));
}

TEST_F(HotSearchBarTest, LooksRight) {
    // Real Pango text measuring for this test only, so the rendered word has true glyph widths.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    ASSERT_TRUE(ui::testing::typeText(field(), "森系"));
    window_->layoutIfNeeded();
    auto picture = ui::render(*bar_);
    ASSERT_TRUE(picture);
    // Only the writing of the picture is checked; it is kept for a person to look at, not compared
    // by pixel.
    EXPECT_TRUE(picture->writePNG(screenPath("home_search_bar.png")));
}

}  // namespace
}  // namespace zorvan::testing
