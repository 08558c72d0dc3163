/*
 * Tests the engine's page backend directly, beneath the web view. The fixture makes one page from
 * the shared engine, with hooks that append each callback (navigation questions, starts, finishes,
 * failures, dialogs, console errors, redraws, owner-served answers) to fixture fields. Each test
 * routes HTML on a local HttpServer (plain, or TLS with a test CA), loads it, drives the page with
 * scripts, taps, keys or wheel events, and checks those fields, the page's state and rendered
 * pixels. Tests that change the TLS CA setting override the bundle settings and put the saved ones
 * back at the end. A raw X11 connection set-up checks who the engine's private display lets in.
 */
#include <X11/Xauth.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/run_loop.h"
#include "support/app_test.h"
#include "support/fixture_people.h"
#include "support/http_server.h"
#include "support/screens.h"
#include "support/test_ca.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/web/web_engine_loader.h"

namespace zorvan::testing {
namespace {

using ui::NavigationType;

// Taken before main: linking the engine would have started it already.
const bool engineLoadedAtStart = ui::web_engine_loader::engineLoaded();
// Whether the engine draws on a display of the desktop's rather than a private one of its own.
const bool desktopDisplay = std::getenv("DISPLAY") && *std::getenv("DISPLAY");

// engineLoadedAtStart was read during static initialisation, before any test asked for an engine,
// so it must be false. The first shared() call loads the engine, and later calls must hand back
// that same engine rather than a new one.
TEST(WebEngineModule, IsLoadedOnlyWhenTheFirstEngineIsAskedFor) {
    EXPECT_FALSE(engineLoadedAtStart);
    std::string error;
    ASSERT_NE(ui::web_engine_loader::shared(&error), nullptr) << error;
    EXPECT_TRUE(ui::web_engine_loader::engineLoaded());
    EXPECT_EQ(ui::web_engine_loader::shared(), ui::web_engine_loader::shared());
}

// A page of the engine with what it tells its owner recorded.
class WebKitPageTest : public AppTest {
  protected:
    // Every hook is filled in before makePage, because the page is made with them. A machine with
    // neither a display nor Xvfb makes the engine unavailable, and every test of the fixture is
    // then skipped rather than failed.
    void SetUp() override {
        AppTest::SetUp();
        std::string error;
        ui::WebEngine* engine = ui::web_engine_loader::shared(&error);
        ASSERT_NE(engine, nullptr) << error;
        engine->setEphemeral(true);
        if (!engine->available()) GTEST_SKIP() << "no X display and no Xvfb";
        // Each navigation question is recorded as "type:url", for example "link:" followed by the
        // server's URL for /b.html. A test can then compare the first question after an action
        // with the one it expects.
        hooks.policy = [this](const net::Request& r, NavigationType type) {
            asked.push_back(std::string(ui::toString(type)) + ":" + r.url);
            // The navigation is allowed unless a test has set refuse and it matches the URL. While
            // refuse is empty, every navigation goes ahead.
            return !(refuse && refuse(r.url));
        };
        // URLs the engine will not load itself, such as tel: or a custom scheme, are passed on
        // here and recorded in handedOut.
        hooks.unsupported = [this](const std::string& url) { handedOut.push_back(url); };
        hooks.started = [this] { ++started; };
        hooks.finished = [this] { ++finished; };
        hooks.failed = [this](const ui::WebError& error) { errors.push_back(error); };
        hooks.alert = [this](const std::string& m) { dialogs.push_back("alert:" + m); };
        hooks.console = [this](ui::ConsoleLevel level, const std::string& m) {
            if (level == ui::ConsoleLevel::Error) consoleErrors.push_back(m);
        };
        hooks.damaged = [this] { ++damage; };
        // Confirm dialogs are always answered yes. That is why the dialog test expects the page's
        // confirm() call to return true.
        hooks.confirm = [this](const std::string& m) {
            dialogs.push_back("confirm:" + m);
            return true;
        };
        // The lookup is an exact match on the whole URL, query included. Any address with no entry
        // returns nullopt, and the engine then fetches it from the network.
        hooks.serve = [this](const net::Request& r) -> std::optional<ui::ServedAnswer> {
            auto found = served.find(r.url);
            if (found == served.end()) return std::nullopt;
            return found->second;
        };
        // The page is 320 by 480. The picture test replaces it with one sized to the screen's
        // scale.
        page = engine->makePage(320, 480, hooks);
    }
    // The page is destroyed before the base class tears down, so no page callback can still be
    // running then.
    void TearDown() override {
        page.reset();
        AppTest::TearDown();
    }

    // Content is served as UTF-8 HTML so the non-ASCII titles and text the tests compare decode
    // correctly.
    void html(const std::string& path, const std::string& text) {
        Reply reply = Reply::text(text);
        reply.contentType = "text/html; charset=utf-8";
        server.route("GET", path, reply);
    }
    // Waits, on the run loop, until the load under way has finished or failed: bounded
    // generously, as the first load starts the engine's processes, which takes a while under
    // the sanitizers on a busy machine.
    bool settle(double seconds = 30) {
        // Finishes and failures are summed, so either outcome ends the wait. For example, 2
        // finishes and 1 error give 3, and the next finish makes it 4. The page must also have
        // stopped loading, so a load that reports and then carries on does not count as settled.
        std::size_t before = static_cast<std::size_t>(finished) + errors.size();
        return fnd::RunLoop::main().runUntil(
            [&] {
                return static_cast<std::size_t>(finished) + errors.size() > before &&
                       !page->isLoading();
            },
            seconds);
    }
    // Returns true when the load either finished or failed. Callers that care about failure check
    // errors themselves.
    bool load(const std::string& path) {
        page->load(net::Request::get(server.url(path)));
        return settle();
    }
    // Each script gets a 5-second budget. Only the result's text comes back, so a failure shows up
    // as whatever text the result then holds.
    std::string js(const std::string& script) { return page->evaluate(script, 5).text; }

