/*
 * Exercises my_web_view_controller end to end: it loads pages from the fixture's stub server into
 * the web view, calls bridge commands from page script, then checks what the RecordingNavigation
 * delegate heard, what the page got back and what lies on screen. WebScreenTest::open builds the
 * screen, wires one recorder as all four delegates and blocks until the link has finished loading.
 * Every other helper needs open to have run first, since it reaches the web view through screen_.
 * call sends a command through DroskTamberlo.callHandler, whose callback pushes each reply into
 * window.__answers, and answers reads that array back as JSON. callKept also waits for the
 * screen's pending list to gain a new tail, which catches commands that stay alive after their
 * call.
 */
#include "sections/web/my_web_view_controller.h"

#include <gtest/gtest.h>

#include <atomic>

#include "base/QVStatisticsObjectBase.h"
#include "device/location_stand_in.h"
#include "fnd/user_defaults.h"
#include "kit/GRTableViewHandler.h"
#include "kit/share/ShareClassQQSpace.h"
#include "kit/share/ShareCredential.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "kit/web_obj_temp.h"
#include "net/reachability.h"
#include "sdk/qq_api_interface.h"
#include "sdk/qq_sign_in.h"
#include "sdk/stand_ins.h"
#include "sections/web/my_web_view_top_bar.h"
#include "sections/web/web_call_phone_ctl.h"
#include "sections/web/web_call_upload_img_ctl.h"
#include "sections/web/web_command_table.h"
#include "sections/web/web_get_show_big_image_ctl.h"
#include "sections/web/web_upload_toast.h"
#include "support/screens.h"
#include "ui/application.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

class WebScreenTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        // When the base SetUp skipped the test, gtest does not run its body, so the route and
        // overrides are left out.
        if (IsSkipped()) return;
        // Forcing WiFi is what makes info.netstatus answer type wifi in the dispatch test.
        net::Reachability::setOverride(net::NetworkState::WiFi);
        // One recorder stands behind every delegate, so tests clear its heard list before each
        // case and compare only that case's effects.
        nav_ = std::make_shared<RecordingNavigation>();
        // event.html gives a second page with its own title. The top-bar test uses it to tell page
        // loads apart, and the bar, toast and share-panel renders draw over it.
        stub_->server().route("GET", "/web/event.html",
                              page("<html><head><meta charset='utf-8'><title>杭州西湖外拍</title>"
                                   "<script src='/js/drosk_tamberlo.js'></script></head>"
                                   "<body style='font-family:sans-serif;margin:16px'>"
                                   "<h2 style='color:#c0392b'>杭州西湖 · 人像外拍</h2>"
                                   "<p>3月16日 周六 9:00 · 名额 12 人 · ¥299/人</p>"
                                   "<p>带队摄影师 阿杰 · 模特 林小雨</p></body></html>"));
    }
    void TearDown() override {
        // Reverse of SetUp: the screen goes before the location, SDK and reachability overrides
        // are reset, and the base class tears down last.
        screen_.reset();
        device::LocationStandIn::reset();
        sdk::reset();
        net::Reachability::clearOverride();
        WebPageTest::TearDown();
    }

    // The screen on the window, loading the link, as the link router opens it.
    void open(const std::string& link, bool title = false) {
        // A fresh controller for each call; any earlier one is released when screen_ is
        // reassigned.
        screen_ = std::make_shared<my_web_view_controller>();
        // The init URL is the app endpoint, not the link, which is loaded separately below;
        // passing true for title is what the top-bar test relies on to get a top bar.
        screen_->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), title);
        screen_->setDelegate(nav_);
        screen_->setChet_delegate(nav_);
        screen_->setWeb_delegate(nav_);
        screen_->setLogin_delegate(nav_);
        // A fixed 320 by 480 frame gives the layout checks and the rendered width (320 times the
        // screen scale) a known base.
        screen_->view()->setFrame({0, 0, 320, 480});
        screen_->web_view_load_url(link);
        window_->setRootViewController(screen_);
        // Done only when the web view's current request is the asked link and it has stopped
        // loading, so an earlier page still loading does not count.
        ASSERT_TRUE(waitFor([&] {
            auto web = screen_->web()->web_view();
            return web->request().url == link && !web->isLoading();
        }));
    }
    std::string js(const std::string& script) {
        // Runs script in the page and returns its result as text; tests read all page state
        // through this.
        return screen_->web()->web_view()->evaluate(script).text;
    }
    // Calls the command from the page and waits for what the test names.
    void call(const std::string& name, const nlohmann::json& data) {
        // The reply array is reset before each call, so answers sees only replies to this command.
        // The name and data are JSON-encoded so any string or null reaches the script as a
        // literal.
        js("window.__answers = []; DroskTamberlo.callHandler(" +
           fnd::json::dump(nlohmann::json(name)) + ", " + fnd::json::dump(data) +
           ", function (a) { window.__answers.push(a); });");
    }
    nlohmann::json answers() {
        // If the page has no array yet or the text does not parse, the result is null rather than
        // a failure.
        return fnd::json::parse(js("JSON.stringify(window.__answers || [])")).value_or(nullptr);
    }
    // Pumps the main run loop twenty times with a 0.01 timeout each. Asynchronous handlers get a
    // chance to act when a test expects nothing to happen and so has no condition to wait on.
    void settle() {
        for (int i = 0; i < 20; ++i)
            fnd::RunLoop::main().runOnce(0.01);
    }
    // Calls a kept command from the page and waits until the screen holds it.
    template <class Command>
    std::shared_ptr<Command> callKept(const std::string& name, const nlohmann::json& data) {
        // Remembers the current tail as a weak pointer so the wait can tell a newly kept command
        // from one already there; with an empty list it holds nothing and lock() gives null.
        std::weak_ptr<web_obj_temp> before =
            screen_->pending().empty() ? nullptr : screen_->pending().back();
        call(name, data);
        std::shared_ptr<Command> made;
        waitFor(
            [&] {
                // No change yet while the list is empty or its tail is still the remembered one;
                // if the remembered command was dropped, lock() is null and any tail counts as
                // new.
                if (screen_->pending().empty() || screen_->pending().back() == before.lock())
                    return false;
                // A tail of another type still ends the wait but yields null, which the callers'
                // ASSERT_TRUE then reports.
                made = std::dynamic_pointer_cast<Command>(screen_->pending().back());
                return true;
            },
            5);
        // Also null when nothing was kept within five seconds, because waitFor's result is not
        // checked here.
        return made;
    }

    std::shared_ptr<RecordingNavigation> nav_;
    std::shared_ptr<my_web_view_controller> screen_;
};

// Walks each bridge command once on the same page. Commands with an answer wait for a reply, the
// rest only let the run loop turn, and then the heard list must match exactly, so an unexpected
// navigation also fails.
TEST_F(WebScreenTest, EachCommandIsDispatchedByItsKindWithItsReplyOrNavigation) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        std::string name;
        nlohmann::json data;
        nlohmann::json answer;  // null: none expected
        std::vector<std::string> heard;
    };
    const std::string p = "drosk.kitrel.";
    // Page names are matched as given: hot goes home, act to the list and mine to mine, while Hot
    // with a capital letter leads nowhere. openlink without a url and alipay are also expected to
    // cause no navigation and no reply.
    std::vector<Case> cases = {
        {p + "info.login",
         nlohmann::json::object(),
         {{"droskid", "0"}, {"locationid", "101029001"}},
         {}},
        {p + "info.netstatus", nlohmann::json::object(), {{"type", "wifi"}}, {}},
        {p + "function.switchtopage", {{"page", "hot"}}, nullptr, {"home"}},
        {p + "function.switchtopage", {{"page", "Hot"}}, nullptr, {}},
        {p + "function.switchtopage", {{"page", "act"}}, nullptr, {"list"}},
        {p + "function.switchtopage", {{"page", "mine"}}, nullptr, {"mine"}},
        {p + "function.openchatlist", nullptr, nullptr, {"messages"}},
        // Signed out, a chat asks for the sign-in first.
        {p + "function.chat",
         {{"receiverid", 20001}, {"receivername", "林晓雨"}},
         nullptr,
         {"sign-in"}},
        {p + "function.openlink",
         {{"url", "https://web.zorvan.example/e/7"}},
         nullptr,
         {"link https://web.zorvan.example/e/7"}},
        {p + "function.openlink", nlohmann::json::object(), nullptr, {}},
        {p + "function.openloginpage", nlohmann::json::object(), nullptr, {"sign-in"}},
        {p + "function.back", nullptr, nullptr, {"close"}},
        {p + "function.alipay", {{"order", "1"}}, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.data.dump());
        nav_->heard.clear();
        call(c.name, c.data);
        // An answering command must reply within five seconds; silent cases only settle and check
        // the heard list, not the reply array.
        if (!c.answer.is_null())
            ASSERT_TRUE(waitFor([&] { return !answers().empty(); }, 5));
        else
            settle();
        EXPECT_EQ(nav_->heard, c.heard);
        if (!c.answer.is_null()) {
            // Exactly one reply equal to the expected object, so a duplicate answer fails.
            EXPECT_EQ(answers(), nlohmann::json::array({c.answer}));
        }
    }
}

