// The cache page's two jobs on a cache folder of 10,000 files (100 folders of 10 folders of 10
// files, 2 KB each, one file in ten a voice file ending in "mp3"), each against a command-line
// tool doing the same work on an identical copy in the same run:
//   measuring: my_set_view_control::fileSizeForDir (every file's size below the folder, voice
//              files left out) against `du -sb` (every entry's size below the folder);
//   clearing:  my_set_view_control::remove_info_dir (every file but the voice files removed,
//              folders kept) against `find DIR -type f ! -name '*mp3' -delete`.
// The anchor runs as its own process, as a person at a shell would run it; both sides read a
// warm page cache (each tree is walked once before it is timed). Five rounds, in turns; the
// fastest round of each side makes the ratio (target: at most 1.5 each). Exits with 1 when a
// target is missed or a side failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/run_command.h"
#include "sections/mine/settings/my_set_view_control.h"
#include "support/app_test.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zorvan::my_set_view_control;

constexpr int kRounds = 5;
constexpr double kTarget = 1.5;

void makeTree(const fs::path& root) {
    const std::string body(2048, 'x');
    int n = 0;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 10; ++b) {
            const fs::path dir = root / ("d" + std::to_string(a)) / ("e" + std::to_string(b));
            fs::create_directories(dir);
            for (int c = 0; c < 10; ++c, ++n) {
                const std::string name = n % 10 == 0 ? "voice" + std::to_string(c) + ".mp3"
                                                     : "p" + std::to_string(c) + ".jpg";
                std::ofstream(dir / name, std::ios::binary) << body;
            }
        }
}

std::size_t filesBelow(const fs::path& root) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) ++count;
    return count;
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main() {
    zorvan::testing::TempDir work;
    const fs::path ours = fs::path(work.path()) / "ours";
    const fs::path theirs = fs::path(work.path()) / "theirs";
    double measureOurs = 1e9, measureTool = 1e9, clearOurs = 1e9, clearTool = 1e9;
    bool failed = false;
    double megabytes = 0;
    for (int round = 0; round < kRounds && !failed; ++round) {
        fs::remove_all(ours);
        fs::remove_all(theirs);
        makeTree(ours);
        makeTree(theirs);
        filesBelow(ours);
        filesBelow(theirs);

        auto t0 = Clock::now();
        megabytes = my_set_view_control::fileSizeForDir({ours.string()}).at(0);
        measureOurs = std::min(measureOurs, seconds(t0));
        const double du = bench_common::runCommand({"du", "-sb", theirs.string()});
        if (du < 0) failed = true;
        measureTool = std::min(measureTool, du);

        t0 = Clock::now();
        my_set_view_control::remove_info_dir(ours.string());
        clearOurs = std::min(clearOurs, seconds(t0));
        const double find = bench_common::runCommand(
            {"find", theirs.string(), "-type", "f", "!", "-name", "*mp3", "-delete"});
        if (find < 0) failed = true;
        clearTool = std::min(clearTool, find);
        if (filesBelow(ours) != 1000 || filesBelow(theirs) != 1000) failed = true;
    }
    if (failed) {
        std::printf("a side failed (tool missing, or the folders differ after clearing)\n");
        return 1;
    }
    std::printf(
        "measuring 10,000 files (%.2f MB counted): ours %.2f ms, du -sb %.2f ms: %.2fx "
        "(at most %.1fx)\n",
        megabytes, measureOurs * 1000, measureTool * 1000, measureOurs / measureTool, kTarget);
    std::printf(
        "clearing 10,000 files: ours %.2f ms, find -delete %.2f ms: %.2fx (at most %.1fx)\n",
        clearOurs * 1000, clearTool * 1000, clearOurs / clearTool, kTarget);
    const bool met = measureOurs <= kTarget * measureTool && clearOurs <= kTarget * clearTool;
    return met ? 0 : 1;
}