    // This is the plain HTTP server most pages come from. The TLS tests start their own servers.
    HttpServer server;
    ui::WebPageHooks hooks;
    std::unique_ptr<ui::WebPageBackend> page;
    // asked holds "type:url" navigation questions, handedOut the URLs passed on for schemes the
    // engine does not load, dialogs holds "alert:" and "confirm:" entries, and consoleErrors holds
    // the text of error-level console messages only.
    std::vector<std::string> asked, handedOut, dialogs, consoleErrors;
    // Counts redraw notifications. A positive value shows that the page drew something.
    int damage = 0;
    std::vector<ui::WebError> errors;
    std::function<bool(const std::string&)> refuse;
    // What the owner serves instead of the network, by address.
    std::map<std::string, ui::ServedAnswer> served;
    // Both counters only grow from hooks. Tests reset finished or read a difference of started to
    // count a single load.
    int finished = 0;
    int started = 0;
};

// Loads the system copy of jQuery. The test is skipped when that file is absent, so its absence is
// never a failure.
TEST_F(WebKitPageTest, DebiansJQueryRunsInALoadedPage) {
    std::ifstream file("/usr/share/javascript/jquery/jquery.min.js");
    if (!file) GTEST_SKIP() << "libjs-jquery is not installed";
    std::stringstream jquery;
    jquery << file.rdbuf();
    server.route("GET", "/jquery.js", Reply::text(jquery.str()));
    // On ready, the page logs "ready", builds a two-item list, delegates clicks on list items to
    // the list, and triggers a click on the last item. The log should then read "ready,tap:Li".
    html("/list.html", R"(<html><head><script src="/jquery.js"></script><script>
var log = [];
$(function () {
  log.push('ready');
  var list = $('<ul id="cards"></ul>').appendTo('body');
  $.each(['小雨', 'Li'], function (i, name) { $('<li class="card">').text(name).appendTo(list); });
  $('#cards').on('click', 'li', function () { log.push('tap:' + $(this).text()); });
  $('li.card').last().trigger('click');
});
</script></head><body></body></html>)");
    ASSERT_TRUE(load("/list.html"));
    EXPECT_TRUE(errors.empty());
    // jQuery runs ready handlers on a later turn of the page's own loop.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return js("log.length") == "2"; }, 10));
    EXPECT_EQ(js("log.join()"), "ready,tap:Li");
    EXPECT_EQ(js("$('#cards li').map(function () { return $(this).text(); }).get().join()"),
              "小雨,Li");
    // Checks that $ and jQuery report the same version, so $ really is the library the file
    // defined.
    EXPECT_EQ(js("String($.fn.jquery)"), js("jQuery.fn.jquery"));
}

TEST_F(WebKitPageTest, APageWithTextColoursAndAPictureRendersIntoTheViewTree) {
    // A fixture person supplies the heading and paragraph text, and the fixture photograph
    // supplies the JPEG bytes the server returns.
    const FixturePerson& person = fixturePhotographer(0);
    const std::string work = "work-" + person.id + "-1.jpg";
    server.route("GET", "/work.jpg", [work](const RecordedRequest&) {
        Reply reply;
        reply.body = fixturePictureBytes(work);
        reply.contentType = "image/jpeg";
        return reply;
    });
    html("/card.html",
         "<html><body style='margin:0;background:#ffe4ec'>"
         "<h1 style='color:#c0392b;font-size:28px;margin:16px'>" +
             person.roleName + " " + person.name +
             "</h1>"
             "<p style='color:#2c3e50;margin:16px'>" +
             person.city + " · " + person.style +
             " · 街拍</p>"
             "<img src='/work.jpg' style='display:block;width:240px;height:160px;margin:16px;"
             "object-fit:cover'>"
             "</body></html>");
    // The page made at the screen's scale, as the web view makes it.
    const float zoom = std::max(1.0f, ui::Screen::main().scale());
    // Replaces the page from SetUp with one in device pixels, reusing the same hooks. At scale 2
    // this is 640 by 960.
    page = ui::web_engine_loader::shared()->makePage(static_cast<int>(320 * zoom),
                                                     static_cast<int>(480 * zoom), hooks);
    page->setZoom(zoom);
    ASSERT_TRUE(load("/card.html"));
    // Waits until the picture has decoded pixels, so the snapshot includes the photograph and not
    // an empty box.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] {
            return js("document.images[0].complete && document.images[0].naturalWidth > 0") ==
                   "true";
        },
        10));
    // The snapshot is shown in an ImageView framed at 320 by 480 points and rendered through the
    // view tree, the way a web view would display it. The PNG is written for inspection.
    auto shot = page->snapshot();
    ASSERT_TRUE(shot);
    auto holder = std::make_shared<ui::ImageView>(shot);
    holder->setFrame({0, 0, 320, 480});
    auto drawn = ui::render(*holder);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(drawn->writePNG(screenPath("web_view_page.png")));
    // Sharp text: somewhere in the heading two neighbouring pixels differ by most of the
    // contrast between the red and the pink; a page drawn at 1x and scaled up spreads every
    // edge over two pixels and reaches about half of it.
    int steepest = 0;
    // Integer luma with weights 3:6:1 out of 10. White gives (765 + 1530 + 255) / 10 = 255, and
    // black gives 0.
    auto grey = [](gfx::Rgba8 p) { return (p.r * 3 + p.g * 6 + p.b) / 10; };
    // Scans rows 20 to 48 CSS pixels down, times the zoom. The heading sits there, with a 16 px
    // margin and 28 px type. Each pixel is compared with its right neighbour.
    for (int y = static_cast<int>(20 * zoom); y < static_cast<int>(48 * zoom); ++y)
        for (int x = static_cast<int>(16 * zoom); x + 1 < static_cast<int>(300 * zoom); ++x)
            steepest = std::max(steepest,
                                std::abs(grey(drawn->pixel(x, y)) - grey(drawn->pixel(x + 1, y))));
    // More than 100 grey levels between neighbours means the edges are sharp. A page drawn at 1x
    // and scaled up stays near half the contrast, as the comment above explains.
    EXPECT_GT(steepest, 100);
    // The picture's box shows the photograph (light and dark, none of it the page's pink) and
    // the page's ground around it is the page's pink.
    auto box =
        js("var r = document.images[0].getBoundingClientRect();"
           "[r.left, r.top, r.right, r.bottom].map(Math.round).join()");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4) << box;
    // Gives drawn pixels per CSS pixel. A 640-pixel-wide render gives 2, and at uses this to map
    // page coordinates onto the render.
    float scale = static_cast<float>(drawn->pixelWidth()) / 320;
    // Colours count as near when each of the three channels differs by less than 16.
    auto near = [](gfx::Rgba8 p, gfx::Rgba8 q) {
        return std::abs(p.r - q.r) < 16 && std::abs(p.g - q.g) < 16 && std::abs(p.b - q.b) < 16;
    };
    auto at = [&](int px, int py) {
        return drawn->pixel(static_cast<int>(px * scale), static_cast<int>(py * scale));
    };
    const gfx::Rgba8 pink{0xff, 0xe4, 0xec, 255};
    int pinkInside = 0, darkest = 255, lightest = 0;
    // Samples every second pixel, starting 2 pixels inside the box, so edge antialiasing against
    // the pink does not count as pink inside the picture.
    for (int y = top + 2; y < bottom - 2; y += 2)
        for (int x = left + 2; x < right - 2; x += 2) {
            if (near(at(x, y), pink)) ++pinkInside;
            darkest = std::min(darkest, grey(at(x, y)));
            lightest = std::max(lightest, grey(at(x, y)));
        }
    EXPECT_LT(pinkInside, 10);
    EXPECT_GT(lightest - darkest, 100);
    // Point (300, 460) lies below and to the right of the heading, the paragraph and the 240 by
    // 160 picture, so only the body's background should show there.
    EXPECT_TRUE(near(at(300, 460), pink)) << at(300, 460);
}

