/*
 * Tests js_web_view, the web host that carries commands between a page's DroskTamberlo bridge
 * script and a native target. RecordingTarget stands in for the target: its selector table routes
 * the call, get and view operations to methods that note each command, and it collects the title
 * of each finished load. The fixture builds a host on the window with the command tables and waits
 * on those titles for load ends. It runs script in the page with js() and reads what the page
 * received back from DroskTamberlo.received. Replies, failing and unknown commands, escaping,
 * foreign pages, injected user info, the user agent, outside links, confirms and the debug cache
 * setting are each checked through this path.
 */
#include "sections/web/js_web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "fnd/log.h"
#include "fnd/selector_table.h"
#include "fnd/user_defaults.h"
#include "kit/general_fun.h"
#include "sections/web/Tamberlo.h"
#include "sections/web/web_call_targer.h"
#include "sections/web/web_command_table.h"
#include "ui/testing_alert.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

// The command target: notes each command it is handed, as the page host performs them.
class RecordingTarget : public fnd::Object, public js_web_view_delegate {
  public:
    // The command is noted first, and then any failure the test set is taken and run. The failure
    // therefore hits only one command, and that command still shows in heard.
    void call(const web_command_message& m) {
        heard.push_back({"call", m});
        if (auto fail = std::exchange(failNextCall, nullptr)) fail();
    }
    void get(const web_command_message& m) { heard.push_back({"get", m}); }
    void view(const web_command_message& m) { heard.push_back({"view", m}); }
    void jswebViewDidFinishLoad(const std::string& title) override { titles.push_back(title); }
    // One static table is shared by every RecordingTarget; it maps each operation name to a member
    // function.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t =
            fnd::SelectorTable()
                .add(web_command_table::kCallOperation, &RecordingTarget::call)
                .add(web_command_table::kGetOperation, &RecordingTarget::get)
                .add(web_command_table::kViewOperation, &RecordingTarget::view);
        return t;
    }
    // The host finds the target's handlers through this table.
    const fnd::SelectorTable* selectors() const override { return &table(); }

    struct Heard {
        std::string kind;
        web_command_message message;
    };
    std::vector<Heard> heard;
    std::vector<std::string> titles;
    // Run by the next "call" command once it is noted, as a command failing on its data throws.
    std::function<void()> failNextCall;
};

// The command names the page calls. Login is dispatched as a call, back as a get and chat as a
// view, as the first test checks.
constexpr const char* kLogin = "drosk.kitrel.info.login";
constexpr const char* kBack = "drosk.kitrel.function.back";
constexpr const char* kChat = "drosk.kitrel.function.chat";

class JsWebViewTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        if (IsSkipped()) return;
        target_ = std::make_shared<RecordingTarget>();
    }
    void TearDown() override {
        // Detaches the host from its target before it is released.
        if (host_) host_->web_clear_back_target();
        host_.reset();
        WebPageTest::TearDown();
    }

    // A host on the window loading the address; waits for the page's load to end.
    void open(const std::string& url) {
        host_ =
            js_web_view::create({0, 0, 320, 460}, url, target_, web_command_table::dispatch_table(),
                                web_command_table::class_table());
        window_->addSubview(host_);
        // The first title marks the end of the first load; the wait gives up after 30.
        ASSERT_TRUE(waitFor([&] { return !target_->titles.empty(); }, 30));
    }
    void load(const std::string& url) {
        // The title count is taken before loading, so this load's end is told apart from earlier
        // ones.
        std::size_t before = target_->titles.size();
        host_->web_view_load_url(url);
        ASSERT_TRUE(waitFor([&] { return target_->titles.size() > before; }, 30));
    }
    std::string js(const std::string& script) { return host_->web_view()->evaluate(script).text; }
    // The messages the page received from the application, parsed.
    std::vector<nlohmann::json> received() {
        // The page keeps each received message as a JSON string. Unparsable messages become null,
        // and a missing or non-array list gives an empty result.
        auto list = fnd::json::parse(js("JSON.stringify(DroskTamberlo.received)"));
        std::vector<nlohmann::json> out;
        if (list && list->is_array())
            for (const auto& text : *list)
                out.push_back(fnd::json::parse(text.get<std::string>()).value_or(nullptr));
        return out;
    }
    // Lets the page's signal reach the bridge.
    bool heardCount(std::size_t n) {
        // Waits, for at most 5, until at least n commands have been noted.
        return waitFor([&] { return target_->heard.size() >= n; }, 5);
    }
    // The page's confirm holds the main loop in its own wait: the answer has to come from a
    // task that runs inside it.
    void whenAlertShows(std::function<void()> act) {
        // Alerts already on screen are remembered, so only a newly shown alert triggers act.
        auto before = ui::AlertView::visibleAlertViews();
        // The poll captures the shared pointer that holds it, so it can reschedule itself every
        // 0.02 until the new alert shows. Clearing it after act breaks that self-reference.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, act, before] {
            auto now = ui::AlertView::visibleAlertViews();
            if (now.empty() ||
                std::find(before.begin(), before.end(), now.back()) != before.end()) {
                fnd::dispatch::after(0.02, *poll);
                return;
            }
            act();
            *poll = nullptr;
        };
        fnd::dispatch::after(0.02, *poll);
    }
    void settle() {
        // Runs twenty short turns of the main loop so pending page messages and tasks get through
        // when there is no condition to wait on.
        for (int i = 0; i < 20; ++i)
            fnd::RunLoop::main().runOnce(0.01);
    }

    std::shared_ptr<RecordingTarget> target_;
    std::shared_ptr<js_web_view> host_;
};

