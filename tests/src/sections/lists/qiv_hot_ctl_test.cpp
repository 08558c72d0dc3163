/*
 * Drives the home section controller end to end against a stubbed service. Each test fills the
 * stub with fixture answers, builds the controller as the root of its navigation inside a window,
 * and then runs the main loop until the asserted state appears. The fixture keeps the controller,
 * navigation and window as shared state. It releases them window first, then navigation, then the
 * carousel timer and controller, and settles the loop before the service fixture goes. HomeRouter
 * takes the place of the navigation as every delegate, so the tests can read back which requests
 * taps produce.
 */
#include "sections/lists/qiv_hot_ctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "net/http_client.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/SearchKeyController.h"
#include "sections/lists/qiv_hot_city_ctl.h"
#include "sections/lists/qiv_hot_city_delegate.h"
#include "sections/lists/qiv_hot_navigation.h"
#include "sections/lists/qiv_search_view_delegate.h"
#include "service/local_picture.h"
#include "src/sections/lists/home_screen_fixture.h"
#include "src/service/service_test_fixture.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Model = qiv_hot_tag_model;

// Stands in for the home navigation and notes every request it gets.
class HomeRouter : public nav_request_delegate,
                   public qiv_hot_city_delegate,
                   public qiv_search_view_delegate {
  public:
    // Addresses are appended in call order, so a test compares the whole sequence, and an empty
    // vector shows that nothing was opened.
    void open_web_from_set_with_url(const std::string& url) override { urls.push_back(url); }
    // Every non-address request appends a fixed word to one shared vector, so the order across
    // different kinds of request is checked as well; note that the list view records "list".
    void login_view() override { calls.push_back("login"); }
    void show_list_view() override { calls.push_back("messages"); }
    void show_mine_web_view() override { calls.push_back("mine"); }
    void show_wai_web_view() override { calls.push_back("list"); }
    void open_search_view() override { calls.push_back("search"); }
    // Only the latest data and delegate are kept; the weak pointer lets a test see which object
    // would receive the chosen city without keeping it alive.
    void open_hot_city_by_data_delegate(
        const Json& data, std::weak_ptr<qiv_hot_choose_city_delegate> delegate) override {
        cityData = data;
        cityDelegate = std::move(delegate);
    }
    std::vector<std::string> urls;
    std::vector<std::string> calls;
    Json cityData;
    std::weak_ptr<qiv_hot_choose_city_delegate> cityDelegate;
};