// Certificates the system does not know are trusted only when the settings' CA file vouches
// for them; anything else fails the load. The passing case comes last: an allowed certificate
// stays allowed for the process.
TEST_F(WebKitPageTest, OnlyTheSettingsCAVouchesForACertificateTheSystemDoesNotKnow) {
    // These settings are restored at the end, so later tests see the CA setting they started with.
    nlohmann::json saved = fnd::Bundle::main().settings();
    struct Case {
        std::string name;
        const TestCA* serverCA;
        std::string caFile;  // the setting; "" for none
        bool loads;
    };
    std::vector<Case> cases = {
        {"no CA file", &TestCA::shared(), "", false},
        {"a CA file that is not there", &TestCA::shared(), home() + "/missing.pem", false},
        {"a server of another CA", &TestCA::untrusted(), TestCA::shared().caFile(), false},
        {"a server of the settings' CA", &TestCA::shared(), TestCA::shared().caFile(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json settings = saved;
        // An empty caFile leaves the saved settings as they are, with no CA file set.
        if (!c.caFile.empty()) settings["tls"]["ca_file"] = c.caFile;
        fnd::Bundle::main().overrideSettings(settings);
        // The certificate of each server is issued by the case's CA. The "another CA" case pairs a
        // server of the untrusted CA with a setting that names the shared CA.
        HttpServer secure(HttpServer::Mode::TLS, c.serverCA);
        Reply reply = Reply::text("<title>secret</title>");
        reply.contentType = "text/html";
        secure.route("GET", "/", reply);
        // Each case starts from a page that has finished: what the engine still had to say
        // about the case before is said by then.
        int finishedBefore = finished;
        page->loadHTML("<title>blank</title>", "about:blank");
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return finished > finishedBefore; }, 30));
        // The counters are cleared only after the blank page has finished, so every count below
        // belongs to the secure load alone.
        errors.clear();
        finished = 0;
        asked.clear();
        int startedBefore = started;
        page->load(net::Request::get(secure.url("/")));
        ASSERT_TRUE(settle());
        if (c.loads) {
            EXPECT_TRUE(errors.empty()) << errors[0].description;
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(page->title(), "secret");
        } else {
            ASSERT_EQ(errors.size(), 1u);
            // Every refusing case must fail in the same way: a single SecureConnectionFailed error
            // and no finish.
            EXPECT_EQ(errors[0].code, ui::WebErrorCode::SecureConnectionFailed);
            EXPECT_EQ(finished, 0);
            EXPECT_NE(page->title(), "secret");
        }
        // The owner sees one load, asked for once, whatever went on beneath.
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(started - startedBefore, 1);
    }
    fnd::Bundle::main().overrideSettings(saved);
}

// A form sent to a server the CA vouches for is not sent a second time once the certificate
// has been checked: the load fails and the server never sees the form.
TEST_F(WebKitPageTest, AFormIsNotSentAgainAfterItsCertificateIsVouchedFor) {
    // The CA setting is set before the secure server starts, and the saved settings are restored
    // at the end.
    nlohmann::json saved = fnd::Bundle::main().settings();
    nlohmann::json settings = saved;
    settings["tls"]["ca_file"] = TestCA::shared().caFile();
    fnd::Bundle::main().overrideSettings(settings);
    HttpServer secure(HttpServer::Mode::TLS);
    secure.route("POST", "/send", Reply::text("<title>sent</title>"));
    // The form posts across origins, to the TLS server by its localhost name, from a page on the
    // plain server.
    std::string target = "https://localhost:" + std::to_string(secure.port()) + "/send";
    html("/form.html", "<title>form</title><form method='post' action='" + target +
                           "'><input name='a' value='1'></form>");
    ASSERT_TRUE(load("/form.html"));
    errors.clear();
    // Submitting the form starts a navigation. The trailing 1 gives the script a plain value to
    // return.
    page->evaluate("document.forms[0].submit(); 1", 5);
    ASSERT_TRUE(settle());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, ui::WebErrorCode::SecureConnectionFailed);
    // A count of zero shows that the POST body never reached the server, not even once, either
    // before or after the certificate check.
    EXPECT_EQ(secure.requestCount(), 0u);
    EXPECT_EQ(page->title(), "form");
    fnd::Bundle::main().overrideSettings(saved);
}