TEST_F(JsWebViewTest, CommandsReachTheTargetByKindWithTheirDataAndNames) {
    open(serviceUrl("/web/bridge.html"));
    js("DroskTamberlo.callHandler('drosk.kitrel.info.login', {a: 1}, function () {});"
       "DroskTamberlo.callHandler('drosk.kitrel.function.back');"
       "DroskTamberlo.callHandler('drosk.kitrel.function.chat', {receiverid: '20001'});");
    // The three commands arrive in the order they were called. Each carries info naming its class
    // and its message name.
    ASSERT_TRUE(heardCount(3));
    struct Expected {
        std::string kind, name, className;
    };
    std::vector<Expected> expected = {{"call", kLogin, "web_call_id"},
                                      {"get", kBack, "web_get_close"},
                                      {"view", kChat, "web_call_message_ctl"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(target_->heard[i].kind, expected[i].kind);
        EXPECT_EQ(
            target_->heard[i].message.info,
            (nlohmann::json{{"web_class", expected[i].className}, {"web_msg", expected[i].name}}));
    }
    EXPECT_EQ(target_->heard[0].message.data, (nlohmann::json{{"a", 1}}));
    // A command called without data arrives with null data.
    EXPECT_TRUE(target_->heard[1].message.data.is_null());
    EXPECT_EQ(target_->titles.front(), "桥接测试页");
}

TEST_F(JsWebViewTest, ARepliesByNameToTheNewestCallbackAndKeepsThatRecord) {
    open(serviceUrl("/web/bridge.html"));
    // Two callbacks are pending for the same name. The host replies to the newest one, 'b', and
    // keeps that record, so both replies go to 'b'.
    js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'a'});"
       "DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'b'});");
    ASSERT_TRUE(heardCount(2));
    host_->web_call_back_with_name_data(kLogin, {{"droskid", "1"}});
    host_->web_call_back_with_name_data(kLogin, {{"droskid", "2"}});
    // A command the page never called with a callback gets nothing.
    host_->web_call_back_with_name_data(kBack, {{"x", 1}});
    auto got = received();
    // Only the two login replies arrive; the back command, which had no callback, gets nothing.
    ASSERT_EQ(got.size(), 2u);
    for (const auto& message : got)
        EXPECT_EQ(message["responseId"], "b");
    EXPECT_EQ(got[1]["responseData"]["droskid"], "2");
}

TEST_F(JsWebViewTest, AnUnknownCommandGetsAnEmptyReplyAndEndsItsBatch) {
    open(serviceUrl("/web/bridge.html"));
    // In this batch of three, the unknown second command gets an empty object reply, and the third
    // is never handed to the target.
    js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.function.back', callbackId: 'one'});"
       "DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.nothing', callbackId: 'two'});"
       "DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'three'});");
    ASSERT_TRUE(heardCount(1));
    ASSERT_TRUE(waitFor([&] { return !received().empty(); }, 5));
    // Gives a late third command time to appear before the counts are checked.
    settle();
    ASSERT_EQ(target_->heard.size(), 1u);
    EXPECT_EQ(fnd::json::text(target_->heard[0].message.info, "web_msg"), kBack);
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0],
              (nlohmann::json{{"responseId", "two"}, {"responseData", nlohmann::json::object()}}));
}