// showbottombar must shrink the page to end at the bar's top edge, a repeated show must not shrink
// it again, and show as the text 0 must hide the bar and restore the full height.
TEST_F(WebScreenTest, TheBottomBarFollowsThePageAndRendersAtTheScreensScale) {
    open(serviceUrl("/web/event.html"));
    EXPECT_TRUE(screen_->bottom_bar()->isHidden());
    // Height before the bar appears, compared at the end to prove that hiding gives back exactly
    // what showing took.
    const float fullHeight = screen_->web()->frame().height();
    // Without the bar the page reaches the view's bottom edge, 480 here.
    EXPECT_EQ(screen_->web()->frame().maxY(), screen_->view()->bounds().height());
    call("drosk.kitrel.function.showbottombar", {{"show", 1}});
    ASSERT_TRUE(waitFor([&] { return !screen_->bottom_bar()->isHidden(); }, 5));
    EXPECT_EQ(screen_->web()->frame().maxY(), screen_->bottom_bar()->frame().y())
        << "the page ends above the bar";
    // A second show while the bar is already visible must leave the frame alone; settle is used
    // because nothing should change.
    call("drosk.kitrel.function.showbottombar", {{"show", 1}});
    settle();
    EXPECT_EQ(screen_->web()->frame().maxY(), screen_->bottom_bar()->frame().y())
        << "shown twice, shortened once";
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // At scale 2 this is 640 pixels wide, rendered from the whole window.
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(320 * ui::Screen::main().scale()));
    EXPECT_TRUE(picture->writePNG(screenPath("web_page_bottom_bar.png")));
    // show is sent as text here and as the number 1 above, so both forms must be understood.
    call("drosk.kitrel.function.showbottombar", {{"show", "0"}});
    EXPECT_TRUE(waitFor([&] { return screen_->bottom_bar()->isHidden(); }, 5));
    EXPECT_EQ(screen_->web()->frame().height(), fullHeight);
}

// Back walks to the previous page while the web view has history and closes the screen through the
// delegate only when none is left; the right button is expected to close at once.
TEST_F(WebScreenTest, TheTopBarShowsThePageTitleAndItsBackWalksThePageHistoryFirst) {
    open(serviceUrl("/web/bridge.html"), true);
    ASSERT_TRUE(screen_->top_bar());
    EXPECT_EQ(screen_->top_bar()->titleLabel()->text(), "桥接测试页");
    // The page starts no higher than the bar's bottom edge, so the bar does not cover it.
    EXPECT_GE(screen_->web()->frame().y(), screen_->top_bar()->frame().maxY());
    // A second page in the same web view gives the history one step to walk back.
    screen_->web_view_load_url(serviceUrl("/web/event.html"));
    ASSERT_TRUE(
        waitFor([&] { return screen_->top_bar()->titleLabel()->text() == "杭州西湖外拍"; }));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("web_page.png")));

    // The first back returns to bridge.html, seen as the title changing back, and tells the
    // delegate nothing.
    screen_->qiv_top_bar_select_left();
    ASSERT_TRUE(waitFor([&] { return screen_->top_bar()->titleLabel()->text() == "桥接测试页"; }));
    EXPECT_TRUE(nav_->heard.empty());
    // With no history left, back closes the screen.
    screen_->qiv_top_bar_select_left();
    EXPECT_EQ(nav_->heard, std::vector<std::string>{"close"});
    nav_->heard.clear();
    // The right button is passed null and must also report close.
    screen_->qiv_top_bar_select_right(nullptr);
    EXPECT_EQ(nav_->heard, std::vector<std::string>{"close"});
}

