// Pictures from a loopback server to files, through the three download paths:
//   client  - the picture client's worker (one at a time, each picture checked by decoding);
//   head    - the picture client's head-picture queue (two at a time, checked the same way);
//   loader  - the image loader (decoded off the main thread, kept in memory and written);
//             "shown/s" counts until every requester has its picture, before the files are
//             all written.
//   cached  - the image loader serving the same pictures from its disk cache (memory emptied
//             before every round; the bitmaps it lets go are reused, as in the program, and
//             count in peak_growth_MB): each file read, decoded and handed to its requester, the
//             memory cache kept within its default limit. Target: at least 1,000 pictures/s.
//   libjpeg - the anchor for "cached": the same files read and decoded to 32-bit pixels by
//             bare libjpeg-turbo calls, nothing kept, on as many threads as the image loader
//             decodes on (one per processor the process may run on, at most its kReadQueues),
//             the files dealt out among them in turn.
// "peak_growth_MB" is how far resident memory rose above where it stood when the rounds began.
// Every round fetches 200 distinct JPEGs of about 100 KB into empty folders. Without
// arguments the program runs each path in a child process of its own (so each has its own
// peak resident memory, read with wait4) and prints a summary; "--path=NAME" runs one.
// The program exits with 1 when a path does not run whole or "cached" misses its target.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/counter_reporter.h"
#include "common/process_memory.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "service/PixlodeImageCache.h"
#include "service/PixlodeManager.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/app_test.h"
#include "support/http_server.h"

extern char** environ;

namespace {

using bench_support::peakWindowStart;
using bench_support::statusKb;

using zorvan::testing::HttpServer;
using zorvan::testing::Reply;

constexpr int kPictures = 200;
HttpServer* server = nullptr;
std::vector<std::string> urls;
std::vector<std::string> jpegs;  // each URL's bytes
std::size_t totalBytes = 0;

// A photo-like picture (gradients with grain) whose JPEG is near 100 KB.
std::string makeJpeg(int seed) {
    constexpr int w = 520, h = 390;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-32, 32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] =
                static_cast<std::uint8_t>(std::clamp((x + seed * 7) % 256 + grain(random), 0, 255));
            p[1] =
                static_cast<std::uint8_t>(std::clamp((y * 2 + seed) % 256 + grain(random), 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp(((x + y) / 2 + seed * 3) % 256 + grain(random), 0, 255));
            p[3] = 255;
        }
    }
    return gfx::Image::fromRGBA(w, h, rgba.data())->encodeJPEG(0.9f);
}

bool runUntil(const std::function<bool()>& condition) {
    return fnd::RunLoop::main().runUntil(condition, 120);
}

// Counts announcements of written files.
struct Counter : fnd::Object {
    std::atomic<int> count{0};
};
std::shared_ptr<Counter> countWritten() {
    auto counter = std::make_shared<Counter>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        counter, zorvan::net_word_img_down_load::kPictureWrittenNotification,
        [raw = counter.get()](const fnd::Notification&) { ++raw->count; });
    return counter;
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPictures);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes));
}

void BM_client(benchmark::State& state) {
    auto client = zorvan::net_word_img_down_load::share_instance();
    client->start_time_fun();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = fnd::Sandbox::documentsPath("client" + std::to_string(round++));
        fnd::file::createDirectories(folder);
        auto written = countWritten();
        state.ResumeTiming();
        for (const auto& url : urls) {
            fnd::NotificationCenter::defaultCenter().postValue(
                zorvan::net_word_img_down_load::kPictureRequestNotification,
                nlohmann::json{
                    {"data_url", url}, {"never_down", false}, {"down_and_write_dir", folder}});
        }
        if (!runUntil([&] { return written->count == kPictures; }))
            state.SkipWithError("pictures missing");
        state.PauseTiming();
        fnd::file::removeAll(folder);
        state.ResumeTiming();
    }
    finish(state);
}

void BM_head(benchmark::State& state) {
    auto client = zorvan::net_word_img_down_load::share_instance();
    fnd::file::createDirectories(zorvan::local_picture::web_folder());
    for (auto _ : state) {
        auto written = countWritten();
        for (const auto& url : urls)
            client->add_run_queue_by_url(url);
        if (!runUntil([&] { return written->count == kPictures; }))
            state.SkipWithError("pictures missing");
        state.PauseTiming();
        fnd::file::removeAll(zorvan::local_picture::web_folder());
        fnd::file::createDirectories(zorvan::local_picture::web_folder());
        state.ResumeTiming();
    }
    finish(state);
}

