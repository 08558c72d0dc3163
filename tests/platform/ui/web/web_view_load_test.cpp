/*
 * Checks how a web view loads pages from the fixture's local server: failures of several kinds,
 * the committed request, the navigation types asked of the delegate, history, cancelled and
 * redirected loads, pages from the URL cache, HTML given as text, outside schemes, drawing,
 * scrolling, taps and typing. Each test routes pages, drives the view and waits on the main run
 * loop until the recording delegate shows the load has ended, then compares the delegate's log,
 * the title and values read back by script. The HTTP date and freshness rules of the cache policy
 * are tested without a view.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fnd/clock.h"
#include "support/screens.h"
#include "ui/keyboard.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"
#include "ui/web/http_cache_policy.h"
#include "ui/window.h"
#include "web_view_fixture.h"

namespace zorvan::testing {
namespace {

using ui::WebErrorCode;

// A loopback port that is bound but not listening: connecting to it is refused.
int refusingPort(int* fd) {
    *fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-filled, so the port is 0 and bind lets the system pick a free one, which getsockname
    // reads back; with no listen, a connection to it is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(*fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Home is shown first so each failure can be checked to leave that document in place: its title
// stays and its script variable still answers 1.
TEST_F(WebViewTest, LoadsThatGetNoPageFailAndThePageShownStays) {
    page("/home.html", "<title>Home</title><script>var alive = 1;</script>");
    Reply slow = Reply::text("<title>late</title>");
    slow.delaySeconds = 3;
    server.route("GET", "/slow.html", slow);
    int fd = -1;
    int port = refusingPort(&fd);
    struct Case {
        const char* name;
        net::Request request;
        WebErrorCode code;
    };
    net::Request timed = net::Request::get(server.url("/slow.html"));
    // 0.3 seconds against a reply held for 3, so the request times out long before the page would
    // arrive.
    timed.timeoutSeconds = 0.3;
    const std::vector<Case> cases = {
        {"refused connection", net::Request::get("http://127.0.0.1:" + std::to_string(port) + "/x"),
         WebErrorCode::CannotConnectToHost},
        {"time-out", timed, WebErrorCode::TimedOut},
        {"not an address", net::Request::get("no address"), WebErrorCode::BadURL},
        {"a scheme nothing opens", net::Request::get("weixin://pay?x=1"),
         WebErrorCode::UnsupportedURL},
    };
    ASSERT_TRUE(load("/home.html"));
    for (const auto& c : cases) {
        // Cleared per case so errors[0] is this case's failure.
        delegate->errors.clear();
        web->loadRequest(c.request);
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !delegate->errors.empty(); }, 5))
            << c.name;
        EXPECT_EQ(delegate->errors[0].code, c.code)
            << c.name << ": " << delegate->errors[0].description;
        EXPECT_EQ(delegate->errors[0].failingURL, c.request.url) << c.name;
        EXPECT_FALSE(web->isLoading()) << c.name;
        EXPECT_EQ(web->title(), "Home") << c.name;
        EXPECT_EQ(js("alive"), "1") << c.name;
    }
    // Closed only at the end, so the port stays bound and no other socket takes it while the cases
    // run.
    close(fd);
}

// A new document whose load is held open (a picture that takes long) is the one the view stands
// for from the moment the engine commits it: whoever decides by the address decides by the
// document whose scripts run.
TEST_F(WebViewTest, TheRequestIsTheCommittedDocumentsWhileItsLoadIsHeldOpen) {
    page("/a.html", "<p>a</p>");
    page("/b.html", "<script>var b = 1;</script><img src='/slow.png'>");
    Reply slow = Reply::text("x");
    slow.contentType = "image/png";
    // Held for 25 seconds, beyond the 10-second wait below, so b.html's load is still open when
    // its script is checked.
    slow.delaySeconds = 25;
    server.route("GET", "/slow.png", slow);
    ASSERT_TRUE(load("/a.html"));
    EXPECT_EQ(web->request().url, server.url("/a.html"));
    web->followLink(server.url("/b.html"));
    // b's variable existing shows b.html is committed; request() must already name it although the
    // view is still loading.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return js("typeof b") == "number"; }, 10));
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->request().url, server.url("/b.html"));
}

// A 404 with a body ends in finish, not fail, and its page is shown and scripted like any other.
TEST_F(WebViewTest, AnHttpErrorPageIsAFinishedLoad) {
    page("/gone.html", "<title>Not here</title><script>var shown = true;</script>", 404);
    ASSERT_TRUE(load("/gone.html"));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask:other:" + server.url("/gone.html"),
                                                          "start", "finish"}));
    EXPECT_EQ(web->title(), "Not here");
    EXPECT_EQ(js("shown"), "true");
}

// Steps run in order and each builds on the history the one before left: the reload is of b.html,
// back reaches a.html, forward b.html, the reload after the form resends it, and history.back from
// a.html returns to /form.
TEST_F(WebViewTest, EveryNavigationIsAskedWithItsType) {
    page("/a.html", "<title>A</title>");
    page("/b.html", "<title>B</title>");
    Reply posted = Reply::text("<title>Posted</title>");
    posted.contentType = "text/html";
    server.route("POST", "/form", posted);
    ASSERT_TRUE(load("/a.html"));
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string asked;
        std::string title;
    };
    const std::vector<Step> steps = {
        {"a tapped link", [&] { web->followLink("b.html"); }, "ask:link:" + server.url("/b.html"),
         "B"},
        {"a reload", [&] { web->reload(); }, "ask:reload:" + server.url("/b.html"), "B"},
        {"back", [&] { web->goBack(); }, "ask:backforward:" + server.url("/a.html"), "A"},
        {"forward", [&] { web->goForward(); }, "ask:backforward:" + server.url("/b.html"), "B"},
        {"a form",
         [&] {
             // Posts phone=138 to /form, answered by the server's POST route.
             web->submitForm("/form", {{"phone", "138"}});
         },
         "ask:form:" + server.url("/form"), "Posted"},
        {"the form sent again", [&] { web->reload(); }, "ask:resubmit:" + server.url("/form"),
         "Posted"},
        {"script", [&] { js("location.href = '/a.html'"); }, "ask:other:" + server.url("/a.html"),
         "A"},
        {"history from script", [&] { js("history.back()"); },
         "ask:backforward:" + server.url("/form"), "Posted"},
    };
    for (const auto& step : steps) {
        // Cleared per step so asked()[0] is the first navigation this step caused.
        delegate->events.clear();
        step.act();
        ASSERT_TRUE(settle()) << step.name;
        ASSERT_FALSE(delegate->asked().empty()) << step.name;
        EXPECT_EQ(delegate->asked()[0], step.asked) << step.name;
        EXPECT_EQ(delegate->events.back(), "finish") << step.name;
        EXPECT_EQ(web->title(), step.title) << step.name;
    }
    auto posts = server.requests();
    int formPosts = 0;
    // Counts POSTs carrying the form value: the submit and the resubmitting reload make two.
    for (const auto& r : posts)
        if (r.method == "POST" && r.formValue("phone") == "138") ++formPosts;
    EXPECT_GE(formPosts, 2);  // going back may show the page kept, without posting again
}

// Walks history across loads and a fragment change; the server's request count shows which moves
// fetched a page.
TEST_F(WebViewTest, BackHistoryFollowsTheDocumentsShown) {
    page("/1.html", "<title>1</title>");
    page("/2.html", "<title>2</title>");
    page("/3.html", "<title>3</title>");
    EXPECT_FALSE(web->canGoBack());
    ASSERT_TRUE(load("/1.html"));
    ASSERT_TRUE(load("/2.html"));
    js("location.hash = 'part'");
    EXPECT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return web->request().url == server.url("/2.html#part"); }, 10));
    drain();
    EXPECT_EQ(web->request().url, server.url("/2.html#part"));
    EXPECT_EQ(server.requestCount(), 2u);  // a fragment does not load
    // Three entries: 1.html, 2.html and 2.html#part.
    EXPECT_EQ(js("history.length"), "3");
    web->goBack();  // to 2.html without the fragment: the document stays
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return web->canGoForward() && web->request().url == server.url("/2.html"); }, 5));
    EXPECT_EQ(server.requestCount(), 2u);
    // This move leaves the document, so it is a real load and settle() waits for it.
    web->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->title(), "1");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    // A new load after going back drops the forward entry.
    ASSERT_TRUE(load("/3.html"));
    EXPECT_FALSE(web->canGoForward());
    EXPECT_TRUE(web->canGoBack());
}

TEST_F(WebViewTest, ALoadReplacedOrStoppedFailsAsCancelled) {
    Reply slow = Reply::text("<title>slow</title>");
    // Held 2 seconds so the second request comes while the first is under way.
    slow.delaySeconds = 2;
    server.route("GET", "/slow.html", slow);
    page("/quick.html", "<title>quick</title>");
    web->loadRequest(net::Request::get(server.url("/slow.html")));
    ASSERT_TRUE(startedLoad());
    web->loadRequest(net::Request::get(server.url("/quick.html")));
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return delegate->finished == 1 && !web->isLoading(); }, 10));
    // The slow load ends as cancelled once, before the quick one starts; the engine may end it
    // before or after asking about the quick one.
    auto& events = delegate->events;
    auto count = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    // Six events: ask and start for the slow load, its cancellation, the ask for the quick one,
    // then start and finish; only the cancellation's place against that ask may vary, which the
    // counts allow.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], "ask:other:" + server.url("/slow.html"));
    EXPECT_EQ(events[1], "start");
    EXPECT_EQ(count("fail:cancelled"), 1);
    EXPECT_EQ(count("ask:other:" + server.url("/quick.html")), 1);
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"start", "finish"}));
    delegate->events.clear();
    web->loadRequest(net::Request::get(server.url("/slow.html")));
    ASSERT_TRUE(startedLoad());
    EXPECT_TRUE(web->isLoading());
    // Not loading is checked at once; drain() lets reports posted by the stop arrive before the
    // log is compared.
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    drain();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask:other:" + server.url("/slow.html"),
                                                          "start", "fail:cancelled"}));
    // The stopped load shows nothing, so the quick page stays.
    EXPECT_EQ(web->title(), "quick");
}

// A delegate that starts a load from inside its failure callback must still see each started load
// end exactly once.
TEST_F(WebViewTest, EveryStartedLoadEndsOnceEvenWhenTheDelegateLoadsAgainOnACancel) {
    Reply slow = Reply::text("<title>slow</title>");
    slow.delaySeconds = 0.5;
    slow.contentType = "text/html";
    server.route("GET", "/slow.html", slow);
    page("/rescue.html", "<title>rescue</title>");
    page("/quick.html", "<title>quick</title>");
    struct Rescuer : RecordingWebDelegate {
        void webView_didFailLoadWithError(ui::WebView& view, const ui::WebError& error) override {
            RecordingWebDelegate::webView_didFailLoadWithError(view, error);
            // Only the first failure loads the rescue page, so later failures start no further
            // loads.
            if (errors.size() == 1) view.loadRequest(net::Request::get(rescue));
        }
        std::string rescue;
    };
    auto rescuer = std::make_shared<Rescuer>();
    rescuer->rescue = server.url("/rescue.html");
    web->setDelegate(rescuer);
    web->loadRequest(net::Request::get(server.url("/slow.html")));
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return !rescuer->events.empty() && rescuer->events.back() == "start"; }, kLoadBound));
    // Replacing the slow load ends it as a failure, which the rescuer answers with its own load.
    web->loadRequest(net::Request::get(server.url("/quick.html")));
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return rescuer->finished == 1 && !web->isLoading(); }));
    drain();
    int starts =
        static_cast<int>(std::count(rescuer->events.begin(), rescuer->events.end(), "start"));
    // Each start is matched by one finish or one failure, e.g. three starts need finished plus
    // errors to make three.
    EXPECT_EQ(starts, rescuer->ended());
    // The rescue load, asked for last, is the page shown.
    EXPECT_EQ(web->title(), "rescue");
}

TEST_F(WebViewTest, RedirectsAreAskedAndMayBeRefused) {
    server.route("GET", "/moved", Reply::redirect("/there.html"));
    server.route("GET", "/to-app", Reply::redirect("zorvanapp://open?id=7"));
    page("/there.html", "<title>There</title>");
    ASSERT_TRUE(load("/moved"));
    // Both the first address and the redirect target are asked, each as type other.
    EXPECT_EQ(delegate->asked(),
              (std::vector<std::string>{"ask:other:" + server.url("/moved"),
                                        "ask:other:" + server.url("/there.html")}));
    EXPECT_EQ(web->request().url, server.url("/there.html"));
    EXPECT_EQ(web->title(), "There");
    delegate->events.clear();
    // Refuses only addresses starting with zorvanapp:, so /to-app itself is allowed and only its
    // redirect is refused.
    delegate->refuse = [](const std::string& url) { return url.rfind("zorvanapp:", 0) == 0; };
    // load() still returns true, as the refusal ends the load through the failure callback, which
    // ended() counts.
    ASSERT_TRUE(load("/to-app"));
    EXPECT_EQ(delegate->events.back(), "fail:load interrupted by the delegate");
    EXPECT_EQ(delegate->asked().back(), "ask:other:zorvanapp://open?id=7");
    // The refused redirect leaves the earlier page shown.
    EXPECT_EQ(web->title(), "There");
}

// The shared cache is asked before the network: answers made up for /packaged/ addresses reach the
// page, and the server is never asked.
TEST_F(WebViewTest, PagesComeFromTheURLCacheFirst) {
    struct LocalCache : net::URLCache {
        using net::URLCache::URLCache;
        std::shared_ptr<const net::CachedResponse> cachedResponseForRequest(
            const net::Request& r) override {
            // Every other address goes to the ordinary cache lookup.
            if (r.url.find("/packaged/") == std::string::npos)
                return net::URLCache::cachedResponseForRequest(r);
            auto answer = std::make_shared<net::CachedResponse>();
            answer->url = r.url;
            // The page's relative app.js resolves to /packaged/app.js, so the script also comes
            // from here, typed as JavaScript.
            answer->mimeType =
                r.url.find(".js") != std::string::npos ? "application/javascript" : "text/html";
            answer->data = r.url.find(".js") != std::string::npos
                               ? "var fromPackage = 'js';"
                               : "<title>Packaged</title><script src='app.js'></script>";
            return answer;
        }
    };
    net::URLCache::setShared(std::make_shared<LocalCache>(1 << 20, 0, home() + "/local-cache"));
    ASSERT_TRUE(load("/packaged/index.html"));
    EXPECT_EQ(web->title(), "Packaged");
    EXPECT_EQ(js("fromPackage"), "js");
    // Zero requests shows both the page and its script came from the cache.
    EXPECT_EQ(server.requestCount(), 0u);
}

// The .invalid host never resolves, so these pages can only come from the cache filled below.
TEST_F(WebViewTest, ACachedPageLoadsWhereNoNetworkReaches) {
    auto cache = std::make_shared<net::URLCache>(1 << 20, 0, home() + "/offline-cache");
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"http://cards.invalid/app/index.html",
         "<title>Cards</title><script src='app.js'></script>"},
        {"http://cards.invalid/app/app.js", "var records = [1, 2];"},
    };
    for (const auto& [url, body] : kept) {
        net::CachedResponse answer;
        answer.url = url;
        answer.mimeType =
            url.find(".js") != std::string::npos ? "application/javascript" : "text/html";
        answer.textEncodingName = "utf-8";
        answer.data = body;
        cache->storeCachedResponse(url, answer);
    }
    net::URLCache::setShared(cache);
    // Loaded twice, so a cached load over an already shown cached page is checked as well.
    for (int i = 0; i < 2; ++i) {
        web->loadRequest(net::Request::get(kept[0].first));
        ASSERT_TRUE(settle()) << i;
        EXPECT_EQ(delegate->events.back(), "finish") << i;
        EXPECT_EQ(web->request().url, kept[0].first) << i;
        // Title and script data both came from the cache: two records give Cards 2.
        EXPECT_EQ(js("document.title + ' ' + records.length"), "Cards 2") << i;
    }
}

// The base address names the document: lib.js resolves against it to /app/lib.js on the server,
// and location.pathname reports it.
TEST_F(WebViewTest, HtmlGivenAsTextLoadsWithItsBase) {
    server.route("GET", "/app/lib.js", Reply::text("var lib = 'loaded';"));
    web->loadHTMLString_baseURL(
        "<title>Text</title><script src='lib.js'></script><script>var mine = lib;</script>",
        server.url("/app/index.html"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->events.front(), "ask:other:" + server.url("/app/index.html"));
    EXPECT_EQ(js("mine + ' ' + location.pathname"), "loaded /app/index.html");
    // Empty text and base give about:blank with no title, and the earlier page's variables are
    // gone.
    web->loadHTMLString_baseURL("", "");
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->request().url, "about:blank");
    EXPECT_EQ(web->title(), "");
    EXPECT_EQ(js("typeof mine"), "undefined");
}

// Both schemes are marked installed, yet only tel is handed to the application; the other fails in
// the view as an unsupported URL.
TEST_F(WebViewTest, OnlyTheSystemsOwnSchemesAreOfferedOutside) {
    auto& app = ui::Application::shared();
    app.setSchemeInstalled("tel", true);
    app.setSchemeInstalled("weixin", true);
    web->loadRequest(net::Request::get("tel:13800000000"));
    web->loadRequest(net::Request::get("weixin://app/pay?x=1"));
    // Waits for two asks and the failure, then drains so a late extra event would show in the log.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return delegate->events.size() >= 3; }, 10));
    drain();
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel:13800000000"}));
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"ask:other:tel:13800000000",
                                        "ask:other:weixin://app/pay?x=1", "fail:unsupported URL"}));
    // Neither address became a document, so the view's request stays empty.
    EXPECT_EQ(web->request().url, "");
}

// 3000 pixels of content make the page taller than the view, so its scroll view gets a matching
// content size and can be moved.
TEST_F(WebViewTest, TheViewDrawsThePageAndItsScrollViewFollowsIt) {
    page("/tall.html",
         "<body style='margin:0;background:#2e86de;color:#fff;font-size:20px'>"
         "<h2 style='margin:24px 16px 8px'>春日外拍季</h2>"
         "<p style='margin:0 16px'>四月周末 · 城市公园与花海 · 名额有限</p>"
         "<div style='height:3000px'></div></body>");
    ASSERT_TRUE(load("/tall.html"));
    auto scroll = web->scrollView();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return scroll->contentSize().height >= 3000; }, 5));
    auto drawn = ui::render(*web);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(drawn->writePNG(screenPath("web_view_drawn_page.png")));
    // The rendering may be at a higher density: at 640 pixels wide the scale is 2 and the centre
    // (160, 240) is sampled at (320, 480).
    float scale = static_cast<float>(drawn->pixelWidth()) / 320;
    auto middle = drawn->pixel(static_cast<int>(160 * scale), static_cast<int>(240 * scale));
    // Summed channel distance from the page's background colour; under 24 leaves room for small
    // rendering differences.
    EXPECT_LT(std::abs(middle.r - 0x2e) + std::abs(middle.g - 0x86) + std::abs(middle.b - 0xde), 24)
        << middle;
    // The page scrolled by script moves the scroll view; the scroll view moved by a finger
    // scrolls the page.
    js("scrollTo(0, 500)");
    // The script's scroll reaches the scroll view later, so it is waited for.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return scroll->contentOffset().y == 500; }, 5));
    scroll->setContentOffset({0, 200});
    // Moving the scroll view is read back by the page at once, with no wait.
    EXPECT_EQ(js("scrollY"), "200");
}

// The view is put in a window so synthetic touches reach it; the button covers the top 200 points.
TEST_F(WebViewTest, AFingerOnTheViewTapsThePage) {
    page("/button.html",
         "<body style='margin:0'><button style='width:320px;height:200px' "
         "onclick='window.tapped = (window.tapped || 0) + 1'>Book</button></body>");
    ASSERT_TRUE(load("/button.html"));
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    window->addSubview(web);
    ui::testing::Fingers finger(*window);
    finger.down({{160, 100}});
    finger.up();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return js("window.tapped") == "1"; }, 5));
    finger.down({{160, 400}});  // below the button
    finger.up();
    drain();
    // The second tap missed the button, so the count stays 1.
    EXPECT_EQ(js("window.tapped"), "1");
}

TEST_F(WebViewTest, TheKeyboardTypesIntoTheFieldATapFocused) {
    page("/field.html",
         "<body style='margin:0'><input id='name' style='width:320px;height:100px'>"
         "<p style='height:300px'>text</p></body>");
    ASSERT_TRUE(load("/field.html"));
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    window->addSubview(web);
    ui::testing::Fingers finger(*window);
    // Inside the 100-point-high field, so the tap focuses it and the view becomes first responder.
    finger.down({{160, 50}});
    finger.up();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return web->isFirstResponder(); }, 5));
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(ui::Keyboard::shared().typeText("小雨 ok"));
    // Delete removes the last character typed, leaving the text without its final k.
    EXPECT_TRUE(ui::Keyboard::shared().pressDelete());
    EXPECT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return js("document.getElementById('name').value") == "小雨 o"; }, 5));
    EXPECT_TRUE(web->hasText());
    finger.down({{160, 300}});  // on the text: the field loses the focus
    finger.up();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return !web->isFirstResponder(); }, 5));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

// Plain TEST without the fixture, so nothing here starts the engine; skipped if an earlier test in
// the process already loaded it.
TEST(WebViewEngineUse, AViewThatIsOnlyBuiltNeverStartsTheEngine) {
    if (ui::web_engine_loader::engineLoaded()) GTEST_SKIP() << "started by an earlier test";
    auto web = fnd::make<ui::WebView>(gfx::Rect{0, 0, 320, 480});
    web->setCustomUserAgent("Own/1");
    web->setFrame({0, 0, 300, 400});
    web->layoutIfNeeded();
    EXPECT_EQ(web->title(), "");
    EXPECT_EQ(web->request().url, "");
    EXPECT_FALSE(web->canGoBack());
    // Setting properties, laying out and rendering a view that never loaded anything must all work
    // without the engine.
    EXPECT_TRUE(ui::render(*web));
    EXPECT_FALSE(ui::web_engine_loader::engineLoaded());
}

// 784111777 is that GMT time in seconds since the Unix epoch; the dashed form with a two-digit
// year and a zone other than GMT are both refused.
TEST(HttpCachePolicyTest, DatesReadAndWriteAsHttpGivesThem) {
    EXPECT_EQ(ui::HttpCachePolicy::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777.0);
    EXPECT_EQ(ui::HttpCachePolicy::formatHttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_FALSE(ui::HttpCachePolicy::parseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"));
    EXPECT_FALSE(ui::HttpCachePolicy::parseHttpDate("Sun, 06 Nov 1994 08:49:37 PST"));
}

// Age is now minus Date: 30 seconds against max-age 60 is fresh, 67 seconds is past it, and 30
// against s-maxage 10 is past the smaller limit; no-store is never fresh, max-age without Date
// cannot be aged, and with no Cache-Control the answer is served. One header name is in lower
// case, so names match regardless of case.
TEST(HttpCachePolicyTest, OnlyAnswersWithinTheirLifetimeAreServed) {
    const double now = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        bool fresh;
    };
    const std::vector<Case> cases = {
        {"no Cache-Control (kept by the application)", {}, true},
        {"within max-age",
         {{"Cache-Control", "max-age=60"}, {"Date", "Sun, 06 Nov 1994 08:49:07 GMT"}},
         true},
        {"past max-age",
         {{"cache-control", "max-age=60"}, {"Date", "Sun, 06 Nov 1994 08:48:30 GMT"}},
         false},
        {"the smaller of max-age and s-maxage",
         {{"Cache-Control", "s-maxage=10, max-age=600"}, {"Date", "Sun, 06 Nov 1994 08:49:07 GMT"}},
         false},
        {"no-store",
         {{"Cache-Control", "no-store, max-age=60"}, {"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}},
         false},
        {"max-age without a date", {{"Cache-Control", "max-age=60"}}, false},
    };
    for (const auto& c : cases) {
        net::CachedResponse cached;
        cached.headers = c.headers;
        EXPECT_EQ(ui::HttpCachePolicy::isFresh(cached, now), c.fresh) << c.name;
    }
}

}  // namespace
}  // namespace zorvan::testing