// pending holds at most ten commands. Each new get command is appended, and the eleventh pushes
// out the oldest, which then has no owner left.
TEST_F(WebScreenTest, TheEleventhPendingCommandDropsTheFirst) {
    open(serviceUrl("/web/bridge.html"));
    // Weak so that holding it does not keep the first command alive; expired() then proves it was
    // dropped.
    std::weak_ptr<web_obj_temp> first;
    for (int i = 0; i < 11; ++i) {
        screen_->web_get_obj_temp_with_msg(
            {{{"page", "none"}},
             {{"web_class", "web_get_switch"}, {"web_msg", "drosk.kitrel.function.switchtopage"}}});
        if (i == 0) first = screen_->pending().front();
        // Sizes run 1 to 10 and then stay at 10 on the last pass (i = 10, min(11, 10) = 10).
        EXPECT_EQ(screen_->pending().size(), std::min(i + 1, 10));
    }
    EXPECT_TRUE(first.expired());
    // A call command answers inside execute and is not kept.
    screen_->web_call_obj_temp_with_msg(
        {nullptr, {{"web_class", "web_call_id"}, {"web_msg", "drosk.kitrel.info.login"}}});
    EXPECT_EQ(screen_->pending().size(), 10u);
    // A class nothing makes adds nothing.
    screen_->web_get_obj_temp_with_msg(
        {nullptr, {{"web_class", "web_get_nothing"}, {"web_msg", "drosk.kitrel.function.none"}}});
    EXPECT_EQ(screen_->pending().size(), 10u);
}