struct Waiter : zorvan::PixlodeManagerDelegate {
    int finished = 0, failed = 0;
    void webImageManager_didFinishWithImage(zorvan::PixlodeManager&,
                                            const gfx::ImagePtr&) override {
        ++finished;
    }
    void webImageManager_didFailWithError(
        zorvan::PixlodeManager&, const std::optional<zorvan::PixlodeError>& error) override {
        if (error) std::fprintf(stderr, "failed: %d %s\n", error->code, error->message.c_str());
        ++failed;
    }
};

void BM_loader(benchmark::State& state) {
    auto manager = zorvan::PixlodeManager::sharedManager();
    auto cache = zorvan::PixlodeImageCache::sharedImageCache();
    double fetchSeconds = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        auto waiter = std::make_shared<Waiter>();
        for (const auto& url : urls)
            manager->downloadWithURL_delegate(url, waiter);
        if (!runUntil([&] { return waiter->finished + waiter->failed == kPictures; }) ||
            waiter->failed)
            state.SkipWithError("pictures missing");
        // Every requester has its picture; the files are written behind, one at a time.
        fetchSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        cache->waitForDiskQueues();
        state.PauseTiming();
        cache->clearMemory();
        cache->clearDisk();
        state.ResumeTiming();
    }
    finish(state);
    if (fetchSeconds > 0) state.counters["shown/s"] = state.iterations() * kPictures / fetchSeconds;
}

// The loader's disk cache holding every picture as downloaded; memory empty.
void fillDiskCache() {
    auto cache = zorvan::PixlodeImageCache::sharedImageCache();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        std::string path = cache->cachePathForKey(urls[i]);
        fnd::file::writeAtomic(path, jpegs[i]);
    }
    cache->clearMemory();
}

bool cachedKeptWithinCap = false;
constexpr double kCachedTarget = 1000;  // pictures a second

void BM_cached(benchmark::State& state) {
    auto manager = zorvan::PixlodeManager::sharedManager();
    auto cache = zorvan::PixlodeImageCache::sharedImageCache();
    fillDiskCache();
    const long before = peakWindowStart();
    std::uint64_t mostKept = 0;
    for (auto _ : state) {
        auto waiter = std::make_shared<Waiter>();
        for (const auto& url : urls)
            manager->downloadWithURL_delegate(url, waiter);
        if (!runUntil([&] {
                mostKept = std::max(mostKept, cache->memoryBytes());
                return waiter->finished + waiter->failed == kPictures;
            }) ||
            waiter->failed)
            state.SkipWithError("pictures missing");
        state.PauseTiming();
        cache->clearMemory();
        state.ResumeTiming();
    }
    finish(state);
    state.counters["pictures/s"] =
        benchmark::Counter(double(state.iterations()) * kPictures, benchmark::Counter::kIsRate);
    state.counters["peak_growth_MB"] = double(statusKb("VmHWM") - before) / 1024;
    state.counters["cap_MB"] = double(cache->memoryLimit()) / (1 << 20);
    state.counters["most_kept_MB"] = double(mostKept) / (1 << 20);
    cachedKeptWithinCap = mostKept <= cache->memoryLimit();
}

// One file decoded to 32-bit pixels by libjpeg-turbo; false when it fails.
bool decodeWithLibjpeg(const std::string& path, std::vector<std::uint8_t>& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 4;
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + std::size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return true;
}

