#include "web/my_web_view_controller.h"

#include <gtest/gtest.h>

#include "fnd/user_defaults.h"
#include "general/QVStatisticsObjectBase.h"
#include "net/reachability.h"
#include "support/screens.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "web/my_web_view_top_bar.h"
#include "web/web_command_table.h"
#include "web/web_obj_temp.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

class WebScreenTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        // A test the base setup skipped gets none of the setup below.
        if (IsSkipped()) return;
        // The Wi-Fi override is what makes info.netstatus answer {"type":"wifi"} in the command
        // cases.
        net::Reachability::setOverride(net::NetworkState::WiFi);
        nav_ = std::make_shared<RecordingNavigation>();
        // The event page loads the bridge script and carries the title 杭州西湖外拍, which the top-bar
        // test waits to see.
        stub_->server().route("GET", "/web/event.html",
                              page("<html><head><meta charset='utf-8'><title>杭州西湖外拍</title>"
                                   "<script src='/js/drosk_tamberlo.js'></script></head>"
                                   "<body style='font-family:sans-serif;margin:16px'>"
                                   "<h2 style='color:#c0392b'>杭州西湖 · 人像外拍</h2>"
                                   "<p>3月16日 周六 9:00 · 名额 12 人 · ¥299/人</p>"
                                   "<p>带队摄影师 周子墨 · 模特 林晓雨</p></body></html>"));
    }
    void TearDown() override {
        // The screen is released before the override is cleared and the base fixture tears down.
        screen_.reset();
        net::Reachability::clearOverride();
        WebPageTest::TearDown();
    }

    // The screen on the window, loading the link, as the link router opens it.
    void open(const std::string& link, bool title = false) {
        // Each open builds a new screen. All four delegates point at the one recorder, so every
        // navigation the screen asks for lands in nav_->heard.
        screen_ = std::make_shared<my_web_view_controller>();
        // The init URL is the service's app address; the page actually shown is the link loaded
        // below.
        screen_->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), title);
        screen_->setDelegate(nav_);
        screen_->setChet_delegate(nav_);
        screen_->setWeb_delegate(nav_);
        screen_->setLogin_delegate(nav_);
        screen_->view()->setFrame({0, 0, 320, 480});
        screen_->web_view_load_url(link);
        window_->setRootViewController(screen_);
        // Loading counts as done only when the web view's request URL is the link and it has
        // stopped loading; checking isLoading alone could pass before the request starts.
        ASSERT_TRUE(waitFor([&] {
            auto web = screen_->web()->web_view();
            return web->request().url == link && !web->isLoading();
        }));
    }
    std::string js(const std::string& script) {
        return screen_->web()->web_view()->evaluate(script).text;
    }
    // Calls the command from the page and waits for what the test names.
    void call(const std::string& name, const nlohmann::json& data) {
        // Empties window.__answers, then calls the bridge handler with a callback that pushes each
        // reply onto it. The name and data go through JSON encoding, so quotes and non-ASCII text
        // reach the page as literals.
        js("window.__answers = []; DroskTamberlo.callHandler(" +
           fnd::json::dump(nlohmann::json(name)) + ", " + fnd::json::dump(data) +
           ", function (a) { window.__answers.push(a); });");
    }
    nlohmann::json answers() {
        // The `|| []` covers a page where __answers was never set; text that fails to parse gives
        // null instead of throwing.
        return fnd::json::parse(js("JSON.stringify(window.__answers || [])")).value_or(nullptr);
    }
    // Turns the main run loop twenty times at 0.01 s, about 0.2 s, for commands that send no reply
    // to wait on.
    void settle() {
        for (int i = 0; i < 20; ++i)
            fnd::RunLoop::main().runOnce(0.01);
    }

    std::shared_ptr<RecordingNavigation> nav_;
    std::shared_ptr<my_web_view_controller> screen_;
};

TEST_F(WebScreenTest, EachCommandIsDispatchedByItsKindWithItsReplyOrNavigation) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        std::string name;
        nlohmann::json data;
        nlohmann::json answer;  // null: none expected
        std::vector<std::string> heard;
    };
    const std::string p = "drosk.kitrel.";
    // Page names match case-sensitively, so "Hot" leads nowhere while "hot" goes home. An openlink
    // without a url, and alipay, are heard as nothing. No one signs in here, so the chat entry has
    // an empty field before the receiver id, giving two spaces; the navigation-code test signs in
    // as 30001 and hears that id in the same place.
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
        {p + "function.chat",
         {{"receiverid", 20001}, {"receivername", "林晓雨"}},
         nullptr,
         {"chat  20001 林晓雨"}},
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
        // Only cases with an expected answer wait for a reply, for up to 5 s. The others settle,
        // so an unexpected navigation still has time to be recorded.
        if (!c.answer.is_null())
            ASSERT_TRUE(waitFor([&] { return !answers().empty(); }, 5));
        else
            settle();
        EXPECT_EQ(nav_->heard, c.heard);
        if (!c.answer.is_null()) {
            // The answers must be an array of exactly this one reply, so a second callback would
            // fail the case.
            EXPECT_EQ(answers(), nlohmann::json::array({c.answer}));
        }
    }
}