// Maps each code given to switch_to_view_ctl_with_info to one delegate event. Codes 2, 6, 9 and -1
// all open messages, so a code with no entry of its own falls there.
TEST_F(WebScreenTest, NavigationCodesOutsideTheTableOpenTheMessagesTab) {
    open(serviceUrl("/web/bridge.html"));
    // Signed in, so code 7 leads to a chat rather than to sign-in, as it did when signed out in
    // the dispatch test.
    signIn("30001", "tok");
    struct Case {
        int code;
        nlohmann::json info;
        std::string heard;
    };
    std::vector<Case> cases = {
        {0, nullptr, "list"},
        {1, nullptr, "home"},
        {2, nullptr, "messages"},
        {3, nullptr, "mine"},
        {4, {{"send", "30001"}, {"rec", "20001"}}, "complain 30001 20001"},
        {5,
         {{"url", "zorvan://goto?pid=1220025&type=inner_app&user_id=2"}},
         "link zorvan://goto?pid=1220025&type=inner_app&user_id=2"},
        {6, nullptr, "messages"},
        {7, {{"receiverid", "20001"}, {"receivername", "林晓雨"}}, "chat 30001 20001 林晓雨"},
        {8, nullptr, "sign-in"},
        {9, nullptr, "messages"},
        {-1, nullptr, "messages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        nav_->heard.clear();
        screen_->switch_to_view_ctl_with_info(c.code, c.info);
        // Each code must produce exactly one event.
        EXPECT_EQ(nav_->heard, std::vector<std::string>{c.heard});
    }
}

// Module statistics set before the screen appears are held back and posted once it appears; a
// screen released before appearing never posts them.
TEST_F(WebScreenTest, ModuleStatisticsWaitForTheFirstAppearanceAndEndWithTheScreen) {
    auto screen = std::make_shared<my_web_view_controller>();
    screen->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), false);
    screen->view()->setFrame({0, 0, 320, 480});
    // drain lets any immediate work run, so an early post would already show in
    // last_module_record.
    screen->web_get_model_pid_mid_dmid_vid_jid_rm("1220025", "m1", "d1", "v1", "j1", "r1");
    drain();
    // last_module_record is static on the class, so it reflects the latest post from any screen.
    EXPECT_FALSE(my_web_view_controller::last_module_record()) << "posted before it appeared";
    // Putting the screen on the window is its first appearance, which is expected to release the
    // held statistics.
    window_->setRootViewController(screen);
    ASSERT_TRUE(waitFor([] {
        auto record = my_web_view_controller::last_module_record();
        return record && record->pageId() == "1220025";
    }));
    EXPECT_EQ(my_web_view_controller::last_module_record()->templateId(), "m1");

    // A screen that goes before it appears lets its waiting statistics go unposted.
    window_->setRootViewController(nullptr);
    screen.reset();
    auto hidden = std::make_shared<my_web_view_controller>();
    hidden->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), false);
    hidden->view()->setFrame({0, 0, 320, 480});
    hidden->web_get_model_pid_mid_dmid_vid_jid_rm("999", "", "", "", "", "");
    // Released without ever appearing; afterwards the record may still be the earlier 1220025 one
    // but must not carry page 999.
    hidden.reset();
    // Background work going idle shows that the task holding the statistics finished instead of
    // waiting forever.
    EXPECT_TRUE(fnd::dispatch::waitForBackgroundIdle(5)) << "the waiting worker ended";
    auto record = my_web_view_controller::last_module_record();
    EXPECT_TRUE(!record || record->pageId() != "999");
}

// More statistics than the shared pool has threads, sent before the screen appears, leave the
// pool free for other work, and go out in the page's order once it appears.
TEST_F(WebScreenTest, StatisticsKeptForTheFirstAppearanceHoldNoThreadOfTheSharedPool) {
    // Eighty held records, with a task queued on the global pool meanwhile, check that waiting for
    // the appearance does not occupy pool threads.
    auto screen = std::make_shared<my_web_view_controller>();
    screen->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), false);
    screen->view()->setFrame({0, 0, 320, 480});
    for (int i = 0; i < 80; ++i)
        screen->web_get_model_pid_mid_dmid_vid_jid_rm(std::to_string(i), "m", "", "", "", "");
    std::atomic<bool> ran{false};
    // Runs while all eighty are waiting; if each held a pool thread, this would not get to run
    // within five seconds.
    fnd::dispatch::global()->async([&ran] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran.load(); }, 5)) << "the shared pool is held up";
    window_->setRootViewController(screen);
    // 79 is the last page id, so reaching it means the batch went out. Once the pool is idle the
    // record must still be 79, so no earlier id was posted after it.
    EXPECT_TRUE(waitFor([] {
        auto record = my_web_view_controller::last_module_record();
        return record && record->pageId() == "79";
    }));
    EXPECT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    EXPECT_EQ(my_web_view_controller::last_module_record()->pageId(), "79");
}