// The script gets a 0.5-second budget. Under 2 seconds of wall time shows the budget stopped it,
// and one termination shows its web process was ended to do so. Loading again must then give a
// working page whose script ran.
TEST_F(WebKitPageTest, AnEndlessScriptCostsTheBudgetAndThePageLoadsAgain) {
    html("/busy.html", "<title>busy</title><script>var n = 1;</script>");
    ASSERT_TRUE(load("/busy.html"));
    auto begun = std::chrono::steady_clock::now();
    auto result = page->evaluate("for (;;) {}", 0.5);
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_EQ(result.failure, ui::ScriptFailure::TimeBudget);
    EXPECT_LT(spent, 2.0);
    EXPECT_EQ(page->terminations(), 1);
    ASSERT_TRUE(load("/busy.html"));
    EXPECT_EQ(js("n + 1"), "2");
    // A script that throws is reported as Exception, which the test keeps apart from a time-budget
    // failure.
    EXPECT_EQ(page->evaluate("null.boom", 5).failure, ui::ScriptFailure::Exception);
}

// Each step starts from the page the previous step left, in order: A goes by link to B, B is
// reloaded, back returns to A, the form on A posts to /form, and a script goes to B. Reordering
// the steps changes both the questions and the titles expected.
TEST_F(WebKitPageTest, EveryNavigationIsAskedWithItsTypeAndARefusalKeepsThePage) {
    html("/a.html",
         "<title>A</title><a id='b' href='/b.html'>b</a>"
         "<form id='f' method='post' action='/form'><input name='phone' value='138'></form>");
    html("/b.html", "<title>B</title>");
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
        {"a tapped link", [&] { js("document.getElementById('b').click()"); },
         "link:" + server.url("/b.html"), "B"},
        {"a reload", [&] { page->reload(); }, "reload:" + server.url("/b.html"), "B"},
        {"back", [&] { page->goBack(); }, "backforward:" + server.url("/a.html"), "A"},
        {"a form", [&] { js("document.getElementById('f').submit()"); },
         "form:" + server.url("/form"), "Posted"},
        {"script", [&] { js("location.href = '/b.html'"); }, "other:" + server.url("/b.html"), "B"},
    };
    // asked is cleared before each act, so asked[0] is the first question the act caused. A load
    // may raise further questions after it.
    for (const auto& step : steps) {
        asked.clear();
        step.act();
        ASSERT_TRUE(settle()) << step.name;
        ASSERT_FALSE(asked.empty()) << step.name;
        EXPECT_EQ(asked[0], step.asked) << step.name;
        EXPECT_EQ(page->title(), step.title) << step.name;
    }
    // Refused, or of a scheme the engine does not load: asked, and the page stays.
    refuse = [](const std::string& url) { return url.find("refused") != std::string::npos; };
    struct Refusal {
        const char* script;
        std::string asked;
        std::vector<std::string> handedOut;
    };
    // Each refusal is asked as an "other" navigation, and the page stays on B, where the steps
    // ended. A refused http URL is not handed out. tel: and the custom scheme, which the engine
    // does not load, are handed to the owner.
    const std::vector<Refusal> refusals = {
        {"location.href = '/refused.html'", "other:" + server.url("/refused.html"), {}},
        {"location.href = 'tel:13800000000'", "other:tel:13800000000", {"tel:13800000000"}},
        {"var f = document.createElement('iframe'); f.src = 'tmbrscheme://__QUEUE__/';"
         "document.body.appendChild(f); 1",
         "other:tmbrscheme://__QUEUE__/",
         {"tmbrscheme://__QUEUE__/"}},
    };
    for (const auto& r : refusals) {
        asked.clear();
        handedOut.clear();
        js(r.script);
        // The wait is on the question rather than settle, because a refused or handed-out
        // navigation starts no load for settle to see.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !asked.empty(); }, 10)) << r.script;
        EXPECT_EQ(asked[0], r.asked) << r.script;
        EXPECT_EQ(handedOut, r.handedOut) << r.script;
        EXPECT_EQ(page->title(), "B") << r.script;
        EXPECT_EQ(page->url(), server.url("/b.html")) << r.script;
    }
}

TEST_F(WebKitPageTest, DialogsConsoleAndDamageReachTheOwner) {
    html("/ask.html",
         "<p>drawn</p><script>alert('saved'); var ok = confirm('leave?');"
         "console.error('card', 7); console.log('quiet');</script><script>null.boom;</script>");
    ASSERT_TRUE(load("/ask.html"));
    // Alert and confirm are recorded in the order the page called them. Both are reached during
    // the load, because they block the page's script until the hooks answer.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"alert:saved", "confirm:leave?"}));
    EXPECT_EQ(js("String(ok)"), "true");
    // console.log is not at error level, so it is not recorded. The two errors expected are
    // console.error's text and the uncaught TypeError from the second script.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return consoleErrors.size() >= 2; }, 5));
    // The engine joins console.error's arguments with a space, so 'card' and 7 become "card 7".
    EXPECT_EQ(consoleErrors[0], "card 7");
    EXPECT_NE(consoleErrors[1].find("Uncaught TypeError"), std::string::npos) << consoleErrors[1];
    // At least one redraw notification must reach the owner after the page has drawn its
    // paragraph.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return damage > 0; }, 5));
}

