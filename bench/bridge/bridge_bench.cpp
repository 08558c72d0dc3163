// Page round trips per second through the command bridge, against bare evaluate calls in the
// same web view (the anchor), in the same run.
//
// The page is a service page over HTTPS from the loopback service stand-in, shown by the real
// web page screen. One round trip: the page queues "drosk.kitrel.info.login"; the application
// fetches the queue, makes the command by class name, runs it, and its answer is delivered to
// the page's callback, which starts the next call. A call made while an answer is handled
// comes back with that answer's fetch (only a chain's first call signals the bridge with its
// frame load). A chain of kTrips calls ends with "drosk.kitrel.function.back", which the screen
// passes to its navigation: the time from the chain's start to that call, over kTrips, is one
// round trip. The anchor evaluates "1 + 1" in the same web view kTrips times, each waiting for
// its answer, which is the least one message to the page and back costs. Beside it, without a
// target: round trips whose next call is made after the answer's handling has ended (from a
// timer of the page), each signalling the bridge with its frame load.
//
// Both sides take turns for kRounds rounds; the best round of each makes the ratio, so that a
// moment of load on a shared machine does not decide it. Main-thread CPU per operation is
// reported beside the rates. Target: round trips at least 30 % of the anchor's rate. The
// program exits with 1 when the page never loads, a chain does not finish, or the target is
// missed.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/web_engine.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "kit/nav_request_delegate.h"
#include "net/reachability.h"
#include "sections/web/my_web_view_controller.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/http_server.h"
#include "support/service_stub.h"
#include "ui/screen.h"
#include "ui/web/web_view.h"
#include "ui/window.h"

namespace {

using steady = std::chrono::steady_clock;
using zorvan::testing::Reply;
using zorvan::testing::ServiceStub;

constexpr int kTrips = 500;
constexpr int kRounds = 5;
constexpr double kTarget = 0.30;

const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge bench</title>
<script src="/js/drosk_tamberlo.js"></script>
<script>
  function chain(left) {
    if (left === 0) { DroskTamberlo.callHandler('drosk.kitrel.function.back', {}); return; }
    DroskTamberlo.callHandler('drosk.kitrel.info.login', {}, function () { chain(left - 1); });
  }
  function signalled(left) {
    if (left === 0) { DroskTamberlo.callHandler('drosk.kitrel.function.back', {}); return; }
    DroskTamberlo.callHandler('drosk.kitrel.info.login', {}, function () {
      setTimeout(function () { signalled(left - 1); }, 0);
    });
  }
</script></head><body>bridge bench</body></html>)";

// Hears the screen's close: the end of a chain.
class Navigation : public fnd::Object, public zorvan::nav_request_delegate {
  public:
    void close_web_view_with_web(const std::shared_ptr<zorvan::my_web_view_controller>&) override {
        ++closes;
    }
    int closes = 0;
};

double threadCPU() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall and main-thread CPU seconds per operation of one round.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

void keepBest(Cost& best, Cost round) {
    if (round.wall <= 0) return;
    if (best.wall == 0 || round.wall < best.wall) best.wall = round.wall;
    if (best.cpu == 0 || round.cpu < best.cpu) best.cpu = round.cpu;
}

template <typename Work>
Cost measure(Work work) {
    auto begun = steady::now();
    double cpu = threadCPU();
    if (!work()) return Cost{-1, -1};
    return Cost{std::chrono::duration<double>(steady::now() - begun).count() / kTrips,
                (threadCPU() - cpu) / kTrips};
}

}  // namespace