// getgps is a kept command answered once. With two fixes only the first position is reported; a
// failed fix or disabled services answer with code 1000 and zero coordinates.
TEST_F(WebScreenTest, APositionIsAnsweredOnceWithTheFirstFixOrAsAFailure) {
    open(serviceUrl("/web/bridge.html"));
    // Authorised up front, so only the services switch and the delivered events vary between
    // cases.
    device::LocationStandIn::setAuthorizationStatus(device::kAuthorizedWhenInUse);
    enum class Then { TwoFixes, Failure, ServicesOff };
    struct Case {
        const char* name;
        Then then;
        nlohmann::json answer;
    };
    const nlohmann::json none = {{"code", "1000"}, {"long", "0"}, {"lat", "0"}};
    std::vector<Case> cases = {
        {"two fixes",
         Then::TwoFixes,
         {{"code", "0000"}, {"long", "120.155070"}, {"lat", "30.274084"}}},
        {"failed fix", Then::Failure, none},
        {"services off", Then::ServicesOff, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device::LocationStandIn::setServicesEnabled(c.then != Then::ServicesOff);
        // Sent with null data; callKept returns once the screen keeps the command, before any fix
        // is delivered.
        auto gps = callKept<web_obj_temp>("drosk.kitrel.function.getgps", nullptr);
        ASSERT_TRUE(gps);
        if (c.then == Then::TwoFixes) {
            // The reply must hold this first fix, written to six decimals (120.15507 becomes
            // 120.155070), even though a second fix follows.
            device::LocationStandIn::deliverLocation({30.274084, 120.15507});
            device::LocationStandIn::deliverLocation({31.230416, 121.473701});
        } else if (c.then == Then::Failure) {
            device::LocationStandIn::failWithError(1);
        }
        // After the first reply, settle gives a late second reply time to arrive before the
        // single-element comparison.
        ASSERT_TRUE(waitFor([&] { return !answers().empty(); }, 5));
        settle();
        EXPECT_EQ(answers(), nlohmann::json::array({c.answer})) << "answered once";
    }
}

// show_album_imgs opens a browser over the whole screen using only entries with a usable url, and
// starts at the row given by index.
TEST_F(WebScreenTest, ThePictureBrowserOpensOnTheAskedPictureAndATapClosesIt) {
    open(serviceUrl("/web/bridge.html"));
    // Only three of the six entries have a usable url; null, the text <null> and a missing url are
    // left out, so the browser lists 1.jpg, 2.jpg and 3.jpg.
    const nlohmann::json pictures = nlohmann::json::array({{{"url", serviceUrl("/p/1.jpg")}},
                                                           {{"url", nullptr}},
                                                           {{"url", "<null>"}},
                                                           {{"title", "no address"}},
                                                           {{"url", serviceUrl("/p/2.jpg")}},
                                                           {{"url", serviceUrl("/p/3.jpg")}}});
    struct Case {
        const char* name;
        nlohmann::json data;
        int firstRow;  // -1: no browser
    };
    // With three pictures, index 4 gives 4 mod 3 = 1; -1 must start at row 0 and the text 2 at row
    // 2. A list with no usable url, or no list, opens no browser.
    std::vector<Case> cases = {
        {"index past the end wraps", {{"img_arr", pictures}, {"index", 4}}, 1},
        {"negative index", {{"img_arr", pictures}, {"index", -1}}, 0},
        {"index as text", {{"img_arr", pictures}, {"index", "2"}}, 2},
        {"no addresses", {{"img_arr", {{{"url", nullptr}}}}, {"index", 0}}, -1},
        {"no list", {{"index", 0}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command =
            callKept<web_get_show_big_image_ctl>("drosk.kitrel.function.show_album_imgs", c.data);
        // The command is kept even when it opens no browser.
        ASSERT_TRUE(command);
        auto browser = command->browser();
        if (c.firstRow < 0) {
            EXPECT_FALSE(browser);
            continue;
        }
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->superview(), screen_->view());
        EXPECT_EQ(browser->imageArr(),
                  (std::vector<std::string>{serviceUrl("/p/1.jpg"), serviceUrl("/p/2.jpg"),
                                            serviceUrl("/p/3.jpg")}));
        EXPECT_EQ(browser->data()->tableViewFirstShowRow(), c.firstRow);
        EXPECT_EQ(browser->frame(), screen_->view()->bounds()) << "it covers the screen";
        // A tap must both clear the command's browser and remove the view from the screen.
        browser->tapToStopPreview();
        EXPECT_FALSE(command->browser());
        EXPECT_FALSE(browser->superview()) << "the tap closed it";
    }
}

// callphone is expected to open a tel: URL only for numbers of digits, spaces, +, -, * and #, with
// spaces removed (138 0013 8000 becomes tel:13800138000). Other characters, an empty string or
// null open nothing, and a numeric value is accepted too.
TEST_F(WebScreenTest, APhoneCallIsOfferedOnlyForADialableNumber) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        nlohmann::json number;
        std::string offered;  // "": nothing
    };
    std::vector<Case> cases = {
        {"138 0013 8000", "tel:13800138000"},
        {"+86-571-8888*2#", "tel:+86-571-8888*2#"},
        {4008123123, "tel:4008123123"},
        {"10086;javascript:alert(1)", ""},
        {"10086/../sms:1", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.dump());
        // Clears the opened URL list so each case sees only its own.
        ui::Application::resetShared();
        auto command =
            callKept<web_call_phone_ctl>("drosk.kitrel.function.callphone", {{"number", c.number}});
        ASSERT_TRUE(command);
        // A dial waits for the opening; a refused number only settles, since there is nothing to
        // wait for.
        if (!c.offered.empty())
            EXPECT_TRUE(waitFor([&] { return !ui::Application::shared().openedURLs().empty(); }));
        else
            settle();
        std::vector<std::string> want;
        if (!c.offered.empty()) want.push_back(c.offered);
        EXPECT_EQ(ui::Application::shared().openedURLs(), want);
        // If the command made a web view for the call, it must never be placed on screen.
        if (command->phoneCallWebView()) {
            EXPECT_FALSE(command->phoneCallWebView()->superview()) << "never on screen";
        }
    }
    // Each call resets the reply array, so this checks only that the last call left no reply.
    EXPECT_TRUE(answers().empty()) << "the page gets no answer";
}

