// Records 10,000 page statistics lines (each written to the reporting file at once, as the
// screens do) in a fresh temporary home, and reports the time per batch and the rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"

namespace {

using zorvan::CLReporting;

constexpr int kLines = 10000;

void BM_pageLines(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary home");
        return;
    }
    fnd::Sandbox::setHome(pattern);
    auto reporter = CLReporting::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        fnd::file::removeAll(CLReporting::reportingFolder());
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i)
            reporter->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
                "1220003", "122LT03001", "dm7", "M1001", std::to_string(i), "", "", "122OT01001");
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                   benchmark::Counter::kIsRate);
    state.counters["file_bytes"] =
        static_cast<double>(fnd::file::size(CLReporting::reportingFilePath(0)));
    CLReporting::release_instance();
    fnd::file::removeAll(pattern);
}
BENCHMARK(BM_pageLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