class HomeScreenTest : public ServiceTest {
  protected:
    // Fixing the profile and scale makes layout and rendered sizes the same on every machine;
    // LooksRight expects 640 by 1136 pixels from this pair.
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
    }
    // The window goes first to drop its hold on the navigation, then the navigation's hold on the
    // controller; the carousel timer is closed before the controller is released, and settle lets
    // pending answers land before the service fixture is torn down. A test that already reset ctl_
    // skips the timer step.
    void TearDown() override {
        window_.reset();
        nav_.reset();
        if (ctl_ && ctl_->adView()) ctl_->adView()->close_timer();
        ctl_.reset();
        settle();
        ServiceTest::TearDown();
    }
    // Waits, bounded by 10, until no request is in flight, then runs queued work with zero wait
    // until runOnce reports nothing ran.
    static void settle() {
        fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; }, 10);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    void answerWith(const std::string& tiles, const std::string& ads) {
        answerHomeWith(*stub_, tiles, ads);
    }
    // Leaves an archive behind, as an earlier run of the application would.
    void archive(const std::string& tiles, const std::string& ads) {
        // A lone model, not the controller, makes one refresh; settle lets its answers be handled,
        // and that is what leaves the archive the controller finds on open.
        answerWith(tiles, ads);
        auto model = fnd::make<Model>();
        model->init();
        model->refresh_data();
        settle();
    }
    // The home section as the container builds it, shown in a window.
    void open() {
        // The controller is initialised before the navigation takes it as root; pointing every
        // delegate at the navigation makes taps reach real navigation code.
        ctl_ = std::make_shared<qiv_hot_ctl>();
        ctl_->init();
        nav_ = base_model_nav_ctl::createWithRoot<qiv_hot_navigation>(ctl_);
        useRouter(nav_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        // Rendering once here is what makes hotView and adView available to assertions made right
        // after open.
        ui::render(*window_);  // lays the rows out
    }
    void useRouter(const std::shared_ptr<nav_request_delegate>& router) {
        ctl_->setWeb_call_delegate(router);
        ctl_->setChet_delegate(router);
        ctl_->setLogin_delegate(router);
        ctl_->setCity_delegate(router);
        ctl_->setSearch_delegate(router);
    }
    // True only when the grid exists, holds model tiles, and its first entry is visible; the
    // photographer fixture leaves this false, which is how tests tell the two answers apart.
    bool showsModelTiles() const {
        auto grid = ctl_->hotView();
        return grid && !grid->model_tiles().empty() &&
               !grid->model_tiles().begin()->second->isHidden();
    }
    static void placeAdvertPictures() { placeHomeAdvertPictures(); }
    // Counts every tile request the stub has seen in this test, the archive's included.
    std::size_t tileRequests() const { return stub_->count(Model::kTopPath); }
    // Runs the loop (drawing the window) until the condition holds; bounded.
    bool until(const std::function<bool()>& condition) {
        // The window is drawn before each check, so layout driven by an answer is applied; the
        // result is false if the condition still fails after the bound of 20.
        return fnd::RunLoop::main().runUntil(
            [&] {
                ui::render(*window_);
                return condition();
            },
            20);
    }
    // The first load's two requests reached the service and were answered.
    bool firstLoadAnswered() const {
        // A zero in-flight count is what separates answered from merely sent.
        return tileRequests() >= 1 && stub_->count(Model::kAdPath) >= 1 &&
               net::HttpClient::shared().inFlight() == 0;
    }

    std::shared_ptr<qiv_hot_ctl> ctl_;
    std::shared_ptr<qiv_hot_navigation> nav_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(HomeScreenTest, ShowsTheArchiveAtOnceThenTheFreshAnswer) {
    archive("home_top_photographer.json", "home_ad_one.json");
    answerWith("home_top_model.json", "home_ad_three.json");
    open();
    // The first load asked for both, but nothing has answered yet.
    EXPECT_FALSE(ctl_->isLoadingData());
    ASSERT_TRUE(ctl_->hotView());
    ASSERT_TRUE(ctl_->adView());
    EXPECT_FALSE(showsModelTiles());
    // The archive holds one advert and the fresh answer three, so this count shows which source is
    // on screen.
    EXPECT_EQ(ctl_->adView()->data()->adDataArray().size(), 1u);
    // The city label is filled from the archive before any answer arrives.
    EXPECT_EQ(ctl_->hotBar()->cityLabel()->text(), "广州");

    // Both answers, however late the second comes on a busy machine.
    fnd::RunLoop::main().runUntil(
        [&] {
            ui::render(*window_);
            return showsModelTiles() && ctl_->adView()->data()->adDataArray().size() == 3u;
        },
        10);
    EXPECT_TRUE(showsModelTiles());
    EXPECT_EQ(ctl_->adView()->data()->adDataArray().size(), 3u);
    EXPECT_EQ(ctl_->mid(), std::optional<std::string>("122PT02002"));
}

TEST_F(HomeScreenTest, APullRefreshesOnceUntilAnAnswerClearsTheFlag) {
    answerWith("home_top_photographer.json", "home_ad_one.json");
    open();
    // The first load must finish before a pull, or the pull could overlap it.
    ASSERT_TRUE(until([&] { return firstLoadAnswered(); }));
    settle();
    const auto first = tileRequests();
    // The first load asks for tiles exactly once.
    EXPECT_EQ(first, 1u);

    // A pull raises the flag before returning; while it is up, a second pull adds no request, so
    // the count rises by exactly one.
    ctl_->scrollToPageUp();
    EXPECT_TRUE(ctl_->isLoadingData());
    ctl_->scrollToPageUp();  // ignored while the first runs
    ASSERT_TRUE(until([&] { return !ctl_->isLoadingData(); }));
    settle();
    EXPECT_EQ(tileRequests(), first + 1);
    // isLoading is a separate flag and must also be clear once the answer has been handled.
    EXPECT_FALSE(ctl_->isLoading());

    // A failure clears it as well.
    stub_->answer(Model::kTopPath, StubAnswer::http(500));
    stub_->answer(Model::kAdPath, StubAnswer::http(500));
    ctl_->scrollToPageUp();
    EXPECT_TRUE(ctl_->isLoadingData());
    ASSERT_TRUE(until([&] { return !ctl_->isLoadingData(); }));
    ctl_->scrollToPageUp();
    ASSERT_TRUE(until([&] { return !ctl_->isLoadingData(); }));
    settle();
    EXPECT_EQ(tileRequests(), first + 3);
}

// A load the service does not answer says so: one line in the log, and the network notice when
// the home has nothing to show; tiles kept from an earlier run stay without a notice. Each load
// (the first, then a pull) is told once, though both its requests fail.
TEST_F(HomeScreenTest, AFailedLoadIsLoggedAndABlankHomeShowsTheNetworkNotice) {
    // kept says whether an archive exists before open; notices is the number of network notices
    // expected.
    struct Case {
        const char* name;
        bool kept;
        StubAnswer answer;
        std::size_t notices;
    };
    // With nothing kept, the first load and the pull each raise one notice, so the count is 2;
    // kept tiles suppress both. The log line count is 2 in every case.
    const std::vector<Case> cases = {
        {"nothing kept, HTTP 500", false, StubAnswer::http(500), 2},
        {"nothing kept, refused", false, StubAnswer::code("-1"), 2},
        {"tiles kept", true, StubAnswer::http(500), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the archive folder stops one case's archive from leaking into the next.
        fnd::file::removeAll(Model::archiveFolder());
        if (c.kept) archive("home_top_photographer.json", "home_ad_one.json");
        stub_->answer(Model::kTopPath, c.answer);
        stub_->answer(Model::kAdPath, c.answer);
        ::testing::internal::CaptureStderr();
        open();
        ASSERT_TRUE(until([&] { return firstLoadAnswered(); }));
        settle();
        // The pull's answers come after the first load's have been handled.
        ctl_->scrollToPageUp();
        ASSERT_TRUE(until([&] { return !ctl_->isLoadingData(); }));
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::size_t lines = 0;
        // Each search restarts one past the last hit, so every occurrence is counted once.
        for (auto at = said.find("home: the service did not answer"); at != std::string::npos;
             at = said.find("home: the service did not answer", at + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << said;
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), c.notices);
        for (auto& alert : alerts) {
            EXPECT_EQ(alert->message(), qiv_hot_ctl::kNoNetworkNotice);
            // Dismissing each notice keeps it out of the next case's count.
            alert->dismissWithClickedButtonIndex_animated(0, false);
        }
        // Repeats TearDown's release order for each case; clearing the stub lets the next case set
        // fresh answers, and TearDown then finds ctl_ empty.
        window_.reset();
        nav_.reset();
        if (ctl_->adView()) ctl_->adView()->close_timer();
        ctl_.reset();
        settle();
        stub_->clear();
    }
}

TEST_F(HomeScreenTest, TapsReachTheRouterWithTheirAddresses) {
    answerWith("home_top_photographer.json", "home_ad_three.json");
    open();
    // Both answers, however late they come on a busy machine.
    ASSERT_TRUE(until(
        [&] { return firstLoadAnswered() && ctl_->adView()->data()->adDataArray().size() == 3u; }));
    settle();
    // The router is swapped in only after the first load, so it records taps alone.
    auto router = std::make_shared<HomeRouter>();
    useRouter(router);

    struct Case {
        int key;
        std::vector<std::string> urls;
    };
    // Key 1000 has an address in the fixture and 1004 has none, so only the first reaches the
    // router.
    for (const auto& c : std::vector<Case>{{1000, {"zorvan://tile/0"}}, {1004, {}}}) {
        SCOPED_TRACE(c.key);
        router->urls.clear();
        ctl_->qiv_hot_select_key(c.key);
        EXPECT_EQ(router->urls, c.urls);
    }
    EXPECT_EQ(ctl_->dmid(), std::optional<std::string>("zorvan-d4"));  // set without an address too

    router->urls.clear();
    // Index 2 is the third of three adverts; index 3 adds nothing, so the only addresses are that
    // advert's and then the scan address.
    ctl_->qiv_hot_ad_bar_select_idx(2);
    ctl_->qiv_hot_ad_bar_select_idx(3);  // past the end
    ctl_->qiv_hot_qrcode_with_url("zorvan://scan/1");
    EXPECT_EQ(router->urls,
              (std::vector<std::string>{"https://m.zorvan.example/event/2", "zorvan://scan/1"}));

    // Clicking the city passes the current city as JSON and names the controller itself as the one
    // to be told the choice.
    ctl_->qiv_hot_click_city();
    EXPECT_EQ(router->cityData, (Json{{"city", "广州"}}));
    EXPECT_EQ(router->cityDelegate.lock().get(),
              static_cast<qiv_hot_choose_city_delegate*>(ctl_.get()));
    ctl_->qiv_hot_search();

    // Signed out, messages and the QR button ask for a sign-in; the list switches after the
    // carousel stops turning.
    ASSERT_TRUE(ctl_->adView()->isTurning());
    // Signed out, Messages leaves Home selected and asks for login; qiv_hot_qrcode asks again.
    // Home keeps the carousel turning and List stops it, giving search, login, login, list.
    ctl_->bottomBar()->select_bottom_bar_idx(qiv_bottom_bar::Messages);
    EXPECT_TRUE(ctl_->bottomBar()->buttonAtIndex(qiv_bottom_bar::Home)->isSelected());
    ctl_->qiv_hot_qrcode();
    ctl_->qiv_bottom_bar_select_idx(qiv_bottom_bar::Home);
    EXPECT_TRUE(ctl_->adView()->isTurning());
    ctl_->qiv_bottom_bar_select_idx(qiv_bottom_bar::List);
    EXPECT_FALSE(ctl_->adView()->isTurning());
    EXPECT_EQ(router->calls, (std::vector<std::string>{"search", "login", "login", "list"}));
}

TEST_F(HomeScreenTest, ChoosingACityShowsItAndAsksAgain) {
    answerWith("home_top_photographer.json", "home_ad_one.json");
    open();
    settle();
    // Taken after settle, so only requests caused by the city choice raise the count.
    const auto before = tileRequests();
    // Choosing a city updates the label and the model and sends another tile request.
    ctl_->select_city("杭州");
    settle();
    EXPECT_EQ(ctl_->hotBar()->cityLabel()->text(), "杭州");
    EXPECT_EQ(ctl_->hotModel()->get_city(), "杭州");
    EXPECT_GT(tileRequests(), before);
}

TEST_F(HomeScreenTest, TheNavigationPushesSearchAndCityChoice) {
    answerWith("home_top_photographer.json", "home_ad_one.json");
    open();
    settle();
    ctl_->qiv_hot_search();
    // Advancing lets the push finish before the top of the stack is read.
    ui::testing::advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchKeyController>(nav_->topViewController()));
    // Closing pops back to the home controller in both flows.
    nav_->close_view();
    ui::testing::advance(1);
    EXPECT_EQ(nav_->topViewController(), ctl_);

    ctl_->qiv_hot_click_city();
    ui::testing::advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<qiv_hot_city_ctl>(nav_->topViewController()));
    nav_->close_view();
    ui::testing::advance(1);
    EXPECT_EQ(nav_->topViewController(), ctl_);
}

