// Frames per second paging the image browser through 20 cached 1600 × 1200 JPEG pictures at
// 320 × 568 @2x. The pictures are in the image loader's folder before the run and its memory
// keeps its normal limit, so pages beyond it are read and decoded again as they come into
// view; each iteration moves the pages one step (17 points, 20 steps a page), lays the table
// out, lets the main loop run what is due and draws the frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "kit/GRImageZoomHandler.h"
#include "kit/GRTableViewCellHandler.h"
#include "kit/GRTableViewHandler.h"
#include "service/PixlodeImageCache.h"
#include "support/app_test.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictures = 20;
constexpr int kStepsPerPage = 20;

// A photo-like 1600 × 1200 picture: gradients and a pattern that changes with the seed.
std::string photoJpeg(int seed) {
    constexpr int w = 1600, h = 1200;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t((x * 255 / w + seed * 37) & 0xff);
            p[1] = std::uint8_t((y * 255 / h + ((x / 40 + y / 40 + seed) % 2) * 40) & 0xff);
            p[2] = std::uint8_t(((x + y) / 13 + seed * 11) & 0xff);
            p[3] = 255;
        }
    return gfx::Image::fromRGBA(w, h, rgba.data())->encodeJPEG(0.85f);
}

std::string pictureUrl(int i) {
    return "https://img.zorvan.example/bench/browser-" + std::to_string(i) + ".jpg";
}

void drain() {
    fnd::dispatch::waitForBackgroundIdle(60);
    while (fnd::RunLoop::main().runOnce(0)) {
    }
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_PagingTheImageBrowser(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Image::setScreenScale(2);
    auto cache = zorvan::PixlodeImageCache::sharedImageCache();
    std::vector<std::string> urls;
    for (int i = 0; i < kPictures; ++i) {
        urls.push_back(pictureUrl(i));
        const std::string bytes = photoJpeg(i);
        cache->storeImage_imageData_forKey_toDisk(gfx::Image::decode(bytes), &bytes, urls.back(),
                                                  true);
    }
    cache->waitForDiskQueues();
    cache->clearMemory();

    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    auto model = fnd::make<zorvan::GRTableViewHandlerModel>();
    model->setPageControlType(0);
    auto browser = zorvan::GRTableViewHandler::create(window->bounds(), {}, model);
    window->addSubview(browser);
    browser->setImageArr(urls);
    drain();

    auto table = browser->tableView();
    const float step = browser->pageLength() / kStepsPerPage;
    const float end = browser->pageLength() * (kPictures - 1);
    gfx::Context context({320, 568}, 2, true);
    double seconds = 0;
    int shown = 0;  // frames whose page in view had its picture
    for (auto _ : state) {
        auto t0 = Clock::now();
        float y = table->contentOffset().y + step;
        if (y > end + 0.5f) y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        while (fnd::RunLoop::main().runOnce(0)) {
        }
        ui::renderInContext(*window, context);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        for (const auto& cell : table->visibleCells()) {
            auto page = std::dynamic_pointer_cast<zorvan::GRTableViewCellHandler>(cell);
            if (page && page->imageZoomHandler()->imageView()->image()) {
                ++shown;
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = seconds > 0 ? double(state.iterations()) / seconds : 0;
    state.counters["frames_with_picture"] = shown;
    state.counters["peak_MB"] = peakKb() / 1024.0;
    browser->removeFromSuperview();
}
BENCHMARK(BM_PagingTheImageBrowser)
    ->Iterations(kPictures* kStepsPerPage * 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak resident memory %.1f MB\n", peakKb() / 1024.0);
    return 0;
}