TEST_F(JsWebViewTest, ACommandThatThrowsIsLoggedAndTheRestOfItsBatchRuns) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string logged;
    };
    // A JSON type error is logged as a failure on the page's data with the library's error id. Any
    // other exception is logged with its message.
    const std::vector<Case> cases = {
        {"reads a value of another type", [] { (void)nlohmann::json("1").get<int>(); },
         "page bridge: command drosk.kitrel.info.login failed on the page's data (JSON error 302)"},
        {"fails otherwise", [] { throw std::runtime_error("no room left"); },
         "page bridge: command drosk.kitrel.info.login failed: no room left"},
    };
    const auto level = fnd::log::level();
    // Warn level is set so the failure lines reach stderr.
    fnd::log::setLevel(fnd::log::Level::Warn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target_->heard.clear();
        target_->failNextCall = c.fail;
        ::testing::internal::CaptureStderr();
        js("DroskTamberlo.callHandler('drosk.kitrel.info.login', {a: 1});"
           "DroskTamberlo.callHandler('drosk.kitrel.function.back');");
        // The result is kept before the capture ends, so stderr is restored even when the wait
        // fails.
        const bool both = heardCount(2);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(both);
        EXPECT_EQ(fnd::json::text(target_->heard[1].message.info, "web_msg"), kBack);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    fnd::log::setLevel(level);
}

TEST_F(JsWebViewTest, TextWithQuotesAndLineBreaksCrossesIntactBothWays) {
    open(serviceUrl("/web/bridge.html"));
    // The text mixes both quote kinds, a backslash, line breaks, a form feed, a closing script
    // tag, the U+2028 and U+2029 separators and CJK text. Each of these must survive being
    // embedded in script text.
    const std::string awkward = "a\"b'c\\d\ne\rf\fg</script>\u2028h\u2029i 上海";
    js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'q', data: "
       "{t: " +
       fnd::json::dump(nlohmann::json(awkward)) + "}});");
    ASSERT_TRUE(heardCount(1));
    EXPECT_EQ(fnd::json::text(target_->heard[0].message.data, "t"), awkward);
    host_->web_call_back_with_name_data(kLogin, {{"t", awkward}});
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["responseData"]["t"], awkward);
}

TEST_F(JsWebViewTest, ForeignPagesGetNoCommandReplyOrUserInfo) {
    // Signing in gives the host user info that a foreign page must not see.
    signIn("30001", "tok-1");
    struct Case {
        const char* name;
        std::string address;
    };
    // One case goes straight to the foreign page and one reaches it through a service redirect;
    // both must end on the foreign page.
    std::vector<Case> cases = {
        {"foreign page", foreignUrl("/web/bridge.html")},
        {"service page redirected", serviceUrl("/web/to-foreign")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target_->heard.clear();
        // The first case opens a host, and later cases load into the same host.
        if (!host_)
            open(c.address);
        else
            load(c.address);
        EXPECT_EQ(host_->web_view()->request().url, foreignUrl("/web/bridge.html"));
        // No user info was given to the page, either when its first script ran or later.
        EXPECT_EQ(js("window.__infoAtStart"), "none");
        EXPECT_EQ(js("typeof window.__QIV_APP_USER_INFO__"), "undefined");
        js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'f'});");
        settle();
        EXPECT_TRUE(target_->heard.empty());
        EXPECT_TRUE(received().empty());
    }
}