// The pattern has no port, yet the test expects it to match pages from the server on whatever port
// it took.
TEST_F(WebKitPageTest, DocumentStartScriptsRunFirstOnTheAddressesChosen) {
    page->addDocumentStartScript("window.__INFO__ = {token: 't0'};",
                                 {"http://127.0.0.1/service/*"});
    const char* reader = "<script>var seen = window.__INFO__ ? __INFO__.token : 'none';</script>";
    html("/service/card.html", reader);
    html("/other/card.html", reader);
    struct Case {
        const char* path;
        const char* seen;
    };
    // The service page is loaded again after the other one, to show the script is still installed
    // and runs on every matching load, not just the first.
    for (const Case& c : std::vector<Case>{{"/service/card.html", "t0"},
                                           {"/other/card.html", "none"},
                                           {"/service/card.html", "t0"}}) {
        ASSERT_TRUE(load(c.path)) << c.path;
        EXPECT_EQ(js("seen"), c.seen) << c.path;
    }
}

TEST_F(WebKitPageTest, PageMessagesArriveWithTheSendersOrigin) {
    HttpServer foreign;
    const char* send =
        "<script>document.dispatchEvent(new CustomEvent('nativemessage', {detail: "
        "JSON.stringify({name: 'bridge', body: {from: '%s'}})}));</script>";
    // Fills the template's single %s into a 512-byte buffer. The short sender names used here fit
    // easily.
    auto sending = [&](const char* from) {
        char text[512];
        std::snprintf(text, sizeof text, send, from);
        return std::string(text);
    };
    Reply framed = Reply::text(sending("frame"));
    framed.contentType = "text/html";
    foreign.route("GET", "/frame.html", framed);
    // The host page sends a message itself and embeds a frame from the foreign server. That server
    // listens on another port, so its origin is different.
    html("/host.html",
         sending("page") + "<iframe src='" + foreign.url("/frame.html") + "'></iframe>");
    std::vector<std::string> got;
    page->setMessageHandler("bridge", [&](const std::string& origin, const std::string& body) {
        got.push_back(origin + " " + body);
    });
    ASSERT_TRUE(load("/host.html"));
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return got.size() >= 2; }, 10));
    // Both lists are sorted because the page's message and the frame's may arrive in either order.
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected = {server.baseUrl() + R"( {"from":"page"})",
                                         foreign.baseUrl() + R"( {"from":"frame"})"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // A page cannot reach the handler directly, nor send a name nobody handles.
    got.clear();
    // The three messages are sent in this order. By the time the bridge message with body 2
    // arrives, the forged direct post and the unhandled name would have arrived too. A list
    // holding only body 2, with the page's real origin, shows that both were dropped.
    js("try { window.webkit.messageHandlers.nativeRelay.postMessage(JSON.stringify("
       "{origin: 'https://forged.example', name: 'bridge', body: 3})); } catch (e) {} 1");
    js("document.dispatchEvent(new CustomEvent('nativemessage', {detail: "
       "JSON.stringify({name: 'other', body: 1})})); 1");
    js("document.dispatchEvent(new CustomEvent('nativemessage', {detail: "
       "JSON.stringify({name: 'bridge', body: 2})})); 1");
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !got.empty(); }, 10));
    EXPECT_EQ(got, (std::vector<std::string>{server.baseUrl() + " 2"}));
}

TEST_F(WebKitPageTest, FingersAndKeysReachThePageAndTheScrollIsReported) {
    html("/long.html",
         "<body style='margin:0'>"
         "<button id='b' style='position:absolute;left:20px;top:20px;width:100px;height:40px' "
         "onclick='taps++'>tap</button>"
         "<input id='f' style='position:absolute;left:20px;top:80px;width:200px'>"
         "<div style='height:3000px'></div><script>var taps = 0;</script></body>");
    ASSERT_TRUE(load("/long.html"));
    auto until = [&](const std::string& script, const std::string& expected) {
        return fnd::RunLoop::main().runUntil([&] { return js(script) == expected; }, 5);
    };
    // Point (70, 40) is inside the button, which spans 20 to 120 across and 20 to 60 down. The tap
    // should run its onclick once.
    page->tap(70, 40);
    EXPECT_TRUE(until("String(taps)", "1")) << js("String(taps)");
    js("document.getElementById('f').focus(); 1");
    // Non-ASCII text is typed into the focused field and must arrive unchanged.
    page->typeText("小雨 ok");
    EXPECT_TRUE(until("document.getElementById('f').value", "小雨 ok"))
        << js("document.getElementById('f').value");
    auto before = page->scrollMetrics();
    EXPECT_EQ(before.offsetY, 0);
    // The 3000-pixel div makes the content at least that tall, so there is room to scroll down.
    EXPECT_GE(before.contentHeight, 3000);
    // A wheel event at the page's centre, with a vertical amount of 3, must move the reported
    // offset below 0.
    page->wheel(160, 240, 0, 3);
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return page->scrollMetrics().offsetY > 0; }, 5));
}

