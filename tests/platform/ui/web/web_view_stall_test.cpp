#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ui/render.h"
#include "ui/scroll_view.h"
#include "web_view_fixture.h"

namespace zorvan::testing {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point begun) {
    return std::chrono::duration<double>(Clock::now() - begun).count();
}

// Ends every web process this test program started (they are its descendants), as a crash
// would. Returns how many were ended.
int killWebProcesses() {
    std::map<pid_t, pid_t> parentOf;
    std::map<pid_t, std::string> nameOf;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        pid_t pid = std::stoi(name);
        parentOf[pid] = parent;
        nameOf[pid] = line.substr(open + 1, close - open - 1);
    }
    int killed = 0;
    for (const auto& [pid, name] : nameOf) {
        if (name.rfind("WebKitWebProces", 0) != 0) continue;
        pid_t up = parentOf[pid];
        while (up > 1 && up != getpid())
            up = parentOf.count(up) ? parentOf[up] : 0;
        if (up == getpid() && kill(pid, SIGKILL) == 0) ++killed;
    }
    return killed;
}

// Pages that stop answering their web view. A stalled page's web process handles nothing more:
// it sent a synchronous request the server sees, then loops for good, so whatever the view
// asks of it after the server saw the request goes unanswered.
class WebViewStallTest : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        if (IsSkipped()) return;
        server.route("GET", "/stall", [this](const RecordedRequest&) {
            ++stalls;
            fnd::RunLoop::main().wake();
            return Reply::text("stalled");
        });
        page("/stuck.html", std::string("<title>Stuck</title><script>") + kStall + "</script>");
        page("/calm.html", "<title>Calm</title><body style='background:#2e86de'></body>");
    }

    static constexpr const char* kStall =
        "var r = new XMLHttpRequest(); r.open('GET', '/stall', false); r.send(); for (;;) {}";

    // Waits until one more page has stalled.
    bool stalled(int before) {
        return fnd::RunLoop::main().runUntil([&] { return stalls.load() > before; }, kLoadBound);
    }

    // A fresh view on its own delegate.
    struct Viewed {
        std::shared_ptr<ui::WebView> view;
        std::shared_ptr<RecordingWebDelegate> delegate;
    };
    Viewed makeView() {
        Viewed made{fnd::make<ui::WebView>(gfx::Rect{0, 0, 320, 480}),
                    std::make_shared<RecordingWebDelegate>()};
        made.view->setDelegate(made.delegate);
        return made;
    }
    bool loadInto(Viewed& v, const std::string& path) {
        int before = v.delegate->ended();
        v.view->loadRequest(net::Request::get(server.url(path)));
        return fnd::RunLoop::main().runUntil(
            [&] { return v.delegate->ended() > before && !v.view->isLoading(); }, kLoadBound);
    }

    // How many times the server was asked for the path.
    int fetched(const std::string& path) const {
        int count = 0;
        for (const auto& r : server.requests())
            count += r.path == path;
        return count;
    }

    // Lets the run loop go to sleep once: what the main thread may wait on pages is counted
    // from there again.
    void nextFrame() {
        int frames = 0;
        auto& loop = fnd::RunLoop::main();
        auto id = loop.addBeforeWaitObserver([&] {
            ++frames;
            loop.post([] {});
        });
        loop.runUntil([&] { return frames > 0; }, 5);
        loop.removeBeforeWaitObserver(id);
    }

    std::atomic<int> stalls{0};
};

