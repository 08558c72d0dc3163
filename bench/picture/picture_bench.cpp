// A 4000×3000 camera-sized JPEG turned into a 640-pixel-wide JPEG at quality 0.9: through gfx
// (in a fresh child process, and in this process), and through
// `djpeg -scale 1/4 | pamscale -width 640 | cjpeg -quality 90`, the anchor. Both paths do the
// same work: a scaled decode to 1000×750, a resize to 640×480 and an encode at quality 90 with
// the same chroma subsampling; the sizes of the outputs are checked to agree. Peak memory is
// each child's maximum resident set from wait4(). A child started from this process inherits
// this process's peak as its floor, so the source picture is made in a child too and this
// process stays small (its own peak is printed); the anchor's three processes run at once, so
// their sum is reported too. The program exits with 1 when a path made no picture, the
// pictures differ in size, or the child's time is beyond 1.5 times the anchor's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fnd/file.h"
#include "gfx/image.h"

extern char** environ;

namespace {

std::string gSelf, gInput, gFolder;

struct Tally {
    double seconds = 0;
    long runs = 0;
    long peakKb = 0;
    double mean() const { return runs ? seconds / runs : 0; }
};
Tally gInProcess, gChild, gAnchor;

// The gfx path: scaled decode to at least 640×480, resize to 640 wide, encode at 0.9.
bool convert(const std::string& in, const std::string& out) {
    gfx::DecodeOptions options;
    options.minimumPixelSize = gfx::Size(640, 480);
    auto decoded = gfx::Image::fromFile(in, options);
    if (!decoded) return false;
    int w = 640;
    int h = int(std::lround(double(decoded->size().height) * w / decoded->size().width));
    auto small = decoded->resized(w, h, gfx::InterpolationQuality::High);
    return small && small->writeJPEG(out, 0.9f);
}

// A photo-like picture: smooth light, edges and fine grain, so the codecs do real work.
std::string makeSource() {
    const int w = 4000, h = 3000;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(px.data() + std::size_t(y) * w * 4);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            int grain = int(seed >> 28) - 8;
            double fx = x / double(w), fy = y / double(h);
            int r = int(128 + 100 * std::sin(fx * 7 + fy * 3)) + grain;
            int g = int(120 + 90 * std::cos(fy * 9 - fx * 2)) + grain;
            int b = ((x / 50 + y / 50) % 2 ? 180 : 60) + grain;
            auto clamp = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = 0xff000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
    auto img = gfx::Image::fromARGB32(w, h, std::move(px), w * 4);
    return img ? img->encodeJPEG(0.92f) : std::string();
}

pid_t spawn(const std::vector<std::string>& args, int in, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child; its peak resident set in KiB, or -1 when it failed.
long reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void GfxInProcess(benchmark::State& state) {
    std::string out = gFolder + "/inproc.jpg";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!convert(gInput, out)) state.SkipWithError("gfx conversion failed");
        gInProcess.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++gInProcess.runs;
    }
    auto result = gfx::Image::decode(*fnd::file::read(out));
    state.counters["out_w"] = result ? result->pixelWidth() : 0;
    state.counters["out_h"] = result ? result->pixelHeight() : 0;
}

void GfxChildProcess(benchmark::State& state) {
    std::string out = gFolder + "/child.jpg";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        long kb = reap(spawn({gSelf, "--convert", gInput, out}, -1, -1));
        gChild.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++gChild.runs;
        if (kb < 0) state.SkipWithError("gfx child failed");
        gChild.peakKb = std::max(gChild.peakKb, kb);
    }
    state.counters["peak_MiB"] = gChild.peakKb / 1024.0;
}

// The anchor's stages, each reading the one before through a pipe.
const std::vector<std::vector<std::string>>& anchorStages() {
    static const std::vector<std::vector<std::string>> stages = {
        {"djpeg", "-scale", "1/4", gInput},
        {"pamscale", "-width", "640"},
        {"cjpeg", "-quality", "90"},
    };
    return stages;
}

