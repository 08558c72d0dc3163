// The home root: pages by the page-show configuration, its menu, city button and bottom bar,
// and the scanner's answers, looked up on a loopback server of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/pango_text_measurer.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "kit/share/scan_web_address.h"
#include "sections/lists/GRHotController.h"
#include "sections/lists/GRHotFoundController.h"
#include "sections/lists/qiv_hot_city_delegate.h"
#include "sections/lists/qiv_search_view_delegate.h"
#include "service/GRHomePageRequestObject.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/fixture_people.h"
#include "support/http_server.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/escape_command.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// The tests script, hold, release and count the page-show configuration requests by this path.
constexpr const char* kPageShowPath = "/mobile_app/event/check_page_show.php";

// Web links go to links and every other request appends a word to calls. City requests record
// "city " plus the data's "city" value, or an empty name when it is absent.
class RootRouter : public fnd::Object,
                   public nav_request_delegate,
                   public qiv_hot_city_delegate,
                   public qiv_search_view_delegate {
  public:
    void open_new_web_view_with_url(const std::string& url) override { links.push_back(url); }
    void show_list_view() override { calls.push_back("messages"); }
    void show_mine_web_view() override { calls.push_back("mine"); }
    void show_wai_web_view() override { calls.push_back("list"); }
    void open_search_view() override { calls.push_back("search"); }
    void open_hot_city_by_data_delegate(const nlohmann::json& data,
                                        std::weak_ptr<qiv_hot_choose_city_delegate>) override {
        calls.push_back("city " + data.value("city", std::string()));
    }
    std::vector<std::string> links;
    std::vector<std::string> calls;
};

class HomeRootTest : public ServiceTest {
  protected:
    // Resetting the shared application clears the addresses recorded by earlier tests; the scan
    // test compares only the new tail of openedURLs.
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
    }
    void TearDown() override {
        window_.reset();
        root_.reset();
        settle();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }
    // This waits up to 10 for the background queue to go idle, then drains the main loop, so
    // answers read in the background are applied.
    static void settle() {
        fnd::dispatch::waitForBackgroundIdle(10);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    void open() {
        root_ = std::make_shared<GRHotFoundController>();
        // Each pointer to a setter member is applied to root_, wiring all five delegate slots to
        // the same router.
        for (auto set :
             {&GRHotFoundController::setWeb_delegate, &GRHotFoundController::setHot_more_delegate,
              &GRHotFoundController::setCity_delegate, &GRHotFoundController::setSearch_delegate,
              &GRHotFoundController::setChet_delegate})
            ((*root_).*set)(router_);
        auto data = fnd::make<GRHotFoundData>();
        data->setDelegate(router_);
        root_->initWithData(data);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        ui::render(*window_);
    }
    // Each row of the cover table is one page, so the row count is the page count.
    int pages() const { return root_->coverTableView()->numberOfRowsInSection(0); }
    // True only when both switch buttons are visible and the title label is hidden; the test
    // expects this exactly when there are two pages.
    bool showsSwitches() const {
        auto bar = root_->topBarView();
        return !bar->viewWithTag(GRHotFoundController::HotSwitch)->isHidden() &&
               !bar->viewWithTag(GRHotFoundController::FoundSwitch)->isHidden() &&
               bar->viewWithTag(GRHotFoundController::TitleLabel)->isHidden();
    }
    static std::string cachePath() {
        return fnd::Sandbox::cachesPath(GRHotFoundController::kCacheFile);
    }

    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    std::shared_ptr<RootRouter> router_ = fnd::make<RootRouter>();
    std::shared_ptr<GRHotFoundController> root_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(HomeRootTest, ThePageShowConfigurationDecidesThePages) {
    struct Case {
        const char* name;
        std::optional<std::pair<bool, bool>> cached;  // hot, discover
        StubAnswer answer;
        int pagesBefore;
        int pagesAfter;
        bool archived;
    };
    // hot_page goes as a number and find_page as text, so one answer carries both value forms.
    const auto pagesAnswer = [](int hot, int found) {
        return StubAnswer::code(
            "200",
            {{"hot_page", hot}, {"find_page", std::to_string(found)}, {"location_id", 101029001}});
    };
    // pagesBefore is counted while the request is held and pagesAfter once its answer is handled.
    // archived says whether the answer itself must leave a cache file.
    const std::vector<Case> cases = {
        {"no cache and no answer offers both", std::nullopt, StubAnswer::http(500), 2, 2, false},
        {"both enabled", std::nullopt, pagesAnswer(1, 1), 2, 2, true},
        {"first start shows both until the answer", std::nullopt, pagesAnswer(1, 0), 2, 1, true},
        {"discover only still shows the hot page", std::nullopt, pagesAnswer(0, 1), 2, 1, true},
        {"a cache stays in force when the request fails", std::pair{true, false},
         StubAnswer::code("500"), 1, 1, false},
        {"a fresh answer replaces the cache", std::pair{true, false}, pagesAnswer(1, 1), 1, 2,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a cache file, or with only the one written just below.
        fnd::file::removeAll(cachePath());
        if (c.cached) {
            GRHomePageRequestObject cached;
            cached.setIsShowHotPage(c.cached->first);
            cached.setIsShowFoundPage(c.cached->second);
            ASSERT_TRUE(fnd::plist::archive(cached.encode(), cachePath()));
        }
        stub_->answer(kPageShowPath, c.answer);
        // The held request lets the page count be read before any answer arrives.
        stub_->hold(kPageShowPath);
        open();
        ASSERT_TRUE(
            fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kPageShowPath) == 1; }, 10));
        EXPECT_EQ(pages(), c.pagesBefore);
        stub_->release(kPageShowPath);
        settle();
        ui::render(*window_);
        EXPECT_EQ(pages(), c.pagesAfter);
        EXPECT_EQ(showsSwitches(), c.pagesAfter == 2);
        auto title = std::dynamic_pointer_cast<ui::Label>(
            root_->topBarView()->viewWithTag(GRHotFoundController::TitleLabel));
        EXPECT_EQ(title->text(), "约拍");
        // Page 0 is always the hot page.
        auto hot = root_->coverTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(hot);
        EXPECT_TRUE(hot->viewWithTag(GRHotFoundController::HotPage));
        ASSERT_TRUE(root_->hotViewCtl());
        EXPECT_EQ(root_->hotViewCtl()->data()->controller().lock(), root_);
        // A cache file must exist after the answer when the answer wrote one or when one was
        // written before opening.
        EXPECT_EQ(fnd::plist::unarchive(cachePath()).has_value(), c.archived || c.cached);
    }
}

