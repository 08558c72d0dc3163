#pragma once

// The absolute frame time every screen bench reports beside its own figures: one frame of the
// screen (whatever the bench counts as a frame: a scroll step, layout and drawing, or the
// drawing alone) with the window drawn whole into a 320 × 568 @2x bitmap, the calling thread
// held on one core. Budget: 4 ms a frame for every screen.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/pin_one_core.h"
#include "gfx/context.h"
#include "ui/render.h"
#include "ui/view.h"

namespace bench_common {

constexpr double kFrameBudgetMs = 4.0;

// Wall time, and the drawing thread's own processor time, whose worst case leaves out the
// moments another process had the core (the machine is shared).
struct FrameTime {
    double medianMs = 0;
    double worstMs = 0;
    double worstCpuMs = 0;
    bool withinBudget() const { return medianMs <= kFrameBudgetMs; }
};

// Runs `frame` a few times to warm caches, then `frames` times on one core (the calling
// thread's first allowed CPU; its former set is given back afterwards).
inline FrameTime measureFrames(const std::function<void()>& frame, int frames = 60) {
    cpu_set_t before;
    CPU_ZERO(&before);
    const bool known = sched_getaffinity(0, sizeof before, &before) == 0;
    if (known) bench_support::pinToOneCore();
    for (int i = 0; i < 5; ++i)
        frame();
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> ms;
    ms.reserve(std::size_t(frames));
    double worstCpu = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        frame();
        worstCpu = std::max(worstCpu, cpuMs() - c0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    if (known) sched_setaffinity(0, sizeof before, &before);
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back(), worstCpu};
}

// A frame of a still screen: the window laid out and drawn whole.
inline FrameTime measureStillFrames(ui::View& window, int frames = 60) {
    gfx::Context context({320, 568}, 2, true);
    return measureFrames([&] { ui::renderInContext(window, context); }, frames);
}

// The figures are kept by screen (a benchmark function may run more than once; the last run
// counts) and printed together when the program ends.
class FrameTimeBoard {
  public:
    static FrameTimeBoard& shared() {
        static FrameTimeBoard board;
        return board;
    }
    void keep(const std::string& screen, const FrameTime& t) {
        if (!times_.count(screen)) order_.push_back(screen);
        times_[screen] = t;
    }
    ~FrameTimeBoard() {
        for (const auto& screen : order_) {
            const FrameTime& t = times_[screen];
            std::printf(
                "frame time %-32s 320x568@2x, one core: median %5.2f ms, worst %6.2f ms "
                "(its own CPU %5.2f ms); budget %.0f ms: %s\n",
                screen.c_str(), t.medianMs, t.worstMs, t.worstCpuMs, kFrameBudgetMs,
                t.withinBudget() ? "within" : "OVER");
        }
        std::fflush(stdout);
    }

  private:
    std::vector<std::string> order_;
    std::map<std::string, FrameTime> times_;
};

inline void printFrameTime(const std::string& screen, const FrameTime& t) {
    FrameTimeBoard::shared().keep(screen, t);
}

}  // namespace bench_common