int main() {
    fnd::RunLoop::main().bindToCurrentThread();
    bench_common::findWebEngineInBuildTree();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::WiFi);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    if (!bench_common::webEngineOrSay("bridge")) return 1;

    ServiceStub service;
    auto script = fnd::file::read(std::string(ZORVAN_SOURCE_DIR) +
                                  "/resources/demo/web/js/drosk_tamberlo.js");
    Reply js = Reply::text(script.value_or(""));
    js.contentType = "text/javascript; charset=utf-8";
    service.server().route("GET", "/js/drosk_tamberlo.js", js);
    Reply page = Reply::text(kPage);
    page.contentType = "text/html; charset=utf-8";
    service.server().route("GET", "/web/bench.html", page);
    service.server().route("GET", "/mobile/app", page);

    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    auto navigation = std::make_shared<Navigation>();
    auto screen = std::make_shared<zorvan::my_web_view_controller>();
    screen->initWithNibName_bundle_with_url_withTitle(service.server().url("/mobile/app"), false);
    screen->setDelegate(navigation);
    screen->view()->setFrame(ui::Screen::main().bounds());
    const std::string address = service.server().url("/web/bench.html");
    screen->web_view_load_url(address);
    window->setRootViewController(screen);
    auto web = screen->web()->web_view();
    bool loaded = fnd::RunLoop::main().runUntil(
        [&] { return web->request().url == address && !web->isLoading(); }, 30);
    if (!loaded || web->evaluate("typeof chain").text != "function") {
        std::printf("bridge: the page did not load\n");
        return 1;
    }

    auto trips = [&](const char* function) {
        return [&, function] {
            int before = navigation->closes;
            web->evaluate(std::string(function) + "(" + std::to_string(kTrips) + ")");
            return fnd::RunLoop::main().runUntil([&] { return navigation->closes > before; }, 120);
        };
    };
    auto roundTrips = trips("chain");
    auto signalledTrips = trips("signalled");
    auto evaluates = [&] {
        for (int i = 0; i < kTrips; ++i)
            if (web->evaluate("1 + 1").text != "2") return false;
        return true;
    };
    // One unmeasured chain of each warms both paths.
    if (!roundTrips() || !evaluates()) {
        std::printf("bridge: a warm-up chain did not finish\n");
        return 1;
    }
    Cost bridge, anchor, signalled;
    for (int round = 0; round < kRounds; ++round) {
        Cost b = measure(roundTrips), a = measure(evaluates);
        if (b.wall < 0 || a.wall < 0) {
            std::printf("bridge: round %d did not finish\n", round + 1);
            return 1;
        }
        std::printf("round %d: %.0f us per round trip, %.0f us per evaluate\n", round + 1,
                    b.wall * 1e6, a.wall * 1e6);
        keepBest(bridge, b);
        keepBest(anchor, a);
    }
    // Last: every signal leaves the engine a record for the page's life, which slows each
    // later turn of the main loop, so these must not run before the figures above.
    for (int round = 0; round < kRounds; ++round) {
        Cost s = measure(signalledTrips);
        if (s.wall < 0) {
            std::printf("bridge: signalled round %d did not finish\n", round + 1);
            return 1;
        }
        keepBest(signalled, s);
    }
    double bridgeRate = 1 / bridge.wall, anchorRate = 1 / anchor.wall;
    double ratio = bridgeRate / anchorRate;
    std::printf("bridge round trips: %8.0f /s   main-thread CPU %7.1f us per round trip\n",
                bridgeRate, bridge.cpu * 1e6);
    std::printf("bare evaluate     : %8.0f /s   main-thread CPU %7.1f us per evaluate\n",
                anchorRate, anchor.cpu * 1e6);
    std::printf(
        "signalled trips   : %8.0f /s   main-thread CPU %7.1f us per round trip "
        "(%.0f %% of the anchor, no target)\n",
        1 / signalled.wall, signalled.cpu * 1e6, anchor.wall / signalled.wall * 100);
    std::printf("ratio %.0f %% of the anchor (target at least %.0f %%): %s\n", ratio * 100,
                kTarget * 100, ratio >= kTarget ? "met" : "MISSED");
    // The same figures as the cost of a round trip over that of the bare evaluate.
    std::printf(
        "a round trip costs %.0f %% over a bare evaluate (wall), %.0f %% (main-thread "
        "CPU)\n",
        (bridge.wall / anchor.wall - 1) * 100, (bridge.cpu / anchor.cpu - 1) * 100);
    screen.reset();
    window.reset();
    return ratio >= kTarget ? 0 : 1;
}