// A service page links to another site's page whose load stays open (a picture that takes
// long): that page runs long before the load ends, and calls commands, signals and opens frames
// (each navigation makes the host tell service pages who is signed in) meanwhile.
TEST_F(JsWebViewTest, AForeignPageWhoseLoadIsHeldOpenHearsNoCommandAndSeesNoUserInfo) {
    signIn("30001", "tok-1");
    // The slow picture holds the page's load open for 25, longer than any wait in this test.
    Reply slow = Reply::text("x");
    slow.contentType = "image/png";
    slow.delaySeconds = 25;
    foreign_->route("GET", "/slow.png", slow);
    foreign_->route(
        "GET", "/web/held.html",
        page("<html><head><meta charset='utf-8'><script src='/js/drosk_tamberlo.js'></script>"
             "</head><body><img src='/slow.png'><script>"
             "DroskTamberlo.callHandler('drosk.kitrel.info.login', {}, function (a) {"
             "  window.__answer = a; });"
             "DroskTamberlo.callHandler('drosk.kitrel.function.openlink', {url: 'x'});"
             "var f = document.createElement('iframe'); f.src = '/frame';"
             "document.body.appendChild(f); window.__asked = 'yes';"
             "</script></body></html>"));
    foreign_->route("GET", "/frame", page("<p>frame</p>"));
    open(serviceUrl("/web/bridge.html"));
    // Followed as a tapped link, as a user would open it.
    host_->web_view()->followLink(foreignUrl("/web/held.html"));
    // The held page's script has run, including its command calls and its frame.
    ASSERT_TRUE(waitFor([&] { return js("window.__asked") == "yes"; }, 30));
    // Time for the signal, the frame's navigation and a reply to come through.
    ASSERT_TRUE(waitFor(
        [&] {
            return js("f.contentDocument && f.contentDocument.body ? "
                      "f.contentDocument.body.textContent : ''") == "frame";
        },
        10));
    settle();
    host_->web_call_back_with_name_data(kLogin, {{"droskid", "30001"}});
    settle();
    // Checks that the load is still open, so everything above happened while it was held.
    EXPECT_TRUE(host_->web_view()->isLoading()) << "the picture ended the load early";
    EXPECT_TRUE(target_->heard.empty());
    EXPECT_EQ(js("typeof window.__QIV_APP_USER_INFO__"), "undefined");
    EXPECT_EQ(js("typeof window.__answer"), "undefined");
    EXPECT_TRUE(received().empty());
}

TEST_F(JsWebViewTest, AReplyWhosePageHasMovedElsewhereIsDropped) {
    open(serviceUrl("/web/bridge.html"));
    js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.info.login', callbackId: 'late'});");
    ASSERT_TRUE(heardCount(1));
    // The pending login callback belongs to the service page. Once the foreign page has loaded,
    // the reply to it is dropped.
    load(foreignUrl("/web/bridge.html"));
    host_->web_call_back_with_name_data(kLogin, {{"secret", "x"}});
    EXPECT_TRUE(received().empty());
}

TEST_F(JsWebViewTest, TheFirstScriptOfAServicePageSeesWhoIsSignedIn) {
    struct Case {
        const char* name;
        std::function<void()> session;
        std::string info;
    };
    // Signed out, the page sees "0" for both the token and the user id. A quote in the token must
    // come through unchanged.
    std::vector<Case> cases = {
        {"signed out", [] { signOut(); }, R"({"token":"0","user_id":"0"})"},
        {"signed in", [] { signIn("30001", "tok\"1"); }, R"({"token":"tok\"1","user_id":"30001"})"},
        {"signed out again", [] { signOut(); }, R"({"token":"0","user_id":"0"})"},
    };
    int visit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.session();
        if (!host_)
            open(serviceUrl("/web/bridge.html"));
        else
            load(serviceUrl("/web/bridge.html?v=" + std::to_string(++visit)));
        EXPECT_EQ(fnd::json::parse(js("window.__infoAtStart")), fnd::json::parse(c.info));
        EXPECT_EQ(fnd::json::parse(js("JSON.stringify(window.__QIV_APP_USER_INFO__)")),
                  fnd::json::parse(c.info));
    }
}

// The engine takes the application's user agent whole: the page and the service see the
// engine's part, the application's name, version and build, the device and the system.
TEST_F(JsWebViewTest, PagesAndTheServiceSeeTheApplicationsUserAgentWithItsBuild) {
    open(serviceUrl("/web/bridge.html"));
    const std::string agent = js("navigator.userAgent");
    EXPECT_EQ(agent, js_web_view::web_user_agent());
    // The agent must start with the engine's built-in agent.
    EXPECT_EQ(agent.rfind(ui::WebView::builtInUserAgent(), 0), 0u) << agent;
    // The application's version and build, and the system name, must appear in the agent.
    for (const char* part : {" 3.2.0 (rv:320) (", "iPhone OS "})
        EXPECT_NE(agent.find(part), std::string::npos) << part << " in " << agent;
    std::string heard;
    // Takes the User-Agent header of the last request the service received for the page.
    for (const auto& request : stub_->server().requests())
        if (request.path == "/web/bridge.html") heard = request.header("User-Agent");
    EXPECT_EQ(heard, agent);
}

