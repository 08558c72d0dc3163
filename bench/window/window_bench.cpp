// The desktop window on a private Xvfb, with a 320 × 568 screen at scale 2 holding a table of
// 1,000 rows: the time from an input event reaching the program to the frame that shows it
// (clicks on a button that changes colour), the frames per second while a mouse drag scrolls
// the table (and what one frame costs to draw and present), and the CPU the idle program uses
// over 10 s (getrusage). And the program itself against the demo service: from starting it to
// its first frame on the screen, warm (the home, the service's CA and the system's file cache
// already made by an untimed first launch; median of 10, the headless program's launch beside it),
// and with its home screen up, resident memory, threads and CPU over 10 s (the process's CPU
// clock), in its window and headless. And alerts: what a frame costs (drawn and presented,
// the screen changing every frame) with an alert over the screen against the same screen alone
// (target: at most 1.3 times), and from a click handled to the first presented frame that shows
// the alert it opens (target: under 50 ms). Skips when Xvfb or xdotool is missing.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/desktop/window_host.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/screen_compositor.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/window.h"

extern char** environ;

namespace {

using zorvan::testing::haveProgram;
using zorvan::testing::runProgram;

constexpr int kRows = 1000;

class Rows : public ui::TableViewDataSource {
  public:
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("模特 第" + std::to_string(p.row + 1) + "位 · 广州");
        cell->detailTextLabel()->setText("Portraits from ¥" + std::to_string(300 + p.row % 40));
        return cell;
    }
};

// The display, the screen and the window, set up once for all the measurements.
struct Desk {
    std::unique_ptr<zorvan::testing::XvfbServer> server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::unique_ptr<ui::desktop::WindowHost> host;
    std::string skip;

    Desk() {
        if (!haveProgram("Xvfb") || !haveProgram("xdotool")) {
            skip = "needs Xvfb and xdotool";
            return;
        }
        server = std::make_unique<zorvan::testing::XvfbServer>();
        if (!server->running()) {
            skip = "Xvfb did not start";
            return;
        }
        ::setenv("DISPLAY", server->display().c_str(), 1);
        fnd::RunLoop::main().bindToCurrentThread();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window = fnd::make<ui::Window>();
        window->setBackgroundColor(gfx::Color::whiteColor());
        window->makeKeyAndVisible();
        button = fnd::make<ui::Button>(gfx::Rect{0, 0, 320, 60});
        button->setBackgroundColor(gfx::Color::redColor());
        button->addAction(
            [this](ui::Control&, const ui::Event*) {
                bool red = button->backgroundColor() == gfx::Color::redColor();
                button->setBackgroundColor(red ? gfx::Color::blueColor() : gfx::Color::redColor());
            },
            ui::ControlEvent::TouchUpInside);
        window->addSubview(button);
        table =
            std::make_shared<ui::TableView>(gfx::Rect{0, 60, 320, 508}, ui::TableViewStyle::Plain);
        table->setDataSource(rows);
        window->addSubview(table);
        host = ui::desktop::WindowHost::open({});
        if (!host) {
            skip = "no window on Xvfb";
            return;
        }
        fnd::RunLoop::main().runUntil([&] { return host->framesPresented() > 0; }, 10);
    }
    std::string id() const { return std::to_string(host->nativeWindowId()); }
    std::string px(float points) const { return std::to_string(int(points * 2)); }
};

Desk& desk() {
    static Desk d;
    return d;
}