TEST_F(HomeRootTest, EscapeClosesTheOpenMenuAndOnlyThat) {
    open();
    settle();
    // The rows the answers built ask for their pictures, which are read in the background.
    ui::render(*window_);
    settle();
    // Each call toggles the menu: it opens it when hidden and hides it when shown.
    root_->show_qrscan_choose();
    auto menu = root_->popupView();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->isHidden());
    // performEscape reports true because the open menu took the escape.
    EXPECT_TRUE(ui::performEscape());
    EXPECT_TRUE(menu->isHidden());
    // Closed, the menu takes no escape: it stays closed and nothing else opens it.
    ui::performEscape();
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(HomeRootTest, TheMenuOpensScanOrSearchAndScanNeedsASignedInUser) {
    open();
    settle();
    // The rows the answers built ask for their pictures, which are read in the background.
    ui::render(*window_);
    settle();
    root_->show_qrscan_choose();
    auto menu = root_->popupView();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isHidden());
    // A tap outside the entries closes it; the scan button opens it again.
    ASSERT_TRUE(ui::testing::tap(*menu, {40, 400}));
    EXPECT_TRUE(menu->isHidden());
    root_->show_qrscan_choose();
    EXPECT_FALSE(menu->isHidden());
    root_->show_qrscan_choose();
    EXPECT_TRUE(menu->isHidden());

    // The menu has three subviews. Scan is the first and search the third; the middle one is not
    // tapped here.
    ASSERT_EQ(menu->subviews().size(), 3u);
    auto scan = menu->subviews()[0];
    auto search = menu->subviews()[2];
    root_->show_qrscan_choose();
    ASSERT_TRUE(ui::testing::tap(*search));
    EXPECT_TRUE(menu->isHidden());
    root_->show_qrscan_choose();
    ASSERT_TRUE(ui::testing::tap(*scan));
    // Signed out, the scan entry records "messages" in place of opening a scanner.
    EXPECT_EQ(router_->calls, (std::vector<std::string>{"search", "messages"}));
    EXPECT_FALSE(root_->presentedViewController()) << "signed out: no scanner";

    signIn("1001");
    root_->show_qrscan_choose();
    ASSERT_TRUE(ui::testing::tap(*scan));
    auto scanner =
        std::dynamic_pointer_cast<qrcode_ios_seven_scane>(root_->presentedViewController());
    ASSERT_TRUE(scanner);
    // Without a camera the scanner warns and stays until its back button.
    for (int i = 0; i < 4; ++i)
        ui::testing::advance(1);
    EXPECT_EQ(root_->presentedViewController(), scanner);
    for (const auto& alert : ui::AlertView::visibleAlertViews())
        alert->dismissWithClickedButtonIndex_animated(0, false);
    scanner->backAction();
    ui::testing::advance(1);
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(HomeRootTest, CityButtonAndBottomBar) {
    open();
    settle();
    auto city = root_->topBarView()->viewWithTag(GRHotFoundController::CityButton);
    ASSERT_TRUE(city);
    // (2 * 28 + 30) / 2 = 43 points.
    EXPECT_FLOAT_EQ(city->frame().width(), (2 * 28 + 30) / 2.f);
    ASSERT_TRUE(ui::testing::tap(*city));
    // select_city sets the label's text; the next city tap sends the new name, as the calls below
    // check.
    root_->select_city("上海市区");
    std::shared_ptr<ui::Label> label;
    root_->getCityLabel(&label, nullptr);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "上海市区");
    EXPECT_FLOAT_EQ(label->frame().width(), 56);
    ASSERT_TRUE(ui::testing::tap(*city));

    // Mine, Messages and List each record a call. Home records nothing and ends as the selected
    // button.
    for (int button : {qiv_bottom_bar::Mine, qiv_bottom_bar::Messages, qiv_bottom_bar::List,
                       qiv_bottom_bar::Home})
        ASSERT_TRUE(ui::testing::tap(*root_->bottomBarView()->buttonAtIndex(button)));
    EXPECT_TRUE(root_->bottomBarView()->buttonAtIndex(qiv_bottom_bar::Home)->isSelected());
    EXPECT_EQ(router_->calls,
              (std::vector<std::string>{"city 广州", "city 上海市区", "mine", "messages", "list"}));
}