TEST_F(JsWebViewTest, MessagesSentBeforeTheFirstLoadArriveWhenItEnds) {
    host_ =
        js_web_view::create({0, 0, 320, 460}, serviceUrl("/web/bridge.html"), target_,
                            web_command_table::dispatch_table(), web_command_table::class_table());
    window_->addSubview(host_);
    // This message is sent before the first load has ended. It is held and delivered once the load
    // ends, exactly once.
    host_->bridge()->callHandler_data("page.hello", {{"city", "杭州"}});
    ASSERT_TRUE(waitFor([&] { return !target_->titles.empty(); }, 30));
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0],
              (nlohmann::json{{"handlerName", "page.hello"}, {"data", {{"city", "杭州"}}}}));
}

// Each signal frame load leaves the engine a record for the page's life: a command the page
// calls while an answer is handled comes back with that answer's fetch, unsignalled.
TEST_F(JsWebViewTest, ACommandCalledFromAnAnswerComesWithItWithoutASignal) {
    open(serviceUrl("/web/bridge.html"));
    // Wraps the iframe src setter to count frames of the bridge's scheme. The login call signals
    // once. The back call made inside its callback comes with that answer's fetch and must not
    // raise the count.
    js("window.signals = 0;"
       "var d = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'src');"
       "Object.defineProperty(HTMLIFrameElement.prototype, 'src', {configurable: true,"
       " get: d.get, set: function (v) {"
       " if (String(v).indexOf('tmbrscheme:') === 0) ++window.signals; d.set.call(this, v); }});"
       "DroskTamberlo.callHandler('drosk.kitrel.info.login', {}, function () {"
       " DroskTamberlo.callHandler('drosk.kitrel.function.back'); });");
    ASSERT_TRUE(heardCount(1));
    host_->web_call_back_with_name_data(kLogin, {{"droskid", "1"}});
    ASSERT_TRUE(heardCount(2));
    EXPECT_EQ(fnd::json::text(target_->heard[1].message.info, "web_msg"), kBack);
    EXPECT_EQ(js("String(window.signals)"), "1");
    // A call of the page's own still signals, through the page's own setter.
    js("DroskTamberlo.callHandler('drosk.kitrel.function.chat', {receiverid: '20001'});");
    ASSERT_TRUE(heardCount(3));
    EXPECT_EQ(js("String(window.signals)"), "2");
}

TEST_F(JsWebViewTest, HostileQueuesAndSignalsRunNothing) {
    open(serviceUrl("/web/bridge.html"));
    // Nested far deeper than any command needs, then a frame of the bridge's scheme that is not
    // its signal, then a fetch answer that is not an array.
    js("var deep = ''; for (var i = 0; i < 50000; i++) deep += '['; "
       "DroskTamberlo._fetchQueue = (function (real) { var first = true; return function () {"
       " if (first) { first = false; real(); return "
       "'[{\"handlerName\":\"drosk.kitrel.function.back\",\"data\":' + deep; }"
       " return real(); }; })(DroskTamberlo._fetchQueue);"
       "DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.function.back'});");
    // The first fetch drains the real queue but returns a 50000-deep unterminated array; it must
    // run nothing.
    settle();
    EXPECT_TRUE(target_->heard.empty());
    js("var f = document.createElement('iframe'); f.src = 'tmbrscheme://elsewhere';"
       "document.body.appendChild(f);");
    // A frame of the bridge's scheme with another host is not the signal, so nothing runs.
    settle();
    EXPECT_TRUE(target_->heard.empty());
    // The bridge still works afterwards.
    js("DroskTamberlo.sendRaw({handlerName: 'drosk.kitrel.function.back'});");
    // A normal command still reaches the target after both.
    EXPECT_TRUE(heardCount(1));
}

TEST_F(JsWebViewTest, LaterCommandsAreDroppedOnceTheTargetIsCleared) {
    open(serviceUrl("/web/bridge.html"));
    // An empty target is set, so commands the page calls after this are dropped.
    host_->web_back_tar()->set_back_target({});
    js("DroskTamberlo.callHandler('drosk.kitrel.function.back');");
    settle();
    EXPECT_TRUE(target_->heard.empty());
}