void BM_InputToFrame(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    auto& loop = fnd::RunLoop::main();
    for (auto _ : state) {
        auto frames = d.host->framesPresented();
        runProgram({"xdotool", "mousemove", "--window", d.id(), d.px(160), d.px(30), "click", "1"});
        loop.runUntil([&] { return d.host->framesPresented() > frames; }, 5);
        state.SetIterationTime(d.host->lastInputToFrameSeconds());
    }
}
BENCHMARK(BM_InputToFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_DragTable(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    auto& loop = fnd::RunLoop::main();
    double fps = 0, cost = 0;
    for (auto _ : state) {
        d.table->setContentOffset({0, 0});
        loop.runUntil([] { return false; }, 0.05);
        // Down near the bottom, then up and down the screen in small steps, as a hand would.
        std::vector<std::string> args = {"xdotool", "mousemove", "--window",  d.id(),
                                         d.px(160), d.px(540),   "mousedown", "1"};
        for (int i = 0; i < 240; ++i) {
            float y = 540 - float(i % 120) * 3.5f;
            if ((i / 120) % 2) y = 120 + float(i % 120) * 3.5f;
            for (const char* a : {"mousemove", "--window"})
                args.push_back(a);
            args.push_back(d.id());
            args.push_back(d.px(160));
            args.push_back(d.px(y));
            for (const char* a : {"sleep", "0.004"})
                args.push_back(a);
        }
        args.push_back("mouseup");
        args.push_back("1");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
            return state.SkipWithError("xdotool did not start");
        // From the first frame the drag brings to the last: xdotool's own start-up is not the
        // window's to answer for.
        using SteadyClock = std::chrono::steady_clock;
        auto frames = d.host->framesPresented();
        std::uint64_t firstCount = 0, lastCount = 0;
        SteadyClock::time_point first, last;
        int status = 0;
        bool exited = loop.runUntil(
            [&] {
                auto now = d.host->framesPresented();
                if (now > frames && !firstCount) {
                    firstCount = now;
                    first = SteadyClock::now();
                }
                if (now > lastCount && firstCount) {
                    lastCount = now;
                    last = SteadyClock::now();
                }
                return ::waitpid(pid, &status, WNOHANG) == pid;
            },
            30);
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        double seconds = std::chrono::duration<double>(last - first).count();
        fps = seconds > 0 ? double(lastCount - firstCount) / seconds : 0;
        cost = d.host->meanFrameCostSeconds();
    }
    state.counters["fps"] = fps;
    state.counters["frame_ms"] = cost * 1000;
    state.counters["fps_capacity"] = cost > 0 ? 1 / cost : 0;
}
BENCHMARK(BM_DragTable)->Iterations(3)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(usage.ru_utime) + sec(usage.ru_stime);
}