TEST_F(HomeRootTest, ScannedAddressesAreLookedUpAndTheirAnswersOpened) {
    HttpServer scan;
    const nlohmann::json found = {
        {"result_data",
         {{"code", "1"}, {"url", "https://m.example/u"}, {"wifi_url", "https://m.example/w"}}}};
    // The /ok body gives code as text "1" and /number gives it as the number 1; both must open the
    // same way.
    scan.route("GET", "/ok", Reply::json(found.dump()));
    scan.route("GET", "/number",
               Reply::json(R"({"result_data":{"code":1,"url":"https://m.example/n"}})"));
    scan.route("GET", "/other", Reply::json(R"({"result_data":{"code":"0"}})"));
    scan.route("GET", "/text", Reply::text("not json"));
    scan.route("GET", "/array", Reply::json(R"({"result_data":[1]})"));
    scan.route("GET", "/missing", Reply::text("gone", 404));
    scan.route("GET", "/to-ok", Reply::redirect(scan.url("/ok")));
    scan.route("GET", "/to-ftp", Reply::redirect("ftp://127.0.0.1/ok"));
    struct Case {
        const char* name;
        std::string scanned;
        net::NetworkState network;
        // The remaining fields are as follows. links are the addresses opened in the app's web
        // view. outside are the addresses passed to the application to open. lookups counts
        // requests to the scan server: 2 when a redirect to the web is followed, 1 when the
        // redirect goes to another scheme, and 0 when the scanned text is not a web address.
        bool ownDomain;  // the scan server listed as the service's web host
        std::vector<std::string> links;
        std::vector<std::string> outside;
        std::size_t lookups;
    };
    const std::vector<Case> cases = {
        {"code 1 on mobile",
         scan.url("/ok"),
         net::NetworkState::Mobile,
         false,
         {"https://m.example/u"},
         {},
         1},
        {"code 1 on Wi-Fi",
         scan.url("/ok"),
         net::NetworkState::WiFi,
         false,
         {"https://m.example/w"},
         {},
         1},
        {"code 1 as a number",
         scan.url("/number"),
         net::NetworkState::Mobile,
         false,
         {"https://m.example/n"},
         {},
         1},
        {"a redirect to the web is followed",
         scan.url("/to-ok"),
         net::NetworkState::Mobile,
         false,
         {"https://m.example/u"},
         {},
         2},
        {"another code opens the address outside",
         scan.url("/other"),
         net::NetworkState::Mobile,
         false,
         {},
         {scan.url("/other")},
         1},
        {"another code on the own domain opens nothing",
         scan.url("/other"),
         net::NetworkState::Mobile,
         true,
         {},
         {},
         1},
        {"not found", scan.url("/missing"), net::NetworkState::Mobile, false, {}, {}, 1},
        {"not JSON", scan.url("/text"), net::NetworkState::Mobile, false, {}, {}, 1},
        {"result_data not an object",
         scan.url("/array"),
         net::NetworkState::Mobile,
         false,
         {},
         {},
         1},
        {"a redirect to another scheme",
         scan.url("/to-ftp"),
         net::NetworkState::Mobile,
         false,
         {},
         {},
         1},
        {"not a web address",
         "zorvan://goto?pid=1220001",
         net::NetworkState::Mobile,
         false,
         {},
         {},
         0},
        {"ftp", "ftp://127.0.0.1/ok", net::NetworkState::Mobile, false, {}, {}, 0},
    };
    open();
    settle();
    // The original settings are kept; each case starts from a copy and they are restored after the
    // loop.
    const nlohmann::json settings = fnd::Bundle::main().settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Reachability::setOverride(c.network);
        nlohmann::json changed = settings;
        // Making the scan server the web host exercises the case where another code opens nothing.
        if (c.ownDomain) changed["hosts"]["web"]["normal"] = scan.baseUrl();
        fnd::Bundle::main().overrideSettings(changed);
        router_->links.clear();
        // The number of addresses opened so far is saved, so only this case's new ones are
        // compared.
        const auto opened = ui::Application::shared().openedURLs().size();
        scan.clearRequests();
        // The subview count before the lookup must be back once it ends.
        const auto subviews = root_->view()->subviews().size();
        root_->qrcode_back_with_result(c.scanned);
        settle();
        EXPECT_EQ(router_->links, c.links);
        const auto& all = ui::Application::shared().openedURLs();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(opened), all.end()),
                  c.outside);
        // Nothing reaches a browser here: the user is told which address was not opened.
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), c.outside.size());
        for (std::size_t i = 0; i < alerts.size(); ++i) {
            EXPECT_EQ(alerts[i]->message(), scan_web_address::kNotOpenedNotice + c.outside[i]);
            alerts[i]->dismissWithClickedButtonIndex_animated(0, false);
        }
        EXPECT_EQ(scan.requestCount(), c.lookups);
        EXPECT_EQ(root_->view()->subviews().size(), subviews) << "the overlay went";
    }
    fnd::Bundle::main().overrideSettings(settings);
}

