// The outdoor-event list screens against the loopback service: filters, pulls, picture
// arrivals, the bottom bar, taps and the three-person variant.
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/pango_text_measurer.h"
#include "net/http_client.h"
#include "sections/lists/qiv_list_3p_ctl.h"
#include "sections/lists/qiv_list_active_cell.h"
#include "sections/lists/qiv_list_ctl.h"
#include "sections/lists/qiv_list_nav.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/http_server.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// The tests script, hold, release and count the list requests by this path on the stub service, so
// a list request sent to any other path would not show up in eventCalls.
constexpr const char* kEventsPath = "/mobile_app/event/get_waipai_list.php";

// Stands in for the navigation and notes what it is asked.
class EventRouter : public fnd::Object, public nav_request_delegate {
  public:
    void open_web_from_set_with_url(const std::string& url) override { urls.push_back(url); }
    void login_view() override { calls.push_back("login"); }
    void show_qiv_web_view() override { calls.push_back("home"); }
    void show_list_view() override { calls.push_back("messages"); }
    void show_mine_web_view() override { calls.push_back("mine"); }
    void show_wai_web_view() override { calls.push_back("list"); }
    void close_view() override { calls.push_back("close"); }
    std::vector<std::string> urls;
    std::vector<std::string> calls;
};

class EventListTest : public ServiceTest {
  protected:
    // The iPhone5 profile at scale 2 gives the 320 by 568 point screen that the frame checks below
    // rely on, such as a table height of 568 - 104 - 49.
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
    }
    // The window and screen are released before settle, so requests they still have open finish
    // while the stub service is up. The base teardown runs only after that.
    void TearDown() override {
        window_.reset();
        list_.reset();
        settle();
        ServiceTest::TearDown();
    }
    // This waits up to 10 for every HTTP request to finish, then runs the queued main-loop work
    // until runOnce(0) finds nothing left. That way the answers handled after the last request are
    // applied too.
    static void settle() {
        fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; }, 10);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    // The typed pointer is returned, so tests can reach variant members, while list_ keeps the
    // base for the shared helpers. Only the three-person variant gets a nav delegate; its back
    // button and swipe report "close" through it.
    template <class Screen = qiv_list_ctl>
    std::shared_ptr<Screen> open(const std::optional<std::string>& keyword = std::nullopt) {
        auto screen = std::make_shared<Screen>();
        if constexpr (std::is_same_v<Screen, qiv_list_3p_ctl>) screen->setNav_delegate(router_);
        screen->init_with_id_keyword("", keyword);
        screen->setWeb_call_delegate(router_);
        screen->setChet_delegate(router_);
        screen->setLogin_delegate(router_);
        list_ = screen;
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(screen);
        window_->makeKeyAndVisible();
        // Waiting for the first answer before rendering means the rendered table already holds the
        // first page's rows.
        answered(1);
        ui::render(*window_);
        return screen;
    }
    // Waits until the screen has taken over that many answers of its model.
    void answered(int count) {
        ASSERT_TRUE(
            fnd::RunLoop::main().runUntil([&] { return list_->answersTaken() >= count; }, 10));
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    // This asks the data source directly, so it builds a fresh cell for the row whether or not the
    // row is on screen. The result is null when the cell is not an active-list cell.
    std::shared_ptr<qiv_list_active_cell> cellAt(int row) {
        return std::dynamic_pointer_cast<qiv_list_active_cell>(
            list_->tableView_cellForRowAtIndexPath(*list_->tableView(), {0, row}));
    }
    std::vector<ServiceCall> eventCalls() const { return stub_->calls(kEventsPath); }
    // Runs the redraw that picture arrivals scheduled.
    static void redraw() {
        fnd::RunLoop::main().drainTasks();
        ui::testing::advance(qiv_list_ctl::kRedrawDelay * 2);
    }
    // Puts the cover pictures of the shown rows on disk, as the picture client would.
    void storeCovers() {
        for (int i = 0; i < list_->listModel()->get_list_count(); ++i) {
            const auto url =
                fnd::json::text(*list_->listModel()->get_list_data_by_idx(i), "cover_image");
            auto name = url.substr(url.rfind('/') + 1);
            auto bytes = fnd::file::read(fnd::file::join(
                fnd::file::join(ZORVAN_SOURCE_DIR, "resources/demo/pictures"), name));
            ASSERT_TRUE(bytes) << name;
            fnd::file::createDirectories(local_picture::web_folder());
            fnd::file::writeAtomic(*local_picture::path(local_picture::web_folder(), url), *bytes);
        }
    }

    // A fixed measurer keeps text widths predictable for the frame checks; the look test swaps in
    // Pango for real glyphs.
    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    std::shared_ptr<EventRouter> router_ = fnd::make<EventRouter>();
    std::shared_ptr<qiv_list_ctl> list_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(EventListTest, OpensWithTheFirstPageUnderItsBars) {
    auto list = open();
    ASSERT_EQ(eventCalls().size(), 1u);
    // "0,10" is offset 0 with room for 10 rows, the first page window.
    EXPECT_EQ(eventCalls()[0].text("limit"), "0,10");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(list->topBar()->titleLabel()->text(), "外拍活动");
    EXPECT_FALSE(list->topBar()->leftButton()) << "a plain list has no back button";
    ASSERT_TRUE(list->bottomBar());
    EXPECT_TRUE(list->bottomBar()->buttonAtIndex(qiv_bottom_bar::List)->isSelected());
    // Status 20, bars 84 points, the bottom bar 49: the table fills what lies between.
    EXPECT_EQ(list->tableView()->frame(), gfx::Rect(0, 104, 320, 568 - 104 - 49));
    EXPECT_EQ(list->mid(), std::optional<std::string>("12001"));
}

TEST_F(EventListTest, AFilterChoiceAsksForItsFirstPageKeepingTheOldRowsUntilThen) {
    auto list = open();
    auto bar = list->choiceBar();
    ASSERT_TRUE(ui::testing::tap(*bar->button(qiv_list_choice_bar::Time)));
    EXPECT_FALSE(list->choiceUnit()->isHidden());
    EXPECT_EQ(list->choiceUnit()->choiceTable()->numberOfRowsInSection(0), 5);
    ASSERT_TRUE(ui::testing::tap(*bar->button(qiv_list_choice_bar::Time)));
    EXPECT_TRUE(list->choiceUnit()->isHidden()) << "a second tap closes the popup";

    ASSERT_TRUE(ui::testing::tap(*bar->button(qiv_list_choice_bar::Time)));
    // The hold goes on before the choice is tapped, so the filter's request stays waiting and the
    // in-between state can be checked.
    stub_->hold(kEventsPath);
    // Row 1 of the five time choices is titled "今天" and sends time_querys "today".
    auto today = list->choiceUnit()->choiceTable()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(today);
    ASSERT_TRUE(ui::testing::tap(*today));
    EXPECT_TRUE(list->choiceUnit()->isHidden());
    EXPECT_EQ(bar->titleLabel(qiv_list_choice_bar::Time)->text(), "今天");
    EXPECT_FALSE(bar->arrowView(qiv_list_choice_bar::Time)->isHighlighted());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kEventsPath) == 1; }, 10));
    EXPECT_EQ(eventCalls().back().text("time_querys"), "today");
    EXPECT_EQ(eventCalls().back().text("limit"), "0,10");
    // The table still shows the old rows; one the model no longer holds draws empty.
    EXPECT_EQ(list->listModel()->get_list_count(), 0);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
    auto stale = cellAt(3);
    ASSERT_TRUE(stale);
    for (const auto& label : {stale->titleLabel(), stale->personLabel(), stale->timeLabel(),
                              stale->moneyLabel(), stale->regisLabel()})
        EXPECT_EQ(label->text(), "");
    // Releasing delivers the held answer; it is the second one the screen takes, hence
    // answered(2).
    stub_->release(kEventsPath);
    answered(2);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
}