// Pages that stop answering cost the main thread two seconds in one frame at most, all pages
// together; a page that had its whole time and did not answer has its web process ended and
// loads again, once: one that stalls again stays empty.
TEST_F(WebViewStallTest, StalledPagesCostAFrameAtMostAndLoadAgainOnce) {
    // Reading the title never ends, on every load of the page.
    page("/named.html",
         "<title>Named</title><script>Object.defineProperty(document, 'title', "
         "{get: function () { for (;;) {} }});</script>");
    std::vector<Viewed> views;
    for (int i = 0; i < 4; ++i) {
        views.push_back(makeView());
        ASSERT_TRUE(loadInto(views.back(), "/named.html"));
    }
    auto starts = [](const Viewed& v) {
        return std::count(v.delegate->events.begin(), v.delegate->events.end(), "start");
    };
    // Loaded again: the page is back (and stalls as before).
    auto reloaded = [&](const Viewed& v) {
        return fnd::RunLoop::main().runUntil([&] { return starts(v) == 2 && !v.view->isLoading(); },
                                             10) &&
               v.delegate->events.back() == "finish";
    };
    nextFrame();
    auto begun = Clock::now();
    for (auto& v : views)
        EXPECT_EQ(v.view->title(), "");
    EXPECT_LT(secondsSince(begun), 3.0);
    // Only the first had its whole second: it alone is ended, and loads again.
    EXPECT_TRUE(reloaded(views[0]));
    drain();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(starts(views[i]), 1) << i;
    // The others are asked again on later frames, one frame's wait at most each.
    for (int i = 1; i < 4; ++i) {
        nextFrame();
        auto asked = Clock::now();
        EXPECT_EQ(views[i].view->title(), "") << i;
        EXPECT_LT(secondsSince(asked), 3.0) << i;
    }
    // Stalled again: ended, and not loaded a third time.
    Viewed& again = views[0];
    nextFrame();
    EXPECT_EQ(again.view->title(), "");
    std::size_t events = again.delegate->events.size();
    drain();
    EXPECT_EQ(again.delegate->events.size(), events);
    begun = Clock::now();
    EXPECT_EQ(again.view->evaluate("1").failure, ui::ScriptFailure::NoContext);
    EXPECT_EQ(again.view->title(), "");
    EXPECT_LT(secondsSince(begun), 0.5);
}

// A web process that ends while its page loads, ended for not answering or crashed, ends the
// load once with a failure; the view is not left loading.
TEST_F(WebViewStallTest, AWebProcessThatEndsEndsTheOpenLoadOnce) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"ended for not answering",
         [&] {
             web->setScriptTimeBudget(0.5);
             EXPECT_EQ(web->evaluate("1").failure, ui::ScriptFailure::TimeBudget);
         }},
        {"crashed", [&] { EXPECT_GT(killWebProcesses(), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->errors.clear();
        std::vector<bool> loadingAtFailure;
        delegate->onFail = [&](ui::WebView& view) { loadingAtFailure.push_back(view.isLoading()); };
        int before = stalls;
        web->loadRequest(net::Request::get(server.url("/stuck.html")));
        ASSERT_TRUE(stalled(before));
        ASSERT_TRUE(web->isLoading());
        c.end();
        ASSERT_TRUE(
            fnd::RunLoop::main().runUntil([&] { return !delegate->errors.empty(); }, kLoadBound));
        drain();
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(delegate->errors[0].code, ui::WebErrorCode::Unknown);
        EXPECT_EQ(delegate->errors[0].failingURL, server.url("/stuck.html"));
        EXPECT_EQ(loadingAtFailure, std::vector<bool>{false});
        delegate->onFail = nullptr;
        ASSERT_TRUE(load("/calm.html"));
        EXPECT_EQ(web->title(), "Calm");
    }
}

// A delegate may drop the view from its failure callback while the view waits on its stalled
// page inside a snapshot, a title, a script or a scroll: the view lives until that event is
// over, and is freed after it.
TEST_F(WebViewStallTest, ADelegateThatDropsTheViewDuringAWaitLeavesNothingOnFreedMemory) {
    struct Case {
        const char* name;
        std::function<void(ui::WebView&)> wait;
    };
    const std::vector<Case> cases = {
        {"a snapshot", [](ui::WebView& view) { ui::render(view); }},
        {"the title", [](ui::WebView& view) { EXPECT_EQ(view.title(), ""); }},
        {"a script",
         [](ui::WebView& view) {
             view.setScriptTimeBudget(0.5);
             view.evaluate("1");
         }},
        {"a scroll",
         [](ui::WebView& view) {
             // Held by the view only, as when a finger scrolls it.
             ui::ScrollView* scroll = view.scrollView().get();
             scroll->setContentOffset({0, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewed v = makeView();
        std::weak_ptr<ui::WebView> watched = v.view;
        int before = stalls;
        v.view->loadRequest(net::Request::get(server.url("/stuck.html")));
        ASSERT_TRUE(stalled(before));
        nextFrame();
        v.delegate->onFail = [&v](ui::WebView&) { v.view.reset(); };
        ui::WebView* view = v.view.get();
        c.wait(*view);
        EXPECT_EQ(v.delegate->errors.size(), 1u);
        EXPECT_FALSE(v.view);
        EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return watched.expired(); }, 5));
    }
}

}  // namespace
}  // namespace zorvan::testing