void AnchorDjpegPamscaleCjpeg(benchmark::State& state) {
    std::string outPath = gFolder + "/anchor.jpg";
    long sumKb = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Close-on-exec everywhere, so each stage holds only its own ends and sees the end of
        // its input when the stage before it exits.
        int in = -1;
        bool started = true;
        std::vector<pid_t> pids;
        const auto& stages = anchorStages();
        for (std::size_t i = 0; i < stages.size(); ++i) {
            int fds[2] = {-1, -1};
            int out = -1;
            if (i + 1 < stages.size()) {
                if (pipe2(fds, O_CLOEXEC) != 0) started = false;
                out = fds[1];
            } else {
                out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            }
            pid_t pid = started && out >= 0 ? spawn(stages[i], in, out) : -1;
            if (pid < 0) started = false;
            pids.push_back(pid);
            if (in >= 0) close(in);
            if (out >= 0) close(out);
            in = fds[0];
        }
        if (in >= 0) close(in);
        long peak = 0, sum = 0;
        for (pid_t pid : pids) {
            long kb = reap(pid);
            if (kb < 0) started = false;
            peak = std::max(peak, kb);
            sum += kb;
        }
        gAnchor.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++gAnchor.runs;
        if (!started) {
            state.SkipWithError(
                "djpeg | pamscale | cjpeg failed (are libjpeg-turbo-progs and netpbm installed?)");
            break;
        }
        gAnchor.peakKb = std::max(gAnchor.peakKb, peak);
        sumKb = std::max(sumKb, sum);
    }
    state.counters["peak_MiB"] = gAnchor.peakKb / 1024.0;
    state.counters["peak_sum_MiB"] = sumKb / 1024.0;
}

// "640x480"; "none" when the file is not a picture, "" when no run made it.
std::string pictureSize(const std::string& path) {
    if (!fnd::file::exists(path)) return "";
    auto picture = gfx::Image::fromFile(path);
    if (!picture) return "none";
    return std::to_string(picture->pixelWidth()) + "x" + std::to_string(picture->pixelHeight());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--convert") return convert(argv[2], argv[3]) ? 0 : 1;

    if (argc == 3 && std::string(argv[1]) == "--make-source") {
        std::string source = makeSource();
        return !source.empty() && fnd::file::writeAtomic(argv[2], source) ? 0 : 1;
    }

    char pattern[] = "/tmp/zorvan-picture-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    gFolder = pattern;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    gSelf = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    gInput = gFolder + "/camera.jpg";
    if (reap(spawn({gSelf, "--make-source", gInput}, -1, -1)) < 0) {
        std::fprintf(stderr, "could not make the source picture\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("source: 4000x3000 JPEG, %llu bytes, in %s; this process's peak %.1f MiB\n",
                static_cast<unsigned long long>(fnd::file::size(gInput)), gFolder.c_str(),
                usage.ru_maxrss / 1024.0);

    // Children first, while this process is small; the in-process run grows it.
    benchmark::RegisterBenchmark("picture/anchor_djpeg_pamscale_cjpeg", AnchorDjpegPamscaleCjpeg)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
    benchmark::RegisterBenchmark("picture/gfx_child_process", GfxChildProcess)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
    benchmark::RegisterBenchmark("picture/gfx_in_process", GfxInProcess)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison holds only when every path ran and made a picture of the same size.
    std::vector<std::pair<const char*, std::string>> outputs = {
        {"gfx child", pictureSize(gFolder + "/child.jpg")},
        {"gfx in process", pictureSize(gFolder + "/inproc.jpg")},
        {"anchor", pictureSize(gFolder + "/anchor.jpg")},
    };
    std::string first;
    bool same = true;
    std::printf("\noutputs:");
    for (const auto& [path, size] : outputs) {
        std::printf(" %s %s;", path, size.empty() ? "made NOTHING" : size.c_str());
        if (first.empty()) first = size;
        same = same && !size.empty() && size == first && size != "none";
    }
    std::printf("%s\n", same ? " the same size" : " THEY DIFFER");
    bool met = false;
    if (same && gChild.runs && gAnchor.runs) {
        const double ratio = gChild.mean() / gAnchor.mean();
        met = ratio <= 1.5;
        std::printf(
            "gfx child %.1f ms (peak %.1f MiB), in process %.1f ms; anchor %.1f ms "
            "(peak %.1f MiB per process); gfx child/anchor time %.2fx (limit 1.5x: %s)\n",
            gChild.mean() * 1e3, gChild.peakKb / 1024.0, gInProcess.mean() * 1e3,
            gAnchor.mean() * 1e3, gAnchor.peakKb / 1024.0, ratio, met ? "met" : "MISSED");
    }
    fnd::file::removeAll(gFolder);
    return same && met ? 0 : 1;
}