TEST_F(EventListTest, PullsPageUntilAShortPageAndNeverOverlap) {
    auto list = open();
    ASSERT_EQ(eventCalls().size(), 1u);

    // Pull-up: the next window gives the last seven rows.
    list->scrollToPageDown();
    EXPECT_TRUE(list->isLoadingData());
    answered(2);
    ASSERT_EQ(eventCalls().size(), 2u);
    EXPECT_EQ(eventCalls()[1].text("limit"), "10,10");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 17);
    EXPECT_FALSE(list->isLoadingData());
    EXPECT_FALSE(list->listModel()->can_fetch());

    // After a short page a pull-up ends at once and sends nothing.
    list->scrollToPageDown();
    EXPECT_FALSE(list->isLoadingData());
    settle();
    EXPECT_FALSE(list->isLoading());
    EXPECT_EQ(eventCalls().size(), 2u);

    // A pull-down while a page request runs sends nothing more; its answer ends both.
    stub_->hold(kEventsPath);
    // Two pull-downs while the request is held still make only the third call. The held answer
    // ends the loading state for both.
    list->scrollToPageUp();
    list->scrollToPageUp();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kEventsPath) == 1; }, 10));
    EXPECT_EQ(eventCalls().size(), 3u);
    EXPECT_TRUE(list->isLoadingData());
    stub_->release(kEventsPath);
    answered(3);
    EXPECT_FALSE(list->isLoadingData());
    // A pull-down restarts at "0,10" and replaces the rows, so the table goes from 17 rows back to
    // 10.
    EXPECT_EQ(eventCalls().back().text("limit"), "0,10");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);

    // A failed page keeps the rows and ends the load.
    stub_->answer(kEventsPath, StubAnswer::http(500));
    list->scrollToPageDown();
    answered(4);
    EXPECT_FALSE(list->isLoadingData());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
}