TEST_F(WebScreenTest, TheBottomBarFollowsThePageAndRendersAtTheScreensScale) {
    open(serviceUrl("/web/event.html"));
    // The bar starts hidden. It is shown with show as the number 1 and hidden with the string "0",
    // so both forms must be accepted.
    EXPECT_TRUE(screen_->bottom_bar()->isHidden());
    call("drosk.kitrel.function.showbottombar", {{"show", 1}});
    ASSERT_TRUE(waitFor([&] { return !screen_->bottom_bar()->isHidden(); }, 5));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // The rendered width is 320 points times the screen scale; for example, at scale 2 it is 640
    // pixels.
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(320 * ui::Screen::main().scale()));
    EXPECT_TRUE(picture->writePNG(screenPath("web_page_bottom_bar.png")));
    call("drosk.kitrel.function.showbottombar", {{"show", "0"}});
    EXPECT_TRUE(waitFor([&] { return screen_->bottom_bar()->isHidden(); }, 5));
}

TEST_F(WebScreenTest, TheTopBarShowsThePageTitleAndItsBackWalksThePageHistoryFirst) {
    // Passing true for the title gives a top bar, which shows the bridge page's title 桥接测试页.
    open(serviceUrl("/web/bridge.html"), true);
    ASSERT_TRUE(screen_->top_bar());
    EXPECT_EQ(screen_->top_bar()->titleLabel()->text(), "桥接测试页");
    // The web view starts at or below the bar's bottom edge, so the bar does not cover the page.
    EXPECT_GE(screen_->web()->frame().y(), screen_->top_bar()->frame().maxY());
    screen_->web_view_load_url(serviceUrl("/web/event.html"));
    ASSERT_TRUE(
        waitFor([&] { return screen_->top_bar()->titleLabel()->text() == "杭州西湖外拍"; }));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("web_page.png")));

    // The first left press goes back in the page history to the bridge page and tells the delegate
    // nothing. The second press, with no history left, closes the screen. The right button closes
    // the screen at once.
    screen_->qiv_top_bar_select_left();
    ASSERT_TRUE(waitFor([&] { return screen_->top_bar()->titleLabel()->text() == "桥接测试页"; }));
    EXPECT_TRUE(nav_->heard.empty());
    screen_->qiv_top_bar_select_left();
    EXPECT_EQ(nav_->heard, std::vector<std::string>{"close"});
    nav_->heard.clear();
    screen_->qiv_top_bar_select_right(nullptr);
    EXPECT_EQ(nav_->heard, std::vector<std::string>{"close"});
}

TEST_F(WebScreenTest, TheEleventhPendingCommandDropsTheFirst) {
    open(serviceUrl("/web/bridge.html"));
    std::weak_ptr<web_obj_temp> first;
    // Eleven get commands are sent. The pending list grows to ten and then stays at ten, and the
    // first command is released, so the oldest one is dropped.
    for (int i = 0; i < 11; ++i) {
        screen_->web_get_obj_temp_with_msg(
            {{{"page", "none"}},
             {{"web_class", "web_get_switch"}, {"web_msg", "drosk.kitrel.function.switchtopage"}}});
        // A weak pointer lets the test watch the first command without keeping it alive itself.
        if (i == 0) first = screen_->pending().front();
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

TEST_F(WebScreenTest, NavigationCodesOutsideTheTableOpenTheMessagesTab) {
    open(serviceUrl("/web/bridge.html"));
    // Signing in as 30001 puts that id into the complain and chat navigations.
    signIn("30001", "tok");
    struct Case {
        int code;
        nlohmann::json info;
        std::string heard;
    };
    // Codes 0 to 8 map as listed, with 2 and 6 both opening messages. Codes 9 and -1 lie outside
    // the table and also fall to messages.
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
        // Each code must produce exactly one navigation.
        EXPECT_EQ(nav_->heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(WebScreenTest, ModuleStatisticsWaitForTheFirstAppearanceAndEndWithTheScreen) {
    auto screen = std::make_shared<my_web_view_controller>();
    screen->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), false);
    screen->view()->setFrame({0, 0, 320, 480});
    // The statistics are set while the screen is on no window. drain runs background work and the
    // main loop, so a post made too early would already show in the record.
    screen->web_get_model_pid_mid_dmid_vid_jid_rm("1220025", "m1", "d1", "v1", "j1", "r1");
    drain();
    // last_module_record is static, shared across screens, so it shows whatever any screen posted
    // last.
    EXPECT_FALSE(my_web_view_controller::last_module_record()) << "posted before it appeared";
    // Appearing on the window posts the waiting statistics: page id 1220025 with template id m1.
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
    // This screen never appears and is released at once, so its waiting worker has to end without
    // posting. A true result from waitForBackgroundIdle shows the worker finished within 5 s.
    hidden->web_get_model_pid_mid_dmid_vid_jid_rm("999", "", "", "", "", "");
    hidden.reset();
    EXPECT_TRUE(fnd::dispatch::waitForBackgroundIdle(5)) << "the waiting worker ended";
    auto record = my_web_view_controller::last_module_record();
    // The record may be absent or left by an earlier screen, but it must never carry page id 999.
    EXPECT_TRUE(!record || record->pageId() != "999");
}

}  // namespace
}  // namespace zorvan::testing