TEST_F(HomeScreenTest, WithoutNetworkAResultListIsNotOpened) {
    answerWith("home_top_photographer.json", "home_ad_one.json");
    open();
    settle();
    // With no network, the navigation refuses to push the result list and shows a notice instead.
    net::Reachability::setOverride(net::NetworkState::None);
    nav_->open_search_view_by_data(fnd::make<GRSearchSortData>());
    ui::testing::advance(1);
    EXPECT_EQ(nav_->topViewController(), ctl_);
    auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back()->message(), "没网络!");
    alerts.back()->dismissWithClickedButtonIndex_animated(0, false);
    ui::testing::advance(1);
}

TEST_F(HomeScreenTest, LooksRight) {
    // Text is measured with Pango for the pictures; the scope puts the previous measurer back when
    // it ends.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    struct Case {
        const char* tiles;
        const char* file;
    };
    for (const auto& c : std::vector<Case>{{"home_top_photographer.json", "home_photographer.png"},
                                           {"home_top_model.json", "home_model.png"}}) {
        SCOPED_TRACE(c.file);
        answerWith(c.tiles, "home_ad_three.json");
        // The advert pictures are placed before open so the carousel can show them in the first
        // render.
        placeAdvertPictures();
        open();
        settle();
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), 640);
        EXPECT_EQ(picture->pixelHeight(), 1136);
        EXPECT_TRUE(picture->writePNG(screenPath(c.file)));
        // Each case's open replaces ctl_, and TearDown only closes the last controller's timer, so
        // each earlier timer is closed here.
        ctl_->adView()->close_timer();
    }
}

TEST_F(HomeScreenTest, TheCarouselShowsTheAdvertisementPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    answerWith("home_top_model.json", "home_ad_three.json");
    placeAdvertPictures();
    open();
    settle();
    auto carousel = ctl_->adView();
    ASSERT_TRUE(carousel);
    // Stopping the timer keeps the page from turning between settle and render.
    carousel->close_timer();
    auto picture = ui::render(*carousel);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("home_carousel.png")));
    // The page is the advertisement's picture, not the white behind an empty carousel: most of
    // a row across its middle is coloured.
    int coloured = 0;
    // Samples every fourth pixel of the middle row; a pixel counts when its smallest channel is
    // under 200, that is, not near white. At 640 pixels wide, 160 are sampled and more than 80
    // must count.
    const int y = picture->pixelHeight() / 2;
    for (int x = 0; x < picture->pixelWidth(); x += 4) {
        auto px = picture->pixel(x, y);
        if (std::min({px.r, px.g, px.b}) < 200) ++coloured;
    }
    EXPECT_GT(coloured, picture->pixelWidth() / 4 / 2);
}

}  // namespace
}  // namespace zorvan::testing