TEST_F(EventListTest, ABurstOfPictureArrivalsCostsOneReload) {
    auto list = open();
    const int before = list->tableReloads();
    // Twenty-five arrivals are posted from a non-main thread; the reload count may only change
    // once the main queue runs.
    std::thread worker([] {
        for (int i = 0; i < 25; ++i)
            fnd::NotificationCenter::defaultCenter().postValue(
                net_word_img_down_load::kPictureWrittenNotification,
                "http://127.0.0.1/p" + std::to_string(i) + ".jpg");
    });
    worker.join();
    EXPECT_EQ(list->tableReloads(), before) << "the redraw runs on the main queue";
    redraw();
    EXPECT_EQ(list->tableReloads(), before + 1);

    // Arrivals after a redraw are not lost: they make the next pass.
    for (int i = 0; i < 3; ++i)
        fnd::NotificationCenter::defaultCenter().postValue(
            net_word_img_down_load::kPictureWrittenNotification, "http://127.0.0.1/q.jpg");
    redraw();
    EXPECT_EQ(list->tableReloads(), before + 2);
    // A redraw with no arrivals pending since the last one adds no reload.
    redraw();
    EXPECT_EQ(list->tableReloads(), before + 2);
}

TEST_F(EventListTest, AMissingCoverIsAskedForOnceUntilTheScreenLeaves) {
    HttpServer covers;
    // The cover server answers 404, so the cover stays missing on disk while the list row points
    // at it.
    covers.route("GET", "/c.jpg", Reply::text("missing", 404));
    const std::string cover = covers.url("/c.jpg");
    stub_->answer(kEventsPath,
                  StubAnswer::code(
                      "200", {{"mid", "1"}, {"list", {{{"title", "a"}, {"cover_image", cover}}}}}));
    auto list = open();
    // The first build of the row asks the cover server once.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return covers.requestCount() == 1; }, 10));
    settle();

    // Built again while still missing: no picture and no second request.
    list->tableView()->reloadData();
    EXPECT_EQ(cellAt(0)->headerImageView()->image(), nullptr);
    settle();
    EXPECT_EQ(covers.requestCount(), 1u);

    // Leaving clears the download queue, so the next showing asks again.
    list->viewDidDisappear(false);
    auto again = cellAt(0);
    ASSERT_TRUE(again->headerImageView()->image()) << "the default picture";
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return covers.requestCount() == 2; }, 10));
    settle();

    // Once the file is there the row shows it.
    fnd::file::createDirectories(local_picture::web_folder());
    // A 4 by 3 blue picture is written where the cover's address maps. The next cell built reads
    // it, draws it at 100 by 100, and keeps its centre blue with little red.
    auto picture = gfx::Image::filled(4, 3, gfx::Color::blueColor());
    ASSERT_TRUE(picture->writePNG(*local_picture::path(local_picture::web_folder(), cover)));
    auto shown = cellAt(0)->headerImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), gfx::Size(100, 100)) << "drawn at the cover's size";
    const auto centre = shown->pixel(shown->pixelWidth() / 2, shown->pixelHeight() / 2);
    EXPECT_GT(centre.b, 200);
    EXPECT_LT(centre.r, 50);
}

