/*
 * Tests the search page as a screen would show it. SetUp builds a window whose navigation is
 * rooted on a placeholder screen. It then pushes the page with that navigation as both its nav and
 * search delegate, and lays the window out. Each test drives the page through its search bar and
 * reads the result from the navigation stack or a recording delegate. The cases cover the bar's
 * place, how a typed word becomes the result list's data, how the word is read from JSON, closing
 * the page, and a rendered screenshot.
 */
#include "sections/lists/qiv_search_view_ctl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "kit/placeholder_screen.h"
#include "net/reachability.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/qiv_hot_navigation.h"
#include "support/app_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_text.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The simple search page pushed on a home navigation, as a screen would push it.
class SearchViewPageTest : public AppTest {
  protected:
    // The profile and scale are set before the page is built, because the page takes its frame
    // from ui::Screen::main().bounds(), which depends on the profile.
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        net::Reachability::setOverride(net::NetworkState::Mobile);
        ui::Keyboard::shared().reset();
        root_ = fnd::make<placeholder_screen>();
        nav_ = base_model_nav_ctl::createWithRoot<qiv_hot_navigation>(root_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        page_ = fnd::make<qiv_search_view_ctl>();
        page_->init_with_frame(ui::Screen::main().bounds());
        page_->nav_delegate = nav_;
        page_->search_delegate = nav_;
        nav_->pushViewController_animated(page_, false);
        window_->layoutIfNeeded();
    }
    // The page goes before the window and the navigation that hold it. The keyboard and the
    // reachability override are reset so that no state carries into the next test.
    void TearDown() override {
        page_.reset();
        window_.reset();
        nav_.reset();
        ui::Keyboard::shared().reset();
        net::Reachability::clearOverride();
        AppTest::TearDown();
    }
    // Valid only after SetUp has pushed the page, since the page's search bar owns the field.
    ui::TextField& field() const { return *page_->searchBar()->field(); }

    std::shared_ptr<placeholder_screen> root_;
    std::shared_ptr<qiv_hot_navigation> nav_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<qiv_search_view_ctl> page_;
};

TEST_F(SearchViewPageTest, TheBarSitsUnderTheStatusBarAcrossThePage) {
    // Design units come from a 640-wide layout. The profile is 320 points wide, so one unit is 0.5
    // and the 88-unit bar is 44 points high, starting below the 20-point status bar.
    const float unit = ui::Screen::main().bounds().width() / 640;
    EXPECT_EQ(page_->view()->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(page_->searchBar()->frame(),
              gfx::Rect(0, 20, page_->view()->frame().width(), 88 * unit));
    EXPECT_EQ(field().text(), qiv_search_view_ctl::kTitle);
}

TEST_F(SearchViewPageTest, ATypedWordOpensTheResultListTitledWithIt) {
    // The keyboard's key only ends editing.
    ASSERT_TRUE(ui::testing::typeText(field(), "abc"));
    // Return only hides the keyboard. The page stays on top until the bar's right button starts
    // the search.
    ASSERT_TRUE(ui::testing::pressReturn(field()));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(field().text(), "abc");
    EXPECT_EQ(nav_->topViewController(), page_);

    ASSERT_TRUE(ui::testing::tap(*page_->searchBar()->rightButton()));
    // Advancing the virtual clock lets the push finish before the top controller is read.
    ui::testing::advance(1);
    auto list = std::dynamic_pointer_cast<FoundSearchSortController>(nav_->topViewController());
    ASSERT_TRUE(list);
    const auto& data = *list->data();
    EXPECT_EQ(data.keyWord(), "abc");
    EXPECT_EQ(data.foundStyleStr(), "");
    EXPECT_EQ(data.searchSortCtlType(), GRSearchSortData::kStyleList);
}

TEST_F(SearchViewPageTest, TheWordIsReadAsText) {
    struct Case {
        Json info;
        const char* keyWord;
    };
    // A number is turned into its text, as in 1024 giving "1024". A null value, a missing key and
    // a null info each give an empty word, yet each still hands data to the delegate.
    const std::vector<Case> cases = {
        {{{"search_key_word", 1024}}, "1024"},
        {{{"search_key_word", nullptr}}, ""},
        {Json::object(), ""},
        {nullptr, ""},
    };
    // Stands in for the search delegate, keeping every data object it is handed instead of pushing
    // a list.
    struct Recorder : nav_request_delegate {
        std::vector<std::shared_ptr<GRSearchSortData>> handed;
        void open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& d) override {
            handed.push_back(d);
        }
    };
    auto recorder = std::make_shared<Recorder>();
    page_->search_delegate = recorder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.dump());
        page_->qiv_top_bar_select_right(c.info);
        ASSERT_FALSE(recorder->handed.empty());
        EXPECT_EQ(recorder->handed.back()->keyWord(), c.keyWord);
    }
    // Exactly one hand-off per case, so no call is made twice.
    EXPECT_EQ(recorder->handed.size(), cases.size());
}

TEST_F(SearchViewPageTest, TheBackButtonClosesThePage) {
    ASSERT_TRUE(ui::testing::tap(*page_->searchBar()->leftButton()));
    ui::testing::advance(1);
    EXPECT_EQ(nav_->topViewController(), root_);
    // A page whose navigation has gone closes nothing.
    page_->nav_delegate = {};
    page_->close_view();
}

TEST_F(SearchViewPageTest, LooksRight) {
    // Real Pango text metrics for this render only.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->layoutIfNeeded();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // At scale 2 the 320-point screen renders 640 pixels wide.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_TRUE(picture->writePNG(screenPath("qiv_search_view_ctl.png")));
}

}  // namespace
}  // namespace zorvan::testing