// bind_account with platform qzone starts one QQ sign-in with the QQ-space permissions and replies
// with its outcome. With QQ not installed or platform qq, no sign-in starts and nothing is
// replied.
TEST_F(WebScreenTest, BindingAQQAccountStartsAQQSignInAndAnswersItsOutcome) {
    open(serviceUrl("/web/bridge.html"));
    using Kind = sdk::QQSignIn::Answer::Kind;
    auto outcome = [](Kind kind) {
        sdk::QQSignIn::Answer answer;
        answer.kind = kind;
        return answer;
    };
    struct Case {
        const char* name;
        std::string platform;
        bool installed;
        std::optional<sdk::QQSignIn::Answer> answer;  // none: no sign-in may start
        bool scripted;
        nlohmann::json reply;  // null: none
    };
    // The open id and token must come back as uid and token in the reply and be stored in the
    // QQ-space credential.
    const sdk::QQSignIn::Answer account{.kind = Kind::SignedIn,
                                        .openId = "9F3A51C0",
                                        .accessToken = "qq-token-1",
                                        .expirationDate = 1900000000.0};
    const nlohmann::json failed = {{"code", "1000"}, {"message", "error"}};
    std::vector<Case> cases = {
        {"signed in",
         "qzone",
         true,
         account,
         false,
         {{"code", "0000"}, {"message", ""}, {"uid", "9F3A51C0"}, {"token", "qq-token-1"}}},
        {"cancelled", "qzone", true, outcome(Kind::Cancelled), false, failed},
        {"no network, scripted", "qzone", true, outcome(Kind::NoNetwork), true, failed},
        {"QQ not installed", "qzone", false, std::nullopt, false, nullptr},
        {"plain qq", "qq", true, std::nullopt, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with cleared SDK state and no saved QQ-space credential, so the stored
        // uid reflects only this case.
        sdk::reset();
        ShareCredential::remove(ShareClassQQSpace::kArchiveName);
        sdk::QQApiInterface::setQQInstalled(c.installed);
        // A scripted answer is given as soon as the sign-in starts, so this case never calls
        // answer() below.
        if (c.answer && c.scripted) sdk::QQSignIn::scriptAnswer(*c.answer);
        ASSERT_TRUE(callKept<web_obj_temp>("drosk.kitrel.function.bind_account",
                                           {{"platform", c.platform}}));
        if (!c.answer) {
            settle();
            EXPECT_TRUE(sdk::QQSignIn::requests().empty());
            EXPECT_TRUE(answers().empty());
            continue;
        }
        // Exactly one sign-in request, scripted or not.
        ASSERT_EQ(sdk::QQSignIn::requests().size(), 1u);
        EXPECT_EQ(sdk::QQSignIn::requests()[0].permissions, ShareClassQQSpace::kPermissions());
        // Unscripted: the page must have no reply until the sign-in is answered here.
        if (!c.scripted) {
            EXPECT_TRUE(answers().empty()) << "nothing before QQ answers";
            ASSERT_TRUE(sdk::QQSignIn::answer(*c.answer));
        }
        ASSERT_TRUE(waitFor([&] { return !answers().empty(); }, 5));
        EXPECT_EQ(answers(), nlohmann::json::array({c.reply}));
        // After a cancel or failure the credential must still load, but with an empty uid.
        EXPECT_EQ(ShareCredential::load(ShareClassQQSpace::kArchiveName)->uid,
                  c.answer->kind == Kind::SignedIn ? c.answer->openId : "");
    }
}

// The notices and panels page commands lay over the page, drawn over a real page at the screen's
// scale.
TEST_F(WebScreenTest, AnUploadNoticeAndTheSharePanelLieOverThePage) {
    // Every upload posted to this route succeeds with a picture url.
    stub_->server().route("POST", "/upload/pic.php", [](const RecordedRequest&) {
        return Reply::json(R"({"code":"0","url":"https://img.zorvan.example/p1.jpg"})");
    });
    signIn("30001", "tok");
    open(serviceUrl("/web/event.html"), true);
    // The upload and share commands are built directly rather than from the page, with the screen
    // as both their root view controller and their delegate.
    auto owner = std::static_pointer_cast<ui::ViewController>(screen_);
    auto upload = [&](const nlohmann::json& data) {
        auto command = fnd::make<web_call_upload_img_ctl>();
        command->init_with_info_with_msg_with_root_view(data, "drosk.kitrel.function.uploadpic",
                                                        owner);
        command->setWeb_temp_delegate(std::static_pointer_cast<web_obj_temp_delegate>(screen_));
        // One 64 by 48 filled image for each upload.
        command->uploadImageWithImageArray(
            {gfx::Image::filled(64, 48, gfx::Color::rgb255(90, 140, 200))});
        return command;
    };
    auto toasts = [&] {
        std::vector<std::shared_ptr<web_upload_toast>> found;
        for (const auto& child : screen_->view()->subviews())
            if (auto toast = std::dynamic_pointer_cast<web_upload_toast>(child))
                found.push_back(toast);
        return found;
    };
    // Without a url in its info this upload is expected to fail, yet still put one notice on
    // screen.
    auto failed = upload(nlohmann::json::object());
    ASSERT_TRUE(waitFor([&] { return toasts().size() == 1; }));
    // The second upload goes to the stubbed route and must end with the success notice text.
    auto done = upload({{"url", serviceUrl("/upload/pic.php")}});
    ASSERT_TRUE(
        waitFor([&] { return !toasts().empty() && toasts().back()->text() == "上传成功"; }));
    // A newer notice replaces the older one instead of stacking, so only one toast is a subview.
    EXPECT_EQ(toasts().size(), 1u) << "the newer notice took the older one's place";
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(320 * ui::Screen::main().scale()));
    EXPECT_TRUE(picture->writePNG(screenPath("web_upload_toast.png")));

    auto share = fnd::make<web_get_share_model_ctl>();
    share->init_with_info_with_msg_with_root_view({{"title", "杭州西湖 · 春日人像外拍"},
                                                   {"content", "周六一起去拍照吧"},
                                                   {"url", serviceUrl("/web/event.html")},
                                                   {"userid", "20001"}},
                                                  "drosk.kitrel.function.sharecard", owner);
    share->setWeb_temp_delegate(std::static_pointer_cast<web_obj_temp_delegate>(screen_));
    // Rendered right after execute with no wait, so the panel must be on screen by the time
    // execute returns.
    share->execute();
    picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("web_share_panel.png")));
}

}  // namespace
}  // namespace zorvan::testing