TEST_F(EventListTest, TheBottomBarAsksSignInForMessagesAndMineWhileSignedOut) {
    struct Case {
        const char* name;
        bool signedIn;
        int button;
        std::vector<std::string> calls;
    };
    // signIn is never undone inside the loop, so every signed-in case must come after all the
    // signed-out ones.
    const std::vector<Case> cases = {
        {"messages signed out", false, qiv_bottom_bar::Messages, {"login"}},
        {"mine signed out", false, qiv_bottom_bar::Mine, {"login"}},
        {"home signed out", false, qiv_bottom_bar::Home, {"home"}},
        {"own section", false, qiv_bottom_bar::List, {}},
        {"messages signed in", true, qiv_bottom_bar::Messages, {"messages"}},
        {"mine signed in", true, qiv_bottom_bar::Mine, {"mine"}},
        {"own section signed in", true, qiv_bottom_bar::List, {}},
    };
    auto list = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) signIn("1001");
        router_->calls.clear();
        ASSERT_TRUE(ui::testing::tap(*list->bottomBar()->buttonAtIndex(c.button)));
        EXPECT_EQ(router_->calls, c.calls);
        // After a detour to sign-in, the list's own button must still be the selected one.
        if (c.calls == std::vector<std::string>{"login"}) {
            EXPECT_TRUE(list->bottomBar()->buttonAtIndex(qiv_bottom_bar::List)->isSelected());
        }
    }
}

