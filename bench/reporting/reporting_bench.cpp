// Records 10,000 page statistics lines (each written to the reporting file at once, as the
// screens do) in a fresh temporary home, and reports the time per batch and the rate. The
// anchor writes the same lines with the C library alone: each line formatted with snprintf
// (the time read for each) and appended with open(O_APPEND), write and close, as the reporter
// appends it. The reporter's share of the anchor's rate is printed at the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "common/counter_reporter.h"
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

void BM_pageLines_anchor(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary home");
        return;
    }
    const std::string path = pattern + "/reporting-0";
    char line[256];
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            const int n = std::snprintf(
                line, sizeof line,
                "mid=%s&rmid=%s&did=%s&pid=%s&uid=%s&vid=%d&jid=%s&add_time=%lld&rm=%s\r\n",
                "122LT03001", "122OT01001", "dm7", "1220003", "M1001", i, "",
                (long long)std::time(nullptr), "\"\"");
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, line, std::size_t(n)) != n) {
                state.SkipWithError("write failed");
                if (fd >= 0) ::close(fd);
                break;
            }
            ::close(fd);
        }
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                   benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = static_cast<double>(fnd::file::size(path));
    fnd::file::removeAll(pattern);
}
BENCHMARK(BM_pageLines_anchor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter("lines/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter["BM_pageLines"], bare = reporter["BM_pageLines_anchor"];
    if (ours > 0 && bare > 0)
        std::printf("page statistics lines: %.2f of the anchor's rate\n", ours / bare);
    benchmark::Shutdown();
    return 0;
}
