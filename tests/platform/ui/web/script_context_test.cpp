/*
 * Exercises ScriptContext, a script window, through RecordingClient. That client logs every
 * navigation, history step, dialog and console line the scripts produce, and it answers fixed
 * values for history length, user agent and viewport. SetUp gives each test a fresh window whose
 * document starts at a fixed address with title "Page". Script results are compared as text. Timer
 * tests switch to AppTest's virtual clock and move time only by advancing it. Other tests drive
 * the document's progress through finishParsing, finishLoading and a second beginDocument.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fnd/clock.h"
#include "fnd/run_loop.h"
#include "support/app_test.h"
#include "ui/web/script_context.h"

namespace zorvan::testing {
namespace {

using ui::ScriptContext;
using ui::ScriptFailure;
using ui::ScriptNavigation;

// The fixed answers (3, "TestAgent/1.0", 320×480) are what history.length, navigator.userAgent and
// innerWidth/innerHeight read back below.
class RecordingClient : public ui::ScriptContextClient {
  public:
    void scriptRequestedNavigation(const ScriptNavigation& n) override { navigations.push_back(n); }
    void scriptRequestedHistoryStep(int delta) override { steps.push_back(delta); }
    int scriptHistoryLength() override { return 3; }
    void scriptAlert(const std::string& message) override { alerts.push_back(message); }
    // Confirms share the alerts list, with a "confirm:" prefix, so their order relative to alerts
    // is kept. The answer comes from confirmAnswer.
    bool scriptConfirm(const std::string& message) override {
        alerts.push_back("confirm:" + message);
        return confirmAnswer;
    }
    void scriptConsoleMessage(ui::ConsoleLevel level, const std::string& message) override {
        // Only Error gets "error:"; every other level is recorded as "log:".
        console.push_back((level == ui::ConsoleLevel::Error ? "error:" : "log:") + message);
    }
    std::string scriptUserAgent() override { return "TestAgent/1.0"; }
    std::pair<int, int> scriptViewportSize() override { return {320, 480}; }

    std::vector<ScriptNavigation> navigations;
    std::vector<int> steps;
    std::vector<std::string> alerts;
    std::vector<std::string> console;
    bool confirmAnswer = true;
};

class ScriptContextTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        context = std::make_unique<ScriptContext>(client);
        // The address has a path, a query and a fragment, so the location parts and relative links
        // have something to resolve against.
        context->beginDocument("http://127.0.0.1:8080/app/page.html?x=1#top", "Page");
    }
    void TearDown() override {
        // The window goes first so that it and its timers are gone before AppTest's teardown runs;
        // client, declared before context, also outlives it.
        context.reset();
        AppTest::TearDown();
    }
    // Only the text is kept, so a failed evaluation reads as "".
    std::string run(const std::string& script) { return context->evaluate(script).text; }

    RecordingClient client;
    std::unique_ptr<ScriptContext> context;
};

TEST_F(ScriptContextTest, ResultsComeBackAsTheWebViewGaveThem) {
    struct Case {
        const char* script;
        const char* text;
    };
    // Strings, numbers and booleans come back as JavaScript would print them. Objects, arrays,
    // undefined and null give "", so a script that wants structure must JSON.stringify it. The
    // length 3 shows that an embedded NUL survives, and the surrogate pair becomes one UTF-8
    // character.
    const std::vector<Case> cases = {
        {"'text'", "text"},
        {"6 * 7", "42"},
        {"0.5", "0.5"},
        {"1 / 0", "Infinity"},
        {"true", "true"},
        {"({a: 1})", ""},
        {"[1, 2]", ""},
        {"undefined", ""},
        {"null", ""},
        {"JSON.stringify({name: '模特', list: [1, 'a\"b']})",
         "{\"name\":\"模特\",\"list\":[1,\"a\\\"b\"]}"},
        {"'a\\u0000b'.length", "3"},
        {"'\\ud83d\\ude00'", "😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.script), c.text) << c.script;
}

TEST_F(ScriptContextTest, FailuresAreToldApartAndLeaveTheWindowUsable) {
    // The 0.2 s budget holds for every evaluate that follows. The two looping cases rely on it,
    // and the 5 s limit leaves slack.
    context->setTimeBudget(0.2);
    struct Case {
        std::string script;
        ScriptFailure failure;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {"null.x", ScriptFailure::Exception, "TypeError"},
        {"\n\nthrow new Error('boom')", ScriptFailure::Exception, "boom (line 3"},
        {"function (", ScriptFailure::Exception, "SyntaxError"},
        {"'\xC3\x28'", ScriptFailure::InvalidText, "UTF-8"},
        {"for (;;) {}", ScriptFailure::TimeBudget, "time budget"},
        {"throw {toString: function () { for (;;) {} }}", ScriptFailure::TimeBudget, "time budget"},
    };
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        auto result = context->evaluate(c.script);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(result.failure, c.failure) << c.script;
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos)
            << c.script << ": " << result.error;
        EXPECT_EQ(result.text, "") << c.script;
        EXPECT_LT(seconds, 5) << c.script;
        // After each failure the same window must still evaluate normally and keep its document.
        EXPECT_EQ(run("document.title + ' ' + (1 + 1)"), "Page 2") << "after " << c.script;
    }
}

TEST_F(ScriptContextTest, TimeWaitingInADialogIsNotChargedToTheScript) {
    // The dialog's owner spins for longer than the budget before it answers.
    struct SlowClient : RecordingClient {
        // This spins 500 ms, longer than the 0.3 s budget. The script only succeeds if time inside
        // the client's confirm is not counted.
        bool scriptConfirm(const std::string&) override {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < until) {
            }
            return true;
        }
    } slow;
    // The test uses a separate window on the slow client; the fixture's context is not involved.
    // The sum 0+…+999 gives 499500.
    ScriptContext window(slow);
    window.setTimeBudget(0.3);
    auto result = window.evaluate(
        "var n = 0; if (confirm('sure?')) { for (var i = 0; i < 1000; i++) n += i; } n");
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.text, "499500");
}

TEST_F(ScriptContextTest, WindowDocumentLocationAndNavigatorReadAsPagesExpect) {
    struct Case {
        const char* script;
        const char* text;
    };
    // readyState stays "loading" until finishParsing. host keeps the port and hostname drops it.
    // An anchor resolves '../x?y#z' against /app/page.html to /x?y#z. Assigning document.title is
    // seen by the host through title().
    const std::vector<Case> cases = {
        {"window === this && self === window && top === window", "true"},
        {"document.title", "Page"},
        {"document.readyState", "loading"},
        {"location.href", "http://127.0.0.1:8080/app/page.html?x=1#top"},
        {"location.protocol + '|' + location.host + '|' + location.hostname + '|' + location.port",
         "http:|127.0.0.1:8080|127.0.0.1|8080"},
        {"location.pathname + '|' + location.search + '|' + location.hash",
         "/app/page.html|?x=1|#top"},
        {"location.origin", "http://127.0.0.1:8080"},
        {"String(location)", "http://127.0.0.1:8080/app/page.html?x=1#top"},
        {"navigator.userAgent", "TestAgent/1.0"},
        {"history.length", "3"},
        {"innerWidth + 'x' + innerHeight", "320x480"},
        {"typeof JSON.parse", "function"},
        {"document.documentElement.tagName + document.body.tagName", "HTMLBODY"},
        {"var a = document.createElement('a'); a.href = '../x?y#z'; a.href",
         "http://127.0.0.1:8080/x?y#z"},
        {"btoa('ab?') + ' ' + atob('YWI/')", "YWI/ ab?"},
        {"document.title = 'New'; document.title", "New"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.script), c.text) << c.script;
    EXPECT_EQ(context->title(), "New");
}

TEST_F(ScriptContextTest, PageNavigationsReachTheClientResolvedAndTyped) {
    struct Case {
        const char* script;
        const char* url;
        ui::NavigationType type;
        bool mainFrame;
        bool replace;
    };
    using T = ui::NavigationType;
    // Each script must raise exactly one request. Relative targets are resolved and custom schemes
    // pass through unchanged. replace() and reload() set replace, and reload keeps the fragment
    // and is typed Reload. An attached iframe gives mainFrame false, and a clicked anchor gives
    // LinkClicked.
    const std::vector<Case> cases = {
        {"location.href = 'tmbrscheme://__TMBR_QUEUE_MESSAGE__/'",
         "tmbrscheme://__TMBR_QUEUE_MESSAGE__/", T::Other, true, false},
        {"window.location = 'next.html'", "http://127.0.0.1:8080/app/next.html", T::Other, true,
         false},
        {"document.location = '/root'", "http://127.0.0.1:8080/root", T::Other, true, false},
        {"location.assign('?q=2')", "http://127.0.0.1:8080/app/page.html?q=2", T::Other, true,
         false},
        {"location.replace('other.html')", "http://127.0.0.1:8080/app/other.html", T::Other, true,
         true},
        {"location.reload()", "http://127.0.0.1:8080/app/page.html?x=1#top", T::Reload, true, true},
        {"location.hash = 'part'", "http://127.0.0.1:8080/app/page.html?x=1#part", T::Other, true,
         false},
        {"var f = document.createElement('iframe'); f.style.display = 'none';"
         "f.src = 'tmbrscheme://__TMBR_QUEUE_MESSAGE__/'; document.documentElement.appendChild(f)",
         "tmbrscheme://__TMBR_QUEUE_MESSAGE__/", T::Other, false, false},
        {"var a = document.createElement('a'); a.href = 'userOtherBrowser://url=http://x.cn/';"
         "document.body.appendChild(a); a.click()",
         "userOtherBrowser://url=http://x.cn/", T::LinkClicked, true, false},
    };
    for (const auto& c : cases) {
        // The client is shared by all rows, so its log is cleared before each one.
        client.navigations.clear();
        run(c.script);
        ASSERT_EQ(client.navigations.size(), 1u) << c.script;
        const auto& n = client.navigations[0];
        EXPECT_EQ(n.url, c.url) << c.script;
        EXPECT_EQ(n.type, c.type) << c.script;
        EXPECT_EQ(n.mainFrame, c.mainFrame) << c.script;
        EXPECT_EQ(n.replace, c.replace) << c.script;
    }
}

// Setting src before the frame is attached raises nothing; attaching raises the current src. A
// change while attached raises again, and after removal nothing is raised.
TEST_F(ScriptContextTest, AFrameSignalsOnlyOnceInTheDocument) {
    run("var f = document.createElement('iframe'); f.src = 'sig://one'");
    EXPECT_TRUE(client.navigations.empty());
    run("document.documentElement.appendChild(f)");
    run("f.src = 'sig://two'");
    run("document.documentElement.removeChild(f); f.src = 'sig://three'");
    ASSERT_EQ(client.navigations.size(), 2u);
    EXPECT_EQ(client.navigations[0].url, "sig://one");
    EXPECT_EQ(client.navigations[1].url, "sig://two");
}

TEST_F(ScriptContextTest, TimersRunOnTheClockInOrder) {
    // Deadlines: interval 60/120/180 then cleared, 'a' 100, 'b' 200, string code 300, and 'never'
    // cleared, so 4 are pending. At 0.1 s, i1 (60) and a (100) have fired, and the rest fire after
    // the further second.
    auto& clock = useVirtualClock();
    run("var log = [];"
        "setTimeout(function () { log.push('b'); }, 200);"
        "setTimeout(function (x) { log.push(x); }, 100, 'a');"
        "var gone = setTimeout(function () { log.push('never'); }, 50); clearTimeout(gone);"
        "var n = 0, every = setInterval(function () { log.push('i' + (++n)); if (n == 3) "
        "clearInterval(every); }, 60);"
        "setTimeout('log.push(\"text\")', 300);");
    EXPECT_EQ(context->pendingTimers(), 4u);
    clock.advance(0.1);
    EXPECT_EQ(run("log.join()"), "i1,a");
    clock.advance(1);
    EXPECT_EQ(run("log.join()"), "i1,a,i2,i3,b,text");
    EXPECT_EQ(context->pendingTimers(), 0u);
}

TEST_F(ScriptContextTest, AChainOfZeroDelayTimersLetsTheClockMove) {
    auto& clock = useVirtualClock();
    // Each run schedules the next at zero delay. The bounds show that in 0.1 s of clock time the
    // chain neither stalls nor runs without limit.
    run("var count = 0; function again() { count++; setTimeout(again, 0); } again();");
    clock.advance(0.1);
    int count = std::stoi(run("count"));
    EXPECT_GT(count, 5);
    EXPECT_LT(count, 40);
}

TEST_F(ScriptContextTest, TimerErrorsGoToTheConsoleAndClosingCancelsTimers) {
    auto& clock = useVirtualClock();
    run("setTimeout(function () { undefinedFunction(); }, 10); setTimeout(function () { "
        "alert('late'); }, 20);");
    // At 0.015 s only the 10 ms timer has fired. Its uncaught error goes to the console rather
    // than to any evaluate result.
    clock.advance(0.015);
    ASSERT_EQ(client.console.size(), 1u);
    EXPECT_NE(client.console[0].find("error:Uncaught ReferenceError"), std::string::npos)
        << client.console[0];
    // Destroying the window must cancel the 20 ms timer: no alert is shown and the main run loop
    // is left with no timers.
    context.reset();
    clock.advance(1);
    EXPECT_TRUE(client.alerts.empty());
    EXPECT_EQ(fnd::RunLoop::main().pendingTimers(), 0u);
}

TEST_F(ScriptContextTest, DialogsAndConsoleReachTheClient) {
    client.confirmAnswer = false;
    // alert() with no argument reports "", and confirm's false answer comes back as the text
    // "false".
    EXPECT_EQ(run("alert('hi'); alert(); confirm('sure?')"), "false");
    // Arguments are joined with spaces and objects are written as JSON.
    run("console.log('n', 1, {a: [2]}); console.error('bad')");
    EXPECT_EQ(client.alerts, (std::vector<std::string>{"hi", "", "confirm:sure?"}));
    EXPECT_EQ(client.console, (std::vector<std::string>{"log:n 1 {\"a\":[2]}", "error:bad"}));
}

TEST_F(ScriptContextTest, LoadEventsFollowTheDocumentsProgress) {
    run("var seen = [];"
        "document.addEventListener('DOMContentLoaded', function () { seen.push('ready:' + "
        "document.readyState); });"
        "window.onload = function () { seen.push('load:' + document.readyState); };"
        "window.addEventListener('load', function () { throw new Error('handler'); });");
    // DOMContentLoaded sees "interactive" after finishParsing, and load handlers see "complete"
    // after finishLoading. The throwing listener's error reaches the console.
    context->finishParsing();
    context->finishLoading();
    EXPECT_EQ(run("seen.join()"), "ready:interactive,load:complete");
    EXPECT_EQ(context->readyState(), "complete");
    ASSERT_EQ(client.console.size(), 1u);
    EXPECT_NE(client.console[0].find("handler"), std::string::npos);
}

TEST_F(ScriptContextTest, ANewDocumentKeepsTheWindowsGlobals) {
    run("window.__info = {token: 't'}; "
        "document.documentElement.appendChild(document.createElement('div'))");
    // beginDocument replaces title, location and tree, so the added div is gone and the root has 2
    // children, while window globals such as __info remain.
    context->beginDocument("http://127.0.0.1:8080/second.html", "Second");
    EXPECT_EQ(run("__info.token + '|' + document.title + '|' + location.pathname + '|' + "
                  "document.documentElement.children.length"),
              "t|Second|/second.html|2");
}

}  // namespace
}  // namespace zorvan::testing