TEST_F(EventListTest, ATappedEventOpensItsAddressAndSetsTheDmid) {
    // Row 0 has an address and a text dmid. Row 1 has no address and a numeric dmid, which must
    // read back as the text "22". Row 2 has no dmid, so the earlier "22" must stay.
    stub_->answer(
        kEventsPath,
        StubAnswer::code("200", {{"mid", "1"},
                                 {"list",
                                  {{{"title", "a"}, {"url", "zorvan://e/1"}, {"LIST_DM_ID", "D1"}},
                                   {{"title", "no address"}, {"LIST_DM_ID", 22}},
                                   {{"title", "no dmid"}, {"url", "https://m.example/3"}}}}}));
    auto list = open();
    struct Step {
        int row;
        std::vector<std::string> urls;
        const char* dmid;
    };
    const std::vector<Step> steps = {
        {0, {"zorvan://e/1"}, "D1"}, {1, {}, "22"}, {2, {"https://m.example/3"}, "22"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        router_->urls.clear();
        auto cell = list->tableView()->cellForRowAtIndexPath({0, s.row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::tap(*cell));
        EXPECT_EQ(router_->urls, s.urls);
        EXPECT_EQ(list->dmid(), std::optional<std::string>(s.dmid));
        // A tapped row does not stay selected.
        EXPECT_FALSE(cell->isSelected());
    }
}

TEST_F(EventListTest, TheThreePersonListClosesByItsBackButtonAndASwipe) {
    auto list = open<qiv_list_3p_ctl>("三人");
    EXPECT_EQ(list->topBar()->titleLabel()->text(), "三人小外拍");
    EXPECT_FALSE(list->bottomBar());
    EXPECT_EQ(eventCalls().back().text("keyword_querys"), "三人");
    // Without a bottom bar, the table runs from the 104-point bars to the screen bottom: 568 - 104
    // = 464.
    EXPECT_FLOAT_EQ(list->tableView()->frame().height(), 568 - 104);
    ASSERT_TRUE(list->topBar()->leftButton());
    ASSERT_TRUE(ui::testing::tap(*list->topBar()->leftButton()));
    EXPECT_EQ(router_->calls, std::vector<std::string>{"close"});
    ASSERT_TRUE(ui::testing::swipe(*list->view(), ui::SwipeDirection::Right));
    EXPECT_EQ(router_->calls, (std::vector<std::string>{"close", "close"}));

    // The plain list ignores a swipe.
    router_->calls.clear();
    // open replaces list_ and window_, so the three-person screen is released before the plain one
    // is checked.
    auto plain = open();
    ASSERT_TRUE(ui::testing::swipe(*plain->view(), ui::SwipeDirection::Right));
    EXPECT_TRUE(router_->calls.empty());
}

TEST_F(EventListTest, TheListNavigationGoesBackToItsFirstScreenAndHidesWhenClosedThere) {
    // The screen is built by hand and placed inside the list navigation instead of directly in the
    // window.
    auto list = std::make_shared<qiv_list_ctl>();
    list->init_with_id_keyword("", std::nullopt);
    list_ = list;
    auto nav = base_model_nav_ctl::createWithRoot<qiv_list_nav>(list);
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    answered(1);
    // Two pushes make three controllers. One close_view pops back to two, as checked below.
    for (int i = 0; i < 2; ++i)
        nav->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
    nav->close_view();
    ui::testing::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Asked for the list section while it shows: back to the list.
    nav->show_wai_web_view();
    ui::testing::advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_FALSE(nav->view()->isHidden());
    // At the first screen, close_view hides the navigation view and leaves the stack of one as it
    // is.
    nav->close_view();
    EXPECT_TRUE(nav->view()->isHidden());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(EventListTest, EventListsLookRight) {
    // Real glyph measuring for the saved pictures, in place of the fixed widths used by the other
    // tests.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    struct Case {
        const char* file;
        bool threePeople;
        bool filterOpen;
    };
    for (const auto& c : std::vector<Case>{{"event_list.png", false, false},
                                           {"event_filter.png", false, true},
                                           {"event_list_3p.png", true, false}}) {
        SCOPED_TRACE(c.file);
        // The model's cache folder is cleared for each case, so each screen starts from the stub's
        // answer and not from rows an earlier case left behind.
        fnd::file::removeAll(qiv_list_ctl_model::cacheFolder());
        // The demo service's events: badges of every kind, finished events, long titles.
        auto demo = fnd::file::read(
            fnd::file::join(ZORVAN_SOURCE_DIR, "resources/demo/service/get_waipai_list.json"));
        ASSERT_TRUE(demo);
        stub_->answer(kEventsPath,
                      StubAnswer::raw(fnd::str::replace(*demo, "${base}", "http://127.0.0.1:9")));
        // The static cast gives both branches of the conditional the same base pointer type.
        auto list = c.threePeople ? std::static_pointer_cast<qiv_list_ctl>(open<qiv_list_3p_ctl>())
                                  : open();
        storeCovers();
        // The reload redraws the rows now that the cover files are on disk.
        list->tableView()->reloadData();
        if (c.filterOpen) {
            ASSERT_TRUE(ui::testing::tap(*list->choiceBar()->button(qiv_list_choice_bar::Money)));
        }
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(c.file)));
    }
}

}  // namespace
}  // namespace zorvan::testing