TEST_F(JsWebViewTest, OtherBrowserLinksOpenOutsideOnlyWhenTappedAndOnlyForTheWeb) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        std::string link;
        bool tapped;
        std::vector<std::string> opened;
    };
    // The scheme is matched regardless of case, and only http and https targets are opened
    // outside. A link set by script without a tap opens nothing. In every case the web view stays
    // on its page.
    std::vector<Case> cases = {
        {"userOtherBrowser://url=https://www.zorvan.example/help",
         true,
         {"https://www.zorvan.example/help"}},
        {"USEROTHERBROWSER://url=http://m.zorvan.example/", true, {"http://m.zorvan.example/"}},
        {"userOtherBrowser://url=file:///etc/passwd", true, {}},
        {"userOtherBrowser://url=https://www.zorvan.example/help", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        auto& app = ui::Application::shared();
        std::size_t before = app.openedURLs().size();
        if (c.tapped)
            host_->web_view()->followLink(c.link);
        else
            js("location.href = " + fnd::json::dump(nlohmann::json(c.link)) + ";");
        settle();
        // Only the addresses opened during this case are compared.
        std::vector<std::string> opened(app.openedURLs().begin() + before, app.openedURLs().end());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(host_->web_view()->request().url, serviceUrl("/web/bridge.html"));
    }
}

TEST_F(JsWebViewTest, AConfirmIsAnsweredInTheWindow) {
    open(serviceUrl("/web/bridge.html"));
    struct Case {
        std::string button;
        std::string answer;
    };
    // The confirm button answers true and the cancel button answers false.
    for (const auto& c : std::vector<Case>{{"确定", "true"}, {"取消", "false"}}) {
        SCOPED_TRACE(c.button);
        std::string shown;
        whenAlertShows([&] {
            shown = ui::AlertView::visibleAlertViews().back()->message();
            ui::testing::pressAlertButton(c.button);
        });
        // setTimeout lets js() return before confirm blocks the page. The alert is answered from a
        // task run inside confirm's wait.
        js("window.__confirmed = 'waiting'; setTimeout(function () {"
           " window.__confirmed = String(confirm('确定报名这次外拍吗?')); }, 0);");
        ASSERT_TRUE(waitFor([&] { return js("window.__confirmed") != "waiting"; }, 5));
        EXPECT_EQ(shown, "确定报名这次外拍吗?");
        EXPECT_EQ(js("window.__confirmed"), c.answer);
    }
}

TEST_F(JsWebViewTest, AConfirmWaitEndsWhenItsWebViewGoes) {
    open(serviceUrl("/web/bridge.html"));
    bool cleared = false;
    std::shared_ptr<ui::AlertView> shown;
    whenAlertShows([&] {
        shown = ui::AlertView::visibleAlertViews().back();
        // The host is cleared while the confirm still waits. The alert must go away and the page
        // must be emptied.
        host_->web_clear_back_target();
        cleared = true;
    });
    js("setTimeout(function () { window.__confirmed = String(confirm('离开吗?')); }, 0);");
    ASSERT_TRUE(waitFor([&] { return cleared; }, 5));
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(waitFor([&] { return js("typeof DroskTamberlo") == "undefined"; }, 5))
        << "the page is emptied";
}

// A suite of its own: debug settings that switch the local web cache off do so for the run.
class JsWebViewDebugTest : public JsWebViewTest {};

// Debug settings without the cache switch read as the switch off wherever they are read: the
// device information reports the debug address without the cache, and pages go without it.
TEST_F(JsWebViewDebugTest, DebugSettingsWithoutTheCacheSwitchReadAsItOffEverywhere) {
    // These debug settings turn debug on and give a page address, but have no cache switch.
    fnd::UserDefaults::standard().set(
        js_web_view::kDebugKey,
        nlohmann::json{{"debug", 1}, {"url", serviceUrl("/web/bridge.html")}});
    EXPECT_EQ(general_fun::get_device_general_info()["debugmode"], "debugurl");
    // The host's own cache is made the shared one first. After a page opens under these settings,
    // the shared cache is another one, and the load goes to the debug address instead of the
    // address asked for.
    auto local =
        std::static_pointer_cast<net::URLCache>(js_web_view::return_share_instance_cache());
    net::URLCache::setShared(local);
    open(serviceUrl("/mobile/app"));
    EXPECT_EQ(host_->web_view()->request().url, serviceUrl("/web/bridge.html"));
    EXPECT_NE(net::URLCache::shared(), local);
}

}  // namespace
}  // namespace zorvan::testing