void BM_IdleCpu(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    auto& loop = fnd::RunLoop::main();
    double percent = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        loop.runUntil([] { return false; }, 0.2);  // let the drag's deceleration finish
        double cpu = cpuSeconds();
        auto before = d.host->framesPresented();
        loop.runUntil([] { return false; }, 10);
        percent = (cpuSeconds() - cpu) / 10 * 100;
        frames = d.host->framesPresented() - before;
    }
    state.counters["cpu_percent"] = percent;
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Seconds one presented frame takes while the screen changes every frame (the button's
// colour), over `frames` frames.
double frameCostWhileTheScreenChanges(Desk& d, int frames) {
    auto& loop = fnd::RunLoop::main();
    loop.runUntil([&] { return d.host->isUpToDate(); }, 5);
    double before = d.host->meanFrameCostSeconds() * double(d.host->framesPresented());
    auto start = d.host->framesPresented();
    for (int i = 0; i < frames; ++i) {
        bool red = d.button->backgroundColor() == gfx::Color::redColor();
        d.button->setBackgroundColor(red ? gfx::Color::blueColor() : gfx::Color::redColor());
        auto now = d.host->framesPresented();
        loop.runUntil([&] { return d.host->framesPresented() > now; }, 5);
    }
    double after = d.host->meanFrameCostSeconds() * double(d.host->framesPresented());
    auto drawn = d.host->framesPresented() - start;
    return drawn ? (after - before) / double(drawn) : 0;
}

void settleAlerts() {
    fnd::RunLoop::main().runUntil([] { return ui::AlertView::visibleAlertViews().empty(); }, 5);
    fnd::RunLoop::main().runUntil([] { return false; }, 0.3);
}

// The anchor is the same screen alone, measured in the same run.
void BM_FrameWithAlertOverTheScreen(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    double alone = 0, withAlert = 0;
    for (auto _ : state) {
        alone = frameCostWhileTheScreenChanges(d, 60);
        auto alert = ui::AlertView::create("提示", "确定清除缓存吗？", {}, "取消", {"确定"});
        alert->show();
        fnd::RunLoop::main().runUntil([] { return false; }, 0.4);  // faded in
        withAlert = frameCostWhileTheScreenChanges(d, 60);
        alert->dismissWithClickedButtonIndex_animated(0, false);
        settleAlerts();
    }
    state.counters["alone_ms"] = alone * 1000;
    state.counters["with_alert_ms"] = withAlert * 1000;
    state.counters["ratio"] = alone > 0 ? withAlert / alone : 0;
}
BENCHMARK(BM_FrameWithAlertOverTheScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ClickToAlertFirstFrame(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    auto& loop = fnd::RunLoop::main();
    using SteadyClock = std::chrono::steady_clock;
    // The button opens an alert while this runs (its action stays, disarmed, afterwards).
    struct Armed {
        bool on = true, opened = false;
        SteadyClock::time_point clicked;
    };
    static auto armed = std::make_shared<Armed>();
    static bool added = false;
    if (!added) {
        added = true;
        d.button->addAction(
            [a = armed](ui::Control&, const ui::Event*) {
                if (!a->on) return;
                a->clicked = SteadyClock::now();
                a->opened = true;
                ui::AlertView::create("提示", "密码错误", {}, "确定")->show();
            },
            ui::ControlEvent::TouchUpInside);
    }
    armed->on = true;
    bool& opened = armed->opened;
    SteadyClock::time_point& clicked = armed->clicked;
    double total = 0;
    for (auto _ : state) {
        opened = false;
        runProgram({"xdotool", "mousemove", "--window", d.id(), d.px(160), d.px(30), "click", "1"});
        // The first frame composed with the alert's window in it.
        SteadyClock::time_point shown;
        std::uint64_t frames = d.host->framesPresented();
        bool seen = loop.runUntil(
            [&] {
                if (d.host->framesPresented() == frames) return false;
                frames = d.host->framesPresented();
                if (!opened || ui::ScreenCompositor::visibleWindows().size() < 2) return false;
                shown = SteadyClock::now();
                return true;
            },
            5);
        if (!seen) return state.SkipWithError("the alert never showed");
        double seconds = std::chrono::duration<double>(shown - clicked).count();
        state.SetIterationTime(seconds);
        total += seconds;
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        settleAlerts();
    }
    armed->on = false;
    state.counters["ms"] = total / double(state.iterations()) * 1000;
}
BENCHMARK(BM_ClickToAlertFirstFrame)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The program against the demo service, in its window and headless, for the start-up and
// resource measurements below: a service, the settings naming it and a home already made by an
// untimed first launch (so every timed start is warm).
struct DemoRun {
    std::string work, settings, home, skip;
    std::unique_ptr<zorvan::demo::DemoService> service;

    DemoRun() {
        work = (std::filesystem::temp_directory_path() / "zorvan-startup-XXXXXX").string();
        if (!::mkdtemp(work.data())) {
            skip = "no temporary folder";
            return;
        }
        zorvan::demo::DemoService::Options options;
        options.folder = work + "/service";
        options.data = fnd::Bundle::main().path() + "/demo";
        service = zorvan::demo::DemoService::start(options, skip);
        if (!service) {
            if (skip.empty()) skip = "the demo service did not start";
            return;
        }
        skip.clear();
        // The stand-in laid its hosts, keys and CA over this process's settings.
        settings = work + "/settings.json";
        fnd::file::writeAtomic(settings, fnd::Bundle::main().settings().dump());
        home = work + "/home";
    }
    ~DemoRun() {
        service.reset();
        if (!work.empty()) fnd::file::removeAll(work);
    }

    std::unique_ptr<zorvan::testing::ChildProgram> start(bool headless) const {
        std::vector<std::string> args = {ZORVAN_PROGRAM, "--home", home, "--skip-intro"};
        if (headless) args.push_back("--headless");
        return std::make_unique<zorvan::testing::ChildProgram>(
            args,
            std::map<std::string, std::string>{{"ZORVAN_SETTINGS", settings},
                                               {"ZORVAN_LOG_LEVEL", "info"}},
            true);
    }
};

// What the program logs when its launch is on the screen (headless: when it first waits).
const char* readyMark(bool headless) {
    return headless ? "launched and waiting at monotonic " : "first frame presented at monotonic ";
}

// Milliseconds from starting the program to its first presented frame (headless: to its first
// wait once launched), and to the first frame that showed the launched screens rather than the
// launch picture (headless: the same), as the program reports them on the monotonic clock this
// process reads too; negative when it never says.
struct Ready {
    double firstFrameMs = -1, screensMs = -1;
};
Ready startProgramToReady(const DemoRun& run, bool headless) {
    auto start = std::chrono::steady_clock::now().time_since_epoch();
    auto program = run.start(headless);
    const auto msAfterStart = [&](const std::string& mark) {
        std::string line = program->waitForErrorLine(mark);
        auto at = line.find(mark);
        if (at == std::string::npos) return -1.0;
        double ready = std::strtod(line.c_str() + at + mark.size(), nullptr);
        return (ready - std::chrono::duration<double>(start).count()) * 1000;
    };
    Ready r;
    r.firstFrameMs = msAfterStart(readyMark(headless));
    r.screensMs =
        headless ? r.firstFrameMs : msAfterStart("launched screens presented at monotonic ");
    program->signal(SIGTERM);
    program->finish();
    return r;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Target: the window's first frame (the launch picture, shown while the launch builds the
// screens, as on a phone) at most 300 ms after the start (median of 10), beside the first frame
// of the launched screens and the headless program's launch in the same run (started
// alternately).
void BM_StartupToFirstFrame(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    DemoRun run;
    if (!run.skip.empty()) return state.SkipWithError(run.skip.c_str());
    startProgramToReady(run, false);
    std::vector<double> window, screens, headless;
    for (auto _ : state) {
        Ready shown = startProgramToReady(run, false);
        Ready bare = startProgramToReady(run, true);
        if (shown.firstFrameMs < 0 || shown.screensMs < 0 || bare.firstFrameMs < 0)
            return state.SkipWithError("the program never reported its first frame");
        state.SetIterationTime(shown.firstFrameMs / 1000);
        window.push_back(shown.firstFrameMs);
        screens.push_back(shown.screensMs);
        headless.push_back(bare.firstFrameMs);
    }
    state.counters["window_median_ms"] = median(window);
    state.counters["window_screens_median_ms"] = median(screens);
    state.counters["headless_median_ms"] = median(headless);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A field of the kernel's status of a process ("VmRSS", "Threads"), as a number; -1 if absent.
double procStatus(pid_t pid, const std::string& field) {
    auto text = fnd::file::read("/proc/" + std::to_string(pid) + "/status");
    if (!text) return -1;
    auto at = text->find("\n" + field + ":");
    if (at == std::string::npos) return -1;
    return std::strtod(text->c_str() + at + field.size() + 2, nullptr);
}

// Seconds of CPU (user and system, every thread) a process has used, to the nanosecond: the
// clock ticks of /proc/PID/stat would count 10 s at rest in steps of 0.1 %.
double procCpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec used{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return -1;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

struct Resources {
    double rssMB = -1, threads = -1, idleCpuPercent = -1;
    // The next 10 s, when every page of the carousel has been shown once: no picture is
    // scaled for the first time.
    double laterIdleCpuPercent = -1;
};

// The program with its home screen up: resident memory and threads, then the CPU it uses over
// the next 10 s with nobody touching it. The launched screens first show the launch picture
// over the home for 3 s (on this tall screen); its going redraws the whole screen and asks the
// service for the card check and the block list once. The home is taken as up 3 s after that,
// so the 10 s are the program at rest rather than the end of its launch; they hold two turns
// of the carousel, as any 10 s at rest do (its first turn, 5 s after the home is made, stays
// on the first page), which show its second and third pages for the first time: their
// pictures, fetched and decoded while the home was made, are scaled to the page then. The next
// 10 s are measured too: every page has been shown once, so nothing is scaled anew.
Resources programResources(const DemoRun& run, bool headless) {
    Resources r;
    auto program = run.start(headless);
    if (program->waitForErrorLine(readyMark(headless)).empty()) return r;
    if (!headless && program->waitForErrorLine("launched screens presented at monotonic ").empty())
        return r;
    // Reading its standard error meanwhile, so its logging never waits on a full pipe.
    program->waitForErrorLine("\x01 not logged", 6);
    r.rssMB = procStatus(program->pid(), "VmRSS") / 1024;
    r.threads = procStatus(program->pid(), "Threads");
    // CPU in percent over the next 10 s.
    auto idle = [&] {
        double before = procCpuSeconds(program->pid());
        auto start = std::chrono::steady_clock::now();
        program->waitForErrorLine("\x01 not logged", 10);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return (procCpuSeconds(program->pid()) - before) / seconds * 100;
    };
    r.idleCpuPercent = idle();
    r.laterIdleCpuPercent = idle();
    program->signal(SIGTERM);
    program->finish();
    return r;
}

// Targets for the window: at most 70 MB resident, at most 7 threads, under 0.5 % CPU while
// still; each beside the headless program's figure. The home screen's advertisement banner
// turns a page every few seconds, so its frames are in the window's figure.
void BM_ProgramResources(benchmark::State& state) {
    Desk& d = desk();
    if (!d.skip.empty()) return state.SkipWithError(d.skip.c_str());
    DemoRun run;
    if (!run.skip.empty()) return state.SkipWithError(run.skip.c_str());
    startProgramToReady(run, false);
    Resources window, headless;
    for (auto _ : state) {
        window = programResources(run, false);
        headless = programResources(run, true);
    }
    if (window.rssMB < 0 || headless.rssMB < 0)
        return state.SkipWithError("the program never showed its home screen");
    state.counters["window_rss_mb"] = window.rssMB;
    state.counters["headless_rss_mb"] = headless.rssMB;
    state.counters["window_threads"] = window.threads;
    state.counters["headless_threads"] = headless.threads;
    state.counters["window_idle_cpu_pct"] = window.idleCpuPercent;
    state.counters["headless_idle_cpu_pct"] = headless.idleCpuPercent;
    state.counters["window_later_idle_cpu_pct"] = window.laterIdleCpuPercent;
    state.counters["headless_later_idle_cpu_pct"] = headless.laterIdleCpuPercent;
}
BENCHMARK(BM_ProgramResources)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