// The owner's answers stand in for the network: the server never sees what they serve, and the
// page that uses them keeps its own origin.
TEST_F(WebKitPageTest, WhatTheOwnerServesNeverReachesTheNetwork) {
    // Builds an owner answer with a MIME type and body. Status and headers stay at their defaults
    // unless set afterwards, as for gone.
    auto answer = [](std::string mime, std::string body) {
        ui::ServedAnswer a;
        a.mimeType = std::move(mime);
        a.body = std::move(body);
        return a;
    };
    served[server.url("/app.js")] =
        answer("text/javascript", "var appOrigin = location.origin; var fromApp = 'app';");
    // The picture is an 8 by 4 PNG, so the page can tell it was served by its natural size.
    served[server.url("/pic.png")] =
        answer("image/png", gfx::Image::filled(8, 4, gfx::Color::rgba(0, 1, 0))->encodePNG());
    served[server.url("/data.json")] = answer("application/json", R"({"card":"小雨"})");
    // This answer carries status 410 and an X-Card header, to show that both reach the page's XHR.
    ui::ServedAnswer gone = answer("application/json", R"({"error":"gone"})");
    gone.status = 410;
    gone.headers = {{"X-Card", "7"}};
    served[server.url("/gone.json")] = gone;
    server.route("GET", "/net.js", Reply::text("var fromNet = 'net';"));
    server.route("GET", "/net.json", Reply::text(R"({"card":"Li"})"));
    // The page mixes served and network resources: app.js, pic.png, data.json and gone.json come
    // from the owner, while net.js and net.json come from the server.
    html("/page.html",
         "<script src='/app.js'></script><script src='/net.js'></script>"
         "<img id='pic' src='/pic.png'><script>var got = {};"
         "['/data.json', '/gone.json', '/net.json'].forEach(function (p) {"
         "  var x = new XMLHttpRequest(); x.open('GET', p);"
         "  x.onload = function () { got[p] = x.status + ' ' + x.getResponseHeader('X-Card') +"
         "    ' ' + x.responseText; };"
         "  x.onerror = function () { got[p] = 'error'; }; x.send(); });</script>");
    ASSERT_TRUE(load("/page.html"));
    // Waits for all three XHRs to end and the picture to decode before reading any results.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return js("Object.keys(got).length + ',' + pic.complete") == "3,true"; }, 10));
    struct Case {
        const char* what;
        std::string script;
        std::string seen;
    };
    // Served and network XHRs report "null" for X-Card, because only gone.json's answer sets that
    // header.
    const std::vector<Case> cases = {
        {"a served script", "fromApp", "app"},
        {"the origin a served script sees", "appOrigin", server.baseUrl()},
        {"the page's origin", "location.origin", server.baseUrl()},
        {"a served picture", "pic.naturalWidth + 'x' + pic.naturalHeight", "8x4"},
        {"a served XHR", "got['/data.json']", R"(200 null {"card":"小雨"})"},
        {"a served failure with its header", "got['/gone.json']", R"(410 7 {"error":"gone"})"},
        {"a script from the network", "fromNet", "net"},
        {"an XHR to the network", "got['/net.json']", R"(200 null {"card":"Li"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(js(c.script), c.seen) << c.what;
    // Another origin's page reads the served answer no more than it could the network's.
    HttpServer foreign;
    // A page of another origin asks by XHR for the served data.json. The answer does not let that
    // origin read it, so onerror records "refused".
    Reply other = Reply::text(
        "<script>var x = new XMLHttpRequest(); var seen = 'none';"
        "x.open('GET', '" +
        server.url("/data.json") +
        "');"
        "x.onload = function () { seen = x.responseText; };"
        "x.onerror = function () { seen = 'refused'; }; x.send();</script>");
    other.contentType = "text/html";
    foreign.route("GET", "/other.html", other);
    page->load(net::Request::get(foreign.url("/other.html")));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return js("seen") != "none"; }, 10));
    EXPECT_EQ(js("seen"), "refused");
    // The server must have seen only the page and the two network resources. Neither the served
    // addresses nor the foreign page's request for data.json reached it.
    std::vector<std::string> paths;
    for (const auto& r : server.requests())
        paths.push_back(r.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/net.js", "/net.json", "/page.html"}));
}

// A served top document keeps its own address: its scripts see the service's origin, its
// messages come from it, the document-start scripts of its address run, and its own addresses
// resolve against it. The owner sees one load, asked once.
TEST_F(WebKitPageTest, AServedDocumentKeepsItsAddressAndOrigin) {
    ui::ServedAnswer document;
    document.mimeType = "text/html; charset=utf-8";
    // The relative 'app.js' resolves against the served document's address to /pkg/app.js, which
    // is also served. Its location.href is therefore the document's own URL.
    document.body =
        "<title>摄影</title><a id='b' href='/b.html'>b</a><script src='app.js'></script><script>"
        "var early = window.__INFO__ ? 'yes' : 'no';"
        "document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify("
        "{name: 'bridge', body: location.origin})}));</script>";
    served[server.url("/pkg/index.html")] = document;
    ui::ServedAnswer script;
    script.mimeType = "text/javascript";
    script.body = "var fromApp = location.href;";
    served[server.url("/pkg/app.js")] = script;
    std::vector<std::string> origins;
    page->setMessageHandler("bridge", [&](const std::string& origin, const std::string& body) {
        origins.push_back(origin + " " + body);
    });
    // The pattern covers /pkg/, so early should read "yes" when the document's first script runs.
    page->addDocumentStartScript("window.__INFO__ = 1;", {"http://127.0.0.1/pkg/*"});
    ASSERT_TRUE(load("/pkg/index.html"));
    EXPECT_TRUE(errors.empty()) << errors[0].description;
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"other:" + server.url("/pkg/index.html")}));
    EXPECT_EQ(page->url(), server.url("/pkg/index.html"));
    EXPECT_EQ(page->title(), "摄影");
    EXPECT_EQ(js("fromApp"), server.url("/pkg/index.html"));
    EXPECT_EQ(js("early"), "yes");
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !origins.empty(); }, 10));
    // The message's origin and its body, which is the page's JSON-quoted location.origin, must
    // both be the server's base URL.
    EXPECT_EQ(origins[0], server.baseUrl() + " \"" + server.baseUrl() + "\"");
    // Zero requests shows that the document and its script both came from the owner.
    EXPECT_EQ(server.requestCount(), 0u);
    // Leaving it and coming back: only the address nobody serves goes to the network.
    html("/b.html", "<title>B</title>");
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string title;
    };
    // Only the link to /b.html goes to the network. Back and reload return to the served document,
    // so the server ends with one request.
    const std::vector<Step> steps = {
        {"a link", [&] { js("document.getElementById('b').click()"); }, "B"},
        {"back", [&] { page->goBack(); }, "摄影"},
        {"a reload", [&] { page->reload(); }, "摄影"},
    };
    for (const auto& step : steps) {
        step.act();
        ASSERT_TRUE(settle()) << step.name;
        EXPECT_EQ(page->title(), step.title) << step.name;
        EXPECT_EQ(js("location.origin"), server.baseUrl()) << step.name;
    }
    EXPECT_EQ(server.requestCount(), 1u);
}

