// (1) Milliseconds from launch to the key window's first rendered frame at 320 × 568 @2x: a
// fresh install (intro pages shown, folders and database made) and a second launch of the same
// version, with the peak resident memory. (2) Incoming chat messages per second through the
// root controller (the connection stores the message, rec_message marks it and recounts the
// unread total for the badge) with 200 conversations in the chat database, against the same
// SQL statements on the bare SQLite C API in the same run: one connection, each statement
// prepared once, as the store's pooled connection does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "app/CrashController.h"
#include "app/ViewController.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "net/reachability.h"
#include "service/chat/chet_db_statements.h"
#include "service/chat/chet_info_db.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/application.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using namespace zorvan;
constexpr int kConversations = 200;
const std::string kOwnId = "1001";

std::string newHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "";
    return pattern;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A process state as at start: fresh singletons, defaults and application, nothing queued.
void freshProcess(const std::string& home) {
    fnd::dispatch::waitForBackgroundIdle(10);
    fnd::RunLoop::main().reset();
    fnd::NotificationCenter::defaultCenter().reset();
    fnd::Sandbox::setHome(home);
    fnd::UserDefaults::resetStandard();
    // A new process installs its crash handlers for its own home.
    CrashController::release_instance();
    net_work_fun::release_instance();
    net_word_img_down_load::release_instance();
    CLReporting::release_instance();
    ui::Application::resetShared();
}

// One launch; the milliseconds until the key window has been drawn once.
double launchToFirstFrame() {
    auto start = std::chrono::steady_clock::now();
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch();
    auto frame = ui::render(*ui::Application::shared().keyWindow());
    benchmark::DoNotOptimize(frame);
    auto end = std::chrono::steady_clock::now();
    ui::Application::resetShared();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void launchBench(benchmark::State& state, bool secondLaunch) {
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    net::Reachability::setOverride(net::NetworkState::Mobile);
    double totalMs = 0;
    for (auto _ : state) {
        std::string home = newHome();
        if (home.empty()) {
            state.SkipWithError("no temporary home");
            return;
        }
        if (secondLaunch) {
            freshProcess(home);
            launchToFirstFrame();
        }
        freshProcess(home);
        double ms = launchToFirstFrame();
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        freshProcess(home);
        fnd::file::removeAll(home);
    }
    state.counters["ms"] = totalMs / double(state.iterations());
    state.counters["peak_MiB"] = peakMiB();
    net::Reachability::clearOverride();
}

void BM_LaunchToFirstFrame_Fresh(benchmark::State& state) {
    launchBench(state, false);
}
void BM_LaunchToFirstFrame_Second(benchmark::State& state) {
    launchBench(state, true);
}

// The messages arrive from these partners in turn.
std::string partner(int i) {
    return std::to_string(20000 + i % kConversations);
}

struct MessageSetUp {
    std::string home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ViewController> root;

    bool start() {
        home = newHome();
        if (home.empty()) return false;
        fnd::RunLoop::main().bindToCurrentThread();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        freshProcess(home);
        // Silent: the sound player is not what is measured.
        fnd::UserDefaults::standard().set("shake_setting", 0);
        fnd::UserDefaults::standard().set("sound_setting", 0);
        chet_info_db::create_chet_db();
        for (int i = 0; i < kConversations; ++i)
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner(i),
                                                                                  kOwnId, 1);
        net_work_fun::net_fun_instance()->login_with_id(kOwnId);
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return true;
    }
    ~MessageSetUp() {
        root.reset();
        window.reset();
        freshProcess(home);
        if (!home.empty()) fnd::file::removeAll(home);
    }
};

void BM_IncomingMessages_RootController(benchmark::State& state) {
    MessageSetUp setUp;
    if (!setUp.start()) {
        state.SkipWithError("no temporary home");
        return;
    }
    auto& center = fnd::NotificationCenter::defaultCenter();
    int i = 0;
    for (auto _ : state) {
        std::string from = partner(i++);
        chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(from, kOwnId, 1);
        center.postValue(ViewController::kMessageNotification,
                         {{"send_id", from}, {"rec_id", kOwnId}});
    }
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["total"] = ViewController::get_number();
}

// The bare side: one connection opened as the store opens its own (WAL, synchronous=NORMAL)
// and the store's statements prepared once, then per message the same three steps the store
// runs: add the unread counter if missing, count one up, and read the counters back for the
// total. Only the notification, the root controller and the connection pool are left out.
class BareStore {
  public:
    explicit BareStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_exec(db_, "pragma journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "pragma synchronous=NORMAL", nullptr, nullptr, nullptr);
        add_ = prepare(chet_db_statements::kAddUnreadCounter);
        count_ = prepare(chet_db_statements::kCountUnread);
        read_ = prepare(chet_db_statements::kUnreadCounts);
    }
    ~BareStore() {
        for (sqlite3_stmt* s : {add_, count_, read_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    bool ready() const { return add_ && count_ && read_; }

    long long receive(const std::string& from) {
        run(add_, from, kOwnId);
        run(count_, kOwnId, from);
        bind(read_, kOwnId);
        long long total = 0;
        while (sqlite3_step(read_) == SQLITE_ROW)
            total += sqlite3_column_int(read_, 1);
        sqlite3_reset(read_);
        return total;
    }

  private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    }
    static void bind(sqlite3_stmt* s, const std::string& a) {
        sqlite3_bind_text(s, 1, a.data(), int(a.size()), SQLITE_TRANSIENT);
    }
    static void run(sqlite3_stmt* s, const std::string& a, const std::string& b) {
        bind(s, a);
        sqlite3_bind_text(s, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* add_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
};

void BM_IncomingMessages_BareSqlite(benchmark::State& state) {
    MessageSetUp setUp;
    if (!setUp.start()) {
        state.SkipWithError("no temporary home");
        return;
    }
    BareStore store(chet_info_db::dataFilePath());
    if (!store.ready()) {
        state.SkipWithError("chat database did not open");
        return;
    }
    int i = 0;
    long long total = 0;
    for (auto _ : state) {
        total = store.receive(partner(i++));
        benchmark::DoNotOptimize(total);
    }
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["total"] = double(total);
}

}  // namespace

BENCHMARK(BM_LaunchToFirstFrame_Fresh)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_LaunchToFirstFrame_Second)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_IncomingMessages_RootController)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_IncomingMessages_BareSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