void BM_libjpeg(benchmark::State& state) {
    fillDiskCache();
    auto cache = zorvan::PixlodeImageCache::sharedImageCache();
    std::vector<std::string> paths;
    for (const auto& url : urls)
        paths.push_back(cache->cachePathForKey(url));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    const int threads = std::clamp(cpus, 1, zorvan::PixlodeImageCache::kReadQueues);
    const long before = peakWindowStart();
    for (auto _ : state) {
        std::atomic<bool> failed{false};
        std::vector<std::thread> decoders;
        for (int t = 0; t < threads; ++t)
            decoders.emplace_back([&, t] {
                for (std::size_t i = std::size_t(t); i < paths.size(); i += std::size_t(threads)) {
                    std::vector<std::uint8_t> pixels;
                    if (!decodeWithLibjpeg(paths[i], pixels)) failed = true;
                    benchmark::DoNotOptimize(pixels.data());
                }
            });
        for (auto& decoder : decoders)
            decoder.join();
        if (failed) state.SkipWithError("decode failed");
    }
    state.counters["threads"] = threads;
    finish(state);
    state.counters["pictures/s"] =
        benchmark::Counter(double(state.iterations()) * kPictures, benchmark::Counter::kIsRate);
    state.counters["peak_growth_MB"] = double(statusKb("VmHWM") - before) / 1024;
}

BENCHMARK(BM_client)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_head)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_loader)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cached)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_libjpeg)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A child's exit status when its path ran whole but missed its target.
constexpr int kTargetMissed = 2;

int runOne(int argc, char** argv, const std::string& path) {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    HttpServer loopback;
    for (int i = 0; i < kPictures; ++i) {
        std::string jpeg = makeJpeg(i);
        totalBytes += jpeg.size();
        std::string name = "/pictures/p" + std::to_string(i) + ".jpg";
        jpegs.push_back(jpeg);
        Reply reply = Reply::text(std::move(jpeg));
        reply.contentType = "image/jpeg";
        loopback.route("GET", name, reply);
        urls.push_back(loopback.url(name));
    }
    server = &loopback;
    std::printf("%s: %d pictures, %.1f KB on average\n", path.c_str(), kPictures,
                totalBytes / 1024.0 / kPictures);
    std::vector<char*> args(argv, argv + argc);
    std::string filter = "--benchmark_filter=BM_" + path + "/";
    args.push_back(filter.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench_common::CounterReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("%s: peak resident memory %.1f MB\n", path.c_str(), peakKb() / 1024.0);
    // A path that failed (or was not found) reports no rate.
    const std::string name = "BM_" + path + "/iterations:";
    const double rate = std::max(reporter[name + "3/real_time"], reporter[name + "10/real_time"]);
    int outcome = 0;
    if (rate <= 0) {
        std::printf("%s: FAILED: the path did not run whole\n", path.c_str());
        outcome = 1;
    } else if (path == "cached") {
        const bool met = rate >= kCachedTarget && cachedKeptWithinCap;
        std::printf(
            "cached: %.0f pictures/s, memory %s its cap (target >= %.0f pictures/s "
            "within the cap: %s)\n",
            rate, cachedKeptWithinCap ? "within" : "BEYOND", kCachedTarget, met ? "met" : "MISSED");
        if (!met) outcome = kTargetMissed;
    }
    std::fflush(stdout);
    zorvan::PixlodeManager::releaseSharedManager();
    zorvan::PixlodeImageCache::releaseSharedImageCache();
    zorvan::net_word_img_down_load::release_instance();
    server = nullptr;
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--path=", 7) == 0) {
            std::string path = argv[i] + 7;
            std::vector<char*> rest(argv, argv + argc);
            rest.erase(rest.begin() + i);
            return runOne(static_cast<int>(rest.size()), rest.data(), path);
        }
    }
    // Each path in a child of its own, for its own peak memory.
    std::vector<std::pair<std::string, long>> peaks;
    int outcome = 0;
    for (const char* path : {"client", "head", "loader", "cached", "libjpeg"}) {
        std::string option = std::string("--path=") + path;
        std::vector<char*> args(argv, argv + argc);
        args.insert(args.begin() + 1, option.data());
        args.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0)
            return 1;
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        peaks.emplace_back(path, usage.ru_maxrss);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome = 1;
        if (!WIFEXITED(status) ||
            (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kTargetMissed))
            std::printf("%s: FAILED: its process ended with %s %d\n", path,
                        WIFEXITED(status) ? "status" : "signal",
                        WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    }
    std::printf("\npeak resident memory per path:");
    for (const auto& [path, kb] : peaks)
        std::printf("  %s %.1f MB", path.c_str(), kb / 1024.0);
    std::printf(
        "\ntarget: cached >= 1000 pictures/s with most_kept_MB <= cap_MB; libjpeg is the "
        "bare decoding of the same files on as many threads as the loader decodes on\n");
    return outcome;
}