// The owner asks for two served documents back to back (a screen's first address, then the
// one it was opened for): the web process still asks about the first after the second began,
// and its answer must not replace the second. Likewise for a page's own navigation superseded
// by the owner's.
TEST_F(WebKitPageTest, TheLastServedDocumentAskedForWinsOverOneItSuperseded) {
    auto document = [](const std::string& title) {
        ui::ServedAnswer answer;
        answer.mimeType = "text/html; charset=utf-8";
        answer.body = "<title>" + title + "</title><p>" + title + "</p>";
        return answer;
    };
    // Each address is served a document whose title differs from the others, so the title shows
    // which load won.
    served[server.url("/mobile/app")] = document("我的");
    served[server.url("/web-host/rank?s=tile0")] = document("找模特");
    served[server.url("/web-host/rank?s=tile1")] = document("人气模特");
    struct Case {
        const char* name;
        std::vector<std::string> loads;
    };
    const std::vector<Case> cases = {
        {"two served documents", {"/mobile/app", "/web-host/rank?s=tile0"}},
        {"three served documents",
         {"/web-host/rank?s=tile1", "/mobile/app", "/web-host/rank?s=tile0"}},
        {"a network document, then a served one", {"/net.html", "/web-host/rank?s=tile1"}},
    };
    html("/net.html", "<title>网络</title>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // /blank.html has no route, so this load may either finish or fail. Either outcome gives
        // each case a settled starting page.
        ASSERT_TRUE(load("/blank.html") || !errors.empty());
        // The loads are started back to back, without waiting, so earlier ones are superseded
        // while the web process still asks about them.
        for (const auto& path : c.loads)
            page->load(net::Request::get(server.url(path)));
        const std::string last = server.url(c.loads.back());
        // Reads the title back from the served body. "<title>" is 7 characters, so for
        // "<title>我的</title>..." the text runs from index 7 to the next '<'. The network case ends
        // on a served address too, so served[last] is always set.
        const std::string title = served[last].body.substr(7, served[last].body.find('<', 7) - 7);
        // Settled on the last document, and still there once the web process has answered a
        // script (every question it asked about the documents before has been answered by then).
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return !page->isLoading() && page->title() == title; }, 30))
            << page->url() << " " << page->title();
        js("document.title");
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !page->isLoading(); }, 30));
        EXPECT_EQ(page->url(), last);
        EXPECT_EQ(page->title(), title);
        EXPECT_EQ(js("location.href"), last);
    }
}

// A served page is the first of its HTTPS host the engine sees: what it then asks of that host
// over the network goes through once the settings' CA vouches for the host's certificate.
TEST_F(WebKitPageTest, AServedPageReachesItsOwnHostThatTheSettingsCAVouchesFor) {
    nlohmann::json saved = fnd::Bundle::main().settings();
    nlohmann::json settings = saved;
    settings["tls"]["ca_file"] = TestCA::shared().caFile();
    fnd::Bundle::main().overrideSettings(settings);
    // This server's certificate is issued by the shared test CA, the one the settings now name.
    HttpServer secure(HttpServer::Mode::TLS, &TestCA::shared());
    Reply data = Reply::text(R"({"name":"小雨"})");
    data.contentType = "application/json";
    secure.route("GET", "/people.json", data);
    ui::ServedAnswer document;
    document.mimeType = "text/html; charset=utf-8";
    document.body =
        "<title>列表</title><script>fetch('/people.json').then(r => r.json())"
        ".then(p => { document.title = p.name; })</script>";
    // Only the document is served. Its fetch of /people.json goes over the network to the TLS
    // server, and succeeds only if the certificate is accepted.
    served[secure.url("/rank")] = document;
    page->load(net::Request::get(secure.url("/rank")));
    // The title changes to the fetched name only after the fetch succeeds, so the wait covers both
    // the TLS check and the script.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return page->title() == "小雨"; }, 30))
        << page->title();
    EXPECT_EQ(page->url(), secure.url("/rank"));
    fnd::Bundle::main().overrideSettings(saved);
}

TEST_F(WebKitPageTest, AServedDocumentTheOwnerRefusesIsNotLoadedAndThePageStays) {
    html("/a.html", "<title>A</title>");
    ASSERT_TRUE(load("/a.html"));
    ui::ServedAnswer document;
    document.mimeType = "text/html; charset=utf-8";
    document.body = "<title>refused</title>";
    served[server.url("/pkg/refused.html")] = document;
    // Set after /a.html has loaded, so only the served refused document is turned down.
    refuse = [](const std::string& url) { return url.find("refused") != std::string::npos; };
    int startedBefore = started;
    page->load(net::Request::get(server.url("/pkg/refused.html")));
    const std::string question = "other:" + server.url("/pkg/refused.html");
    // The question's arrival is the signal, because a refused load starts nothing for settle to
    // wait on.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return !asked.empty() && asked.back() == question; }, 10));
    EXPECT_FALSE(page->isLoading());
    // An unchanged started count and no errors show that the refusal was silent. The page keeps
    // A's address and title.
    EXPECT_EQ(started, startedBefore);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(page->url(), server.url("/a.html"));
    EXPECT_EQ(page->title(), "A");
}