TEST_F(HomeRootTest, CardCodesAndTheNumberEntryOpenTheirPages) {
    open();
    settle();
    struct Case {
        net::NetworkState network;
        std::vector<std::string> links;
    };
    for (const auto& c : std::vector<Case>{{net::NetworkState::Mobile, {"zorvan://a"}},
                                           {net::NetworkState::WiFi, {"zorvan://w"}},
                                           {net::NetworkState::None, {}}}) {
        net::Reachability::setOverride(c.network);
        router_->links.clear();
        // On mobile the first address opens, on Wi-Fi the second, and with no network neither.
        root_->qrcode_back_with_load_url_with_wifi("zorvan://a", "zorvan://w");
        EXPECT_EQ(router_->links, c.links);
    }
    net::Reachability::setOverride(net::NetworkState::Mobile);
    router_->links.clear();
    // This opens the web base address with the fixed "?from_app=1#mine/checkins" suffix.
    root_->qrcode_back_with_data();
    EXPECT_EQ(router_->links, std::vector<std::string>{base_model_nav_ctl::web_base_url() +
                                                       "?from_app=1#mine/checkins"});
}

TEST_F(HomeRootTest, SwitchButtonsAndSwipesShowTheirPage) {
    stub_->answer(kPageShowPath, StubAnswer::code("200", {{"hot_page", 1}, {"find_page", 1}}));
    open();
    settle();
    ui::render(*window_);
    auto bar = root_->topBarView();
    auto hot =
        std::dynamic_pointer_cast<ui::Button>(bar->viewWithTag(GRHotFoundController::HotSwitch));
    auto found =
        std::dynamic_pointer_cast<ui::Button>(bar->viewWithTag(GRHotFoundController::FoundSwitch));
    ASSERT_TRUE(hot && found);
    const auto pictures = [&](const char* hotName, const char* foundName) {
        return hot->imageForState(ui::ControlState::Normal) == gfx::Image::named(hotName) &&
               found->imageForState(ui::ControlState::Normal) == gfx::Image::named(foundName);
    };
    EXPECT_TRUE(pictures("hotSelect.png", "foundNoSelect.png"));
    ASSERT_TRUE(ui::testing::tap(*found));
    for (int i = 0; i < 3; ++i)
        ui::testing::advance(1);
    EXPECT_TRUE(pictures("hotNoSelect.png", "foundSelect.png"));
    auto pager = root_->coverTableView();
    // Showing the discover page scrolls the cover table 320 points down; showing the hot page
    // returns it to 0.
    EXPECT_FLOAT_EQ(pager->contentOffset().y, 320);
    ASSERT_TRUE(ui::testing::tap(*hot));
    for (int i = 0; i < 3; ++i)
        ui::testing::advance(1);
    EXPECT_FLOAT_EQ(pager->contentOffset().y, 0);
    EXPECT_TRUE(pictures("hotSelect.png", "foundNoSelect.png"));

    // A swipe that ends on the discover page selects its button.
    pager->setContentOffset({0, 320});
    // This calls the scroll delegate directly, as if a swipe had come to rest at 320.
    root_->scrollViewDidEndDecelerating(*pager);
    EXPECT_TRUE(pictures("hotNoSelect.png", "foundSelect.png"));

    // A city change asks for the configuration again.
    const auto asked = stub_->count(kPageShowPath);
    // Posting the city-changed notification must send exactly one more configuration request.
    fnd::NotificationCenter::defaultCenter().post(GRHotFoundController::kCityChangedNotification);
    settle();
    EXPECT_EQ(stub_->count(kPageShowPath), asked + 1);
}

