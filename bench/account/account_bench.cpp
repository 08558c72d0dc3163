// (1) Milliseconds from the tap on "登录" to "LOGIN_SUCCESS_NOTIFY" against the loopback service,
// beside the bare sign-in request in the same run (the anchor), and what the flow adds to it
// (medians of alternating runs).
// (2) Milliseconds of the sign-in end sequence on the main thread for a user with 5,000
// conversations in the chat database: wall time, and the main thread's own CPU time, which
// leaves out the moments a loaded machine gives the core to someone else. Budget: 2 ms worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "kit/nav_request_delegate.h"
#include "net/reachability.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/account/login_end_sequence.h"
#include "sections/account/login_navigation.h"
#include "service/GRRequestUtility.h"
#include "service/access_token_store.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/button.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_text.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using zorvan::testing::ServiceStub;
using zorvan::testing::StubAnswer;

// Each benchmark iteration runs this many pairs of one bare request and one full flow, in turns,
// so both medians draw on 100 samples taken under the same machine load.
constexpr int kRounds = 100;
constexpr int kConversations = 5000;

// Converts to fractional milliseconds; for example, 1,500,000 ns gives 1.5.
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's CPU time.
double threadCpuMs() {
    // CLOCK_THREAD_CPUTIME_ID counts only the time this thread held a core; 2 s plus 250,000,000
    // ns comes out as 2250 ms.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Takes the vector by value, so the caller's sample order is kept; with an even count it takes the
// upper middle (100 samples give index 50), and an empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// An empty type that can be handed to the login view as its navigation delegate and to the
// notification center as an observer.
class Caller : public fnd::Object, public zorvan::nav_request_delegate {};

// One whole sign-in through the screen; the milliseconds from the tap to the announcement.
double signInThroughTheScreen(const std::shared_ptr<Caller>& caller) {
    // The screen is built, filled in and the keyboard dismissed before t0, so only the tap to the
    // announcement is timed.
    auto container = fnd::make<zorvan::kitrel_login_view>();
    container->init_type_phone(0, std::nullopt);
    container->setNav_delegate(caller);
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    auto login =
        std::dynamic_pointer_cast<zorvan::kitrel_login>(container->nav()->topViewController());
    ui::testing::typeText(*login->phone(), "13800000000");
    ui::testing::typeText(*login->password(), "secret1");
    login->keyboardHide();

    bool announced = false;
    auto observer = fnd::make<Caller>();
    // Registered before the tap so the notification cannot arrive unheard; the lambda holds
    // announced by reference, which is why the observer is removed before the function returns.
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, zorvan::login_navigation::kLoginSuccessNotification,
        [&](const fnd::Notification&) { announced = true; });
    auto t0 = Clock::now();
    ui::testing::tap(*login->login_btn());
    fnd::RunLoop::main().runUntil([&] { return announced; }, 10);
    auto t1 = Clock::now();
    fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
    // Runs whatever this sign-in left queued with no wait, so it does not land inside the next
    // round's timing.
    while (fnd::RunLoop::main().runOnce(0)) {
    }
    return ms(t1 - t0);
}

void BM_SignInFlowBesideTheBareRequest(benchmark::State& state) {
    auto caller = fnd::make<Caller>();
    std::vector<double> flow, bare;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            // The bare request is timed just before each flow, so anchor and flow samples
            // alternate.
            auto t0 = Clock::now();
            auto answer = zorvan::GRRequestUtility::request_login_with_user_id_password(
                "13800000000", "secret1");
            bare.push_back(ms(Clock::now() - t0));
            benchmark::DoNotOptimize(answer);
            flow.push_back(signInThroughTheScreen(caller));
        }
    }
    // added_ms is flow minus anchor; a 12.4 ms flow beside a 9.1 ms request reports 3.3 ms against
    // the printed 5 ms budget.
    const double f = median(flow), b = median(bare);
    state.counters["flow_ms"] = f;
    state.counters["anchor_ms"] = b;
    state.counters["added_ms"] = f - b;
    std::printf("sign-in flow %.2f ms, bare request %.2f ms, added %.2f ms (budget 5 ms)\n", f, b,
                f - b);
}
// One iteration, because the rounds run inside the loop body.
BENCHMARK(BM_SignInFlowBesideTheBareRequest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EndSequenceWith5000Conversations(benchmark::State& state) {
    const std::string user = "2001";
    // The user is signed in first so the rows written below belong to user 2001, the same id the
    // stub's login answer returns.
    zorvan::net_work_fun::net_fun_instance()->login_with_id(user);
    zorvan::chet_info_db::create_chet_db();
    // Writes 5,000 last-message rows with ids 300000 to 304999, each with its own text.
    for (int i = 0; i < kConversations; ++i)
        zorvan::chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(
            std::to_string(300000 + i), user, "", "你好 " + std::to_string(i), "");
    // Called once, before the first timed call.
    zorvan::login_end_sequence::reset_for_new_run();
    std::vector<double> runs, cpu;
    for (auto _ : state) {
        // CPU is read before the wall clock starts; wall time also counts moments the thread
        // waited for a core, and CPU time does not.
        const double c0 = threadCpuMs();
        auto t0 = Clock::now();
        zorvan::login_end_sequence::onLoginSuc();
        runs.push_back(ms(Clock::now() - t0));
        cpu.push_back(threadCpuMs() - c0);
        // Work queued by the end sequence runs here, outside both timings.
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    state.counters["median_ms"] = median(runs);
    // The runs are never empty here, because 200 iterations always fill them.
    const double worst = *std::max_element(runs.begin(), runs.end());
    const double worstCpu = *std::max_element(cpu.begin(), cpu.end());
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    std::printf(
        "end sequence with %d conversations: median %.3f ms, worst %.3f ms; main thread's "
        "CPU: median %.3f ms, worst %.3f ms (budget 2 ms)\n",
        kConversations, median(runs), worst, median(cpu), worstCpu);
}
BENCHMARK(BM_EndSequenceWith5000Conversations)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The main loop is bound to this thread before any code can post work to it.
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    // A fresh temporary home, so the defaults and the chat database start empty on every run.
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    zorvan::chet_info_db::create_chet_db();
    ServiceStub service(false);
    // Every sign-in request, bare or through the screen, gets this success answer with its tokens.
    service.answer("/app/login.php", StubAnswer::code("200", {{"code", "1"},
                                                              {"user_id", "2001"},
                                                              {"app_access_token", "tok-bench"},
                                                              {"refresh_token", "ref-bench"},
                                                              {"app_expire_time", 4000000000LL}}));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