// What an X server answers a client that opens a connection to display `number` showing
// `cookie` (none when empty): 1 lets it in, 0 refuses it, -1 no answer.
int xServerAnswer(const std::string& number, const std::string& cookie) {
    // The address is zero-initialised and the path is much shorter than sun_path, so the copied
    // path stays NUL-terminated.
    std::string path = "/tmp/.X11-unix/X" + number;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A display with no socket here, or one that refuses the connection, gives -1.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // The connection set-up of the X protocol, little-endian, version 11.0.
    std::string name = cookie.empty() ? "" : "MIT-MAGIC-COOKIE-1";
    auto padded = [](std::string text) {
        // Pads to a multiple of 4, as the protocol requires. The 18-character authorisation name
        // becomes 20 bytes, and a 16-byte cookie stays 16.
        text.resize((text.size() + 3) / 4 * 4, '\0');
        return text;
    };
    // The 12-byte header is: byte order, unused, major and minor version as 16-bit values, then
    // the authorisation name length and data length, then two unused bytes. Only the low byte of
    // each length is written, which is enough for these sizes.
    std::string setup = {
        'l', 0, 11, 0, 0, 0, static_cast<char>(name.size()), 0, static_cast<char>(cookie.size()),
        0,   0, 0};
    setup += padded(name) + padded(cookie);
    int answer = -1;
    if (write(fd, setup.data(), setup.size()) == static_cast<ssize_t>(setup.size())) {
        pollfd ready{fd, POLLIN, 0};
        unsigned char status = 0;
        // The first reply byte is the server's status. 0 is a refusal and 1 lets the client in.
        // With no reply within 5 seconds, the result stays -1.
        if (poll(&ready, 1, 5000) > 0 && read(fd, &status, 1) == 1) answer = status;
    }
    close(fd);
    return answer;
}

// The display the engine starts for itself lets in only clients that show its cookie, which
// only this user can read.
TEST_F(WebKitPageTest, ThePrivateDisplayLetsInOnlyClientsThatShowItsCookie) {
    // desktopDisplay was read before main. So when it is unset, the DISPLAY and XAUTHORITY now in
    // the environment can only be those of the display the engine started.
    if (desktopDisplay) GTEST_SKIP() << "the engine draws on the desktop's display";
    const char* display = std::getenv("DISPLAY");
    const char* authority = std::getenv("XAUTHORITY");
    ASSERT_TRUE(display && display[0] == ':');
    ASSERT_TRUE(authority);
    // Keeps the display number between ':' and any screen suffix. For example, ":42.0" gives "42",
    // and ":42" gives "42" as well.
    std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    std::string file = authority;
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The authority file must be readable and writable by its owner only, and must belong to this
    // user. Its directory must be closed to everyone else too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    ASSERT_EQ(stat(file.substr(0, file.rfind('/')).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    std::string cookie;
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
        // Reads every entry and frees each one. The cookie for this display number is kept, and if
        // there are several, the last matching entry wins.
        while (Xauth* entry = XauReadAuth(in)) {
            if (std::string(entry->number, entry->number_length) == number &&
                std::string(entry->name, entry->name_length) == "MIT-MAGIC-COOKIE-1")
                cookie.assign(entry->data, entry->data_length);
            XauDisposeAuth(entry);
        }
        std::fclose(in);
    }
    // A cookie of this authorisation type is 16 bytes. Any other size means no matching entry was
    // found.
    ASSERT_EQ(cookie.size(), 16u);
    std::string other = cookie;
    // XOR with a nonzero mask changes the first byte, giving a cookie of the right length that
    // does not match.
    other[0] = static_cast<char>(other[0] ^ 0x5a);
    struct Case {
        const char* name;
        std::string cookie;
        int answer;
    };
    // A client with no cookie, or the wrong one, must be refused. Only the real cookie gets in.
    for (const auto& c : std::vector<Case>{
             {"no cookie", "", 0}, {"another cookie", other, 0}, {"its cookie", cookie, 1}})
        EXPECT_EQ(xServerAnswer(number, c.cookie), c.answer) << c.name;
    // The engine's own connection is untouched: the page still draws.
    html("/drawn.html", "<body style='background:#2e86de'></body>");
    // Loading and snapshotting after the probes shows that the refused connections left the
    // engine's own connection working.
    ASSERT_TRUE(load("/drawn.html"));
    EXPECT_TRUE(page->snapshot());
}

// Page messages are commands of modest size: one nested deeper than 64 levels, or larger than
// 8 MiB, is dropped whole, and the messages after it arrive.
TEST_F(WebKitPageTest, PageMessagesTooDeepOrTooLargeAreDropped) {
    std::vector<std::string> got;
    page->setMessageHandler(
        "bridge", [&](const std::string&, const std::string& body) { got.push_back(body); });
    html("/bridge.html", "<title>bridge</title>");
    ASSERT_TRUE(load("/bridge.html"));
    // nested(2) gives "[[]]": depth opening brackets followed by as many closing ones.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        const char* name;
        std::string body;  // a script expression of the body's JSON text
        std::optional<std::string> arrives;
    };
    // The 64-level body must arrive as the same JSON text. The 40,000-level body is built inside
    // the page, because inlining it in the script would be too large. The 9 MiB body is 9 << 20
    // characters of 'x' plus quotes, which is over the 8 MiB limit.
    const std::vector<Case> cases = {
        {"64 levels", "'" + nested(64) + "'", nested(64)},
        {"65 levels", "'" + nested(65) + "'", std::nullopt},
        {"40,000 levels", "'['.repeat(40000) + ']'.repeat(40000)", std::nullopt},
        {"9 MiB", "JSON.stringify('x'.repeat(9 << 20))", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        // Building and relaying the large ones takes the page a while on a busy machine.
        auto sent = page->evaluate(
            "document.dispatchEvent(new CustomEvent('nativemessage', {detail: "
            "'{\"name\":\"bridge\",\"body\":' + " +
                c.body +
                " + '}'})); document.dispatchEvent(new CustomEvent('nativemessage', {detail: "
                "'{\"name\":\"bridge\",\"body\":\"after\"}'})); 1",
            60);
        ASSERT_TRUE(sent.ok()) << sent.error;
        // "after" was sent second. Once it is the last body received, the first message has either
        // arrived already or been dropped.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return !got.empty() && got.back() == "\"after\""; }, 30));
        std::vector<std::string> expected;
        if (c.arrives) expected.push_back(*c.arrives);
        expected.push_back("\"after\"");
        // The list must hold exactly the expected message and "after", so a dropped message leaves
        // nothing behind, not even a partial or truncated body.
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace zorvan::testing