TEST_F(HomeRootTest, HomeRootLooksRight) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    stub_->answer(kPageShowPath, StubAnswer::code("200", {{"hot_page", 1}, {"find_page", 1}}));
    // The hot page filled with the demo's people and their head pictures, as a user sees it.
    stub_->answer("/mobile_app/event/get_hot_data.php",
                  StubAnswer::fixture("hot_lists_three.json"));
    stub_->answer("/mobile_app/event/get_hot_ad.php", StubAnswer::fixture("hot_ads_two.json"));
    fnd::file::createDirectories(local_picture::web_folder());
    // Each fixture person's picture is cropped to 275 by 367 and written where local_picture maps
    // that person's picture address. The hot cards then draw without fetching.
    for (const auto& person : fixturePeople()) {
        auto file = local_picture::path(local_picture::web_folder(),
                                        "https://img.zorvan.example/p/" + person.id + ".jpg");
        ASSERT_TRUE(file);
        ASSERT_TRUE(fixturePictureCropped("person-" + person.id + ".jpg", {275, 367})
                        ->writeJPEG(*file, 0.9f));
    }
    open();
    settle();
    // The rows the answers built ask for their pictures, which are read in the background.
    ui::render(*window_);
    settle();
    root_->show_qrscan_choose();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("home_root.png")));

    // The tab bar lies over the hot cards at 97 % opacity on its near-white picture: in its
    // band above the icons, the darkest card beneath may darken it by 3 % and no more.
    std::function<std::shared_ptr<qiv_bottom_bar>(const ui::View&)> findBar =
        [&](const ui::View& view) -> std::shared_ptr<qiv_bottom_bar> {
        for (const auto& sub : view.subviews()) {
            if (auto bar = std::dynamic_pointer_cast<qiv_bottom_bar>(sub)) return bar;
            if (auto bar = findBar(*sub)) return bar;
        }
        return nullptr;
    };
    auto bar = findBar(*window_);
    ASSERT_TRUE(bar);
    const gfx::Rect box = bar->convertRect_toView(bar->bounds(), nullptr);
    // s is pixels per point. With s 2 and a bar top at 519, the band covers pixel rows 1041 to
    // 1047, from 1.5 to 5 points below the top.
    const float s = float(picture->pixelWidth()) / window_->bounds().width();
    int darkest = 255;
    for (int y = int((box.minY() + 1.5f) * s); y < int((box.minY() + 5) * s); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            darkest = std::min<int>(darkest, picture->pixel(x, y).g);
    EXPECT_GE(darkest, 243);
}

}  // namespace
}  // namespace zorvan::testing
