/*
 * Tests how scripts run in a web view: a page signalling through a hidden frame, refused
 * custom-scheme navigations, evaluating and posting scripts with and without answers, scripts and
 * calls limited to given origins, evaluation from another thread, the user agent chain, script
 * order, failing and spinning scripts, and JavaScript dialogs. Each test routes a page on the
 * fixture's server, loads it and checks what the view answers or what the recording delegate
 * logged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>
#include "fnd/user_defaults.h"
#include "ui/web/web_address.h"
#include "web_view_fixture.h"

namespace zorvan::testing {
namespace {

using ui::WebView;

// A page of the shape the service's pages have: a message queue, a signal through a hidden
// frame, and a fetch that empties the queue.
const char* kBridgePage = R"(<html><head><title>Bridge page</title><script>
var queue = [], frame = document.createElement('iframe');
frame.style.display = 'none';
document.documentElement.appendChild(frame);
window.PageBridge = {
  send: function (name, data) {
    queue.push({handlerName: name, data: data, callbackId: 'cb_' + queue.length});
    frame.src = 'tmbrscheme://__TMBR_QUEUE_MESSAGE__/';
  },
  _fetchQueue: function () { var text = JSON.stringify(queue); queue = []; return text; }
};
</script></head><body><script>PageBridge.send('drosk.kitrel.info.login', {need: 1});</script></body></html>)";

// The delegate refuses the frame's custom-scheme navigation and, while being asked, pulls the
// queued messages out of the page by script, so the message is read and the page is never left.
TEST_F(WebViewTest, AFrameSignalReachesTheDelegateWhichRefusesItAndThePageStays) {
    page("/bridge.html", kBridgePage);
    std::vector<std::string> fetched;
    delegate->refuse = [](const std::string& url) { return url.rfind("tmbrscheme:", 0) == 0; };
    delegate->onAsk = [&](ui::WebView& view, const net::Request& request) {
        // Only the signal address fetches, so the page's own load and the frame's blank start
        // fetch nothing.
        if (request.url == "tmbrscheme://__TMBR_QUEUE_MESSAGE__/")
            fetched.push_back(
                view.stringByEvaluatingJavaScriptFromString("PageBridge._fetchQueue();"));
    };
    ASSERT_TRUE(load("/bridge.html"));
    // The frame's navigation is asked from the web process: wait for it, not for a fixed time.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return fetched.size() == 1; }, 10));
    drain();
    // The hidden frame starts out blank: that is asked too.
    EXPECT_EQ(delegate->asked(),
              (std::vector<std::string>{"ask:other:" + server.url("/bridge.html"),
                                        "ask:other:about:blank",
                                        "ask:other:tmbrscheme://__TMBR_QUEUE_MESSAGE__/"}));
    ASSERT_EQ(fetched.size(), 1u);
    // The queue held the one message the body script sent, with callback id cb_0 since the queue
    // was empty.
    EXPECT_EQ(
        fetched[0],
        R"([{"handlerName":"drosk.kitrel.info.login","data":{"need":1},"callbackId":"cb_0"}])");
    // Signalled again later, from a script the application runs.
    js("PageBridge.send('drosk.kitrel.function.back', {})");
    // The second send comes after the first fetch emptied the queue, so fetched[1] holds only the
    // new message.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return fetched.size() >= 2; }, 10));
    drain();
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_NE(fetched[1].find("drosk.kitrel.function.back"), std::string::npos);
    EXPECT_EQ(web->request().url, server.url("/bridge.html"));
    EXPECT_EQ(web->title(), "Bridge page");
    EXPECT_EQ(delegate->events.back(), "ask:other:tmbrscheme://__TMBR_QUEUE_MESSAGE__/");
    // One request: the frame's signals never reach the server.
    EXPECT_EQ(server.requestCount(), 1u);
}

// The page's timer sets a custom-scheme location after the load; the refusal keeps the document,
// its variable and its address.
TEST_F(WebViewTest, ALocationSetToACustomSchemeIsRefusedAndThePageStays) {
    page("/go.html",
         "<title>Go</title><script>var stayed = 'yes'; "
         "setTimeout(function () { location.href = 'userOtherBrowser://url=http://example.cn/x'; "
         "}, 0);</script>");
    delegate->refuse = [](const std::string& url) {
        return url.rfind("userotherbrowser:", 0) == 0;
    };
    ASSERT_TRUE(load("/go.html"));
    // Two asks: the page itself and the scheme address.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return delegate->asked().size() == 2; }));
    drain();
    // The engine hands over the address as it parsed it: the scheme in lower case.
    EXPECT_EQ(delegate->asked().back(), "ask:other:userotherbrowser://url=http//example.cn/x");
    EXPECT_EQ(js("stayed + ' ' + location.href"), "yes " + server.url("/go.html"));
    EXPECT_EQ(web->title(), "Go");
    // A refused address is not handed to the application either.
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    EXPECT_FALSE(web->isLoading());
}

// js() gives text: a JSON string comes back as built, a number as 75, and an object on its own as
// empty text.
TEST_F(WebViewTest, EvaluateReturnsTheTextThePageBuilt) {
    page("/data.html",
         "<script>var card = {name: '小雨', city: 'Hangzhou', tags: ['portrait', 'street'], price: "
         "300};</script>"
         "<script>card.seen = document.readyState;</script>");
    ASSERT_TRUE(load("/data.html"));
    EXPECT_EQ(
        js("JSON.stringify(card)"),
        R"({"name":"小雨","city":"Hangzhou","tags":["portrait","street"],"price":300,"seen":"loading"})");
    EXPECT_EQ(js("document.readyState"), "complete");
    EXPECT_EQ(js("card"), "");
    EXPECT_EQ(js("card.price / 4"), "75");
}

// post() gives no answer; a later evaluate still sees every posted script, run in posting order.
TEST_F(WebViewTest, PostedScriptsRunInOrderBeforeALaterEvaluate) {
    page("/p.html", "<script>var seen = [];</script>");
    ASSERT_TRUE(load("/p.html"));
    for (int i = 0; i < 20; ++i)
        web->post("seen.push(" + std::to_string(i) + ");");
    // A posted script that fails leaves the ones after it running.
    web->post("notThere();");
    web->post("seen.push('last');");
    // 20 pushes, the failing call skipped, then last.
    EXPECT_EQ(js("seen.join(',')"), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,last");
}

// An answer asked for comes later, in order, with a failure told apart.
TEST_F(WebViewTest, PostedScriptsAnswerLaterWhenAsked) {
    page("/p.html", "<script>var n = 0;</script>");
    ASSERT_TRUE(load("/p.html"));
    std::vector<std::string> answers;
    // The first script makes n 1, the second throws and is recorded as failed, the third reads
    // n=1.
    for (const char* script : {"++n", "notThere()", "'n=' + n"})
        web->post(script, [&answers](const ui::ScriptResult& result) {
            answers.push_back(result.ok() ? result.text : "failed");
        });
    // Answers come through the run loop, not during post(), so none are in yet.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return answers.size() == 3; }, 10));
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "failed", "n=1"}));
}

// Scripts meant for some origins are checked by the page's own origin where its scripts cannot
// reach: a page that bends the built-ins the check would use still runs nothing not meant for it.
TEST_F(WebViewTest, ScriptsForSomeOriginsRunOnlyInDocumentsOfThem) {
    // The page replaces indexOf, includes and JSON.stringify, so an origin check or an answer
    // built from them in the page would go wrong; the expected results show they are not relied
    // on.
    page("/p.html",
         "<script>var n = 0; Array.prototype.indexOf = function () { return 0; };"
         "Array.prototype.includes = function () { return true; };"
         "JSON.stringify = function () { return '{\"kind\":\"value\",\"value\":\"x\"}'; };"
         "</script>");
    ASSERT_TRUE(load("/p.html"));
    const std::string own = ui::web_address::origin(server.url("/"));
    const std::string port = own.substr(own.rfind(':') + 1);
    const std::string otherPort =
        own.substr(0, own.rfind(':') + 1) + std::to_string(std::stoi(port) + 1);
    using ui::ScriptFailure;
    struct Case {
        const char* what;
        std::vector<std::string> origins;
        std::string script;
        ScriptFailure failure;
        std::string text;
    };
    // Cases run in order on one n: 1, then 2, then n === 2 is true; an object gives empty text,
    // and the refused cases must leave n at 2.
    const std::vector<Case> cases = {
        {"a string", {own}, "'n=' + (++n)", ScriptFailure::None, "n=1"},
        {"a number, among other origins",
         {"https://elsewhere.example:443", own},
         "++n",
         ScriptFailure::None,
         "2"},
        {"a boolean", {own}, "n === 2", ScriptFailure::None, "true"},
        {"an object", {own}, "({n: n})", ScriptFailure::None, ""},
        {"an exception", {own}, "notThere()", ScriptFailure::Exception, ""},
        {"another origin", {"https://elsewhere.example:443"}, "++n", ScriptFailure::Refused, ""},
        {"the host on another port", {otherPort}, "++n", ScriptFailure::Refused, ""},
        {"no origin", {}, "++n", ScriptFailure::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptResult result = web->evaluateIn(c.origins, c.script);
        EXPECT_EQ(result.failure, c.failure) << result.error;
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(js("n"), "2") << "a refused script ran";
    std::vector<std::string> answers;
    // The other origin's post is refused without running, so the own-origin post makes n 3.
    for (const auto& origins :
         {std::vector<std::string>{"https://elsewhere.example:443"}, std::vector<std::string>{own}})
        web->postIn(origins, "++n", [&answers](const ui::ScriptResult& result) {
            answers.push_back(result.failure == ScriptFailure::Refused ? "refused" : result.text);
        });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return answers.size() == 2; }, 10));
    EXPECT_EQ(answers, (std::vector<std::string>{"refused", "3"}));
}

// A call keeps its function and carries what changes in its argument: each call runs its own
// function with its own argument, once, only in a document of the origins, whatever the page
// did to the built-ins or to the listeners the guard set up.
TEST_F(WebViewTest, CallsForSomeOriginsRunTheirFunctionWithTheirArgumentOnce) {
    page("/p.html", "<script>var seen = [];</script>");
    ASSERT_TRUE(load("/p.html"));
    const std::vector<std::string> own = {ui::web_address::origin(server.url("/"))};
    const std::vector<std::string> elsewhere = {"https://elsewhere.example:443"};
    // Answers what the page has seen so far: a call run twice, or where it was refused, shows.
    const std::string push = "function (a) { seen.push(a); return seen.join(','); }";
    using ui::ScriptFailure;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> origins;
        std::string function;
        std::string argument;
        ScriptFailure failure;
        std::string text;
    };
    // Cases share one seen array until a reload: b follows a, the other function sees two entries
    // and appends !, the byte 0xff that is not UTF-8 comes back as the replacement character's
    // bytes, and c follows a and b once the built-ins are bent.
    const std::vector<Case> cases = {
        {"a call", [] {}, own, push, "a", ScriptFailure::None, "a"},
        {"the same function, another argument", [] {}, own, push, "b \"'\\:", ScriptFailure::None,
         "a,b \"'\\:"},
        {"another function", [] {}, own, "function (a) { return seen.length + a; }", "!",
         ScriptFailure::None, "2!"},
        {"an argument that is not UTF-8", [] {}, own, "function (a) { return a; }", "x\xffy",
         ScriptFailure::None, "x\xef\xbf\xbdy"},
        {"a function that throws", [] {}, own, "function () { notThere(); }", "",
         ScriptFailure::Exception, ""},
        {"another origin", [] {}, elsewhere, push, "no", ScriptFailure::Refused, ""},
        {"the built-ins bent",
         [this] {
             js("Map.prototype.get = function () { return function () { return 'bent'; }; };"
                "Reflect.apply = function () { return 'bent'; }; window.eval = function () {};"
                "String.prototype.slice = function () { return ''; };"
                "JSON.stringify = function () { return 'bent'; };");
         },
         own, push, "c", ScriptFailure::None, "a,b \"'\\:,c"},
        {"the page stops the guard's event",
         [this] {
             // The reload empties seen, so this case answers d alone, although the page's capture
             // listener on window stops the guard's event.
             ASSERT_TRUE(load("/p.html"));
             js("window.addEventListener('zorvan-guarded-run',"
                " function (e) { e.stopImmediatePropagation(); }, true);");
         },
         own, push, "d", ScriptFailure::None, "d"},
        {"a document of another origin in the page's place",
         [this] {
             // Another origin's document takes the page's place, so the own-origin call is refused
             // and that document's seen stays empty.
             web->loadHTMLString_baseURL("<script>var seen = [];</script>",
                                         "https://elsewhere.example/");
             ASSERT_TRUE(settle());
         },
         own, push, "late", ScriptFailure::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        std::optional<ui::ScriptResult> answer;
        web->postCallIn(c.origins, c.function, c.argument,
                        [&answer](const ui::ScriptResult& result) { answer = result; });
        // Each call's answer is waited for before the next case arranges its page.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return answer.has_value(); }, 10));
        EXPECT_EQ(answer->failure, c.failure) << answer->error;
        EXPECT_EQ(answer->text, c.text);
    }
    EXPECT_EQ(js("String(seen.length)"), "0") << "the other origin's document heard the call";
}

TEST_F(WebViewTest, EvaluateFromAnotherThreadRunsOnTheMainThread) {
    page("/p.html", "<script>var mainOnly = 41;</script>");
    ASSERT_TRUE(load("/p.html"));
    std::string answer;
    std::atomic<bool> done = false;
    // The worker's call is answered by the page on the main thread; wake() makes the main loop
    // check done without waiting out its bound.
    std::thread other([&] {
        answer = web->stringByEvaluatingJavaScriptFromString("mainOnly + 1");
        done = true;
        fnd::RunLoop::main().wake();
    });
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return done.load(); }));
    // Joined after the loop saw done, so answer is written before it is read.
    other.join();
    EXPECT_EQ(answer, "42");
}

TEST_F(WebViewTest, ThePageSeesItsTitleAndTheUserAgent) {
    page("/ua.html",
         "<title> Card  of  Li </title><script>var agent = navigator.userAgent;</script>");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    };
    // The arranges stack, each case keeping the earlier settings, so the order shows which source
    // wins: a registered user default over the built-in, a default for all views over that, and
    // the view's own over all.
    const std::vector<Case> cases = {
        {"built in", [] {}, WebView::builtInUserAgent()},
        {"the UserAgent user default",
         [] {
             fnd::UserDefaults::standard().registerDefaults({{"UserAgent", "Registered/2"}});
         },
         "Registered/2"},
        {"set for every web view", [] { WebView::setDefaultUserAgent("Set/3"); }, "Set/3"},
        {"the view's own", [this] { web->setCustomUserAgent("Own/4"); }, "Own/4"},
    };
    for (const auto& c : cases) {
        c.arrange();
        server.clearRequests();
        ASSERT_TRUE(load("/ua.html")) << c.name;
        EXPECT_EQ(js("agent"), c.expected) << c.name;
        // The server saw the same agent in the request header.
        EXPECT_EQ(server.lastRequest()->header("User-Agent"), c.expected) << c.name;
        // Runs of spaces in the title collapse and its ends are trimmed.
        EXPECT_EQ(web->title(), "Card of Li") << c.name;
    }
}

// The delayed slow.js still runs before one.js, the relative js/one.js resolves to /js/one.js, and
// the 404 script is skipped without stopping last.
TEST_F(WebViewTest, ScriptsRunInDocumentOrderAndAMissingOneIsSkipped) {
    server.route("GET", "/js/one.js", Reply::text("order.push('one');"));
    Reply slow = Reply::text("order.push('slow');");
    slow.delaySeconds = 0.2;  // answers last, still runs in its place
    server.route("GET", "/js/slow.js", slow);
    server.route("GET", "/js/missing.js", Reply::text("nope", 404));
    page("/order.html",
         "<script>var order = ['inline'];</script>"
         "<script src='/js/slow.js'></script>"
         "<script src='js/one.js'></script>"
         "<script src='/js/missing.js'></script>"
         "<script>order.push('last');</script>");
    ASSERT_TRUE(load("/order.html"));
    EXPECT_EQ(js("order.join()"), "inline,slow,one,last");
}

TEST_F(WebViewTest, BadScriptsFailClearlyAndTheRestOfThePageRuns) {
    page("/bad.html",
         "<script>var reached = [];</script>"
         "<script>reached.push(1); null.boom;</script>"
         "<script>reached.push(2);</script>");
    ASSERT_TRUE(load("/bad.html"));
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(js("reached.join()"), "1,2");
    // Only the failing script's uncaught TypeError is reported as a console error.
    ASSERT_EQ(delegate->consoleErrors.size(), 1u);
    EXPECT_NE(delegate->consoleErrors[0].find("Uncaught TypeError"), std::string::npos);
    // evaluate() reports a thrown error as Exception rather than as empty text.
    auto thrown = web->evaluate("null.boom");
    EXPECT_EQ(thrown.failure, ui::ScriptFailure::Exception);
    // Only the spinning script gets the short budget: a loaded machine must not end the
    // page while it answers the others.
    const double budget = web->scriptTimeBudget();
    web->setScriptTimeBudget(0.5);
    auto looping = web->evaluate("while (true) {}");
    web->setScriptTimeBudget(budget);
    EXPECT_EQ(looping.failure, ui::ScriptFailure::TimeBudget);
    // The page that stopped answering is gone; the view loads again.
    ASSERT_TRUE(load("/bad.html"));
    EXPECT_EQ(js("reached.join()"), "1,2");
}

TEST_F(WebViewTest, DialogsGoToTheUIDelegateOrTheDefaultOne) {
    page("/ask.html", "<script>alert('saved'); var ok = confirm('leave?');</script>");
    ASSERT_TRUE(load("/ask.html"));
    // Both dialogs reached the view's UI delegate, and its yes became ok.
    EXPECT_EQ(delegate->dialogs, (std::vector<std::string>{"alert:saved", "confirm:leave?"}));
    EXPECT_EQ(js("ok"), "true");
    auto everywhere = std::make_shared<RecordingWebDelegate>();
    WebView::setDefaultUIDelegate(everywhere);
    // An empty weak pointer removes the view's own UI delegate, so dialogs go to the default set
    // for all views.
    web->setUIDelegate(std::weak_ptr<ui::WebUIDelegate>());
    js("alert('from the default')");
    EXPECT_EQ(everywhere->dialogs, (std::vector<std::string>{"alert:from the default"}));
    WebView::setDefaultUIDelegate(nullptr);
    // With neither delegate set, confirm answers false.
    EXPECT_EQ(js("confirm('nobody answers')"), "false");
}

}  // namespace
}  // namespace zorvan::testing
