// Frames per second paging the image browser through 20 cached 1600 × 1200 JPEG pictures at
// 320 × 568 @2x. The pictures are in the image loader's folder before the run and its memory
// keeps its normal limit, so pages beyond it are read and decoded again as they come into
// view; each iteration moves the pages one step (17 points, 20 steps a page), lays the table
// out, lets the main loop run what is due and draws the frame.
// The anchor pages the same files the same way with libjpeg-turbo and cairo directly: a page
// coming into view that is not kept has its file read and decoded at the smallest DCT scale
// that still covers its 640 × 480 pixels (1/2 here), decoded pages are kept as the image
// loader keeps them (least recently used let go beyond the loader's memory limit), and each
// frame clears the bitmap and paints the pages in view fitted into their place (the anchor's
// decodes are counted and printed). The browser's share of the anchor's rate and its absolute
// frame time on one core are printed at the end; no target. The program exits with 1 when a
// side did not run (no picture shown, a file not decoded).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cairo.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/counter_reporter.h"
#include "common/frame_time.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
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

float pageLengthSeen = 340;  // the browser's, once it has run
bench_common::FrameTime browserFrame;
long bareDecodes = 0;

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
    pageLengthSeen = browser->pageLength();
    const float step = browser->pageLength() / kStepsPerPage;
    const float end = browser->pageLength() * (kPictures - 1);
    gfx::Context context({320, 568}, 2, true);
    double seconds = 0;
    int shown = 0;  // frames whose page in view had its picture
    // One frame: scroll a step (back to the top at the end), let the loads land, draw.
    auto frame = [&] {
        float y = table->contentOffset().y + step;
        if (y > end + 0.5f) y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        while (fnd::RunLoop::main().runOnce(0)) {
        }
        ui::renderInContext(*window, context);
    };
    for (auto _ : state) {
        auto t0 = Clock::now();
        frame();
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
    if (shown == 0) state.SkipWithError("no frame showed its page's picture");
    state.counters["fps"] = seconds > 0 ? double(state.iterations()) / seconds : 0;
    state.counters["frames_with_picture"] = shown;
    state.counters["peak_MB"] = peakKb() / 1024.0;
    // The same frames again, one core, for the absolute frame time.
    browserFrame = bench_common::measureFrames(frame, kPictures * kStepsPerPage);
    browser->removeFromSuperview();
}

// A file decoded by libjpeg at a scale of 1/2^n, as a cairo picture.
cairo_surface_t* decodeFile(const std::string& path, int minimumWidth) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    if (data.empty()) return nullptr;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 1;
    while (info.scale_denom < 8 && int(info.image_width / (info.scale_denom * 2)) >= minimumWidth)
        info.scale_denom *= 2;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + std::size_t(info.output_scanline) * std::size_t(stride);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return surface;
}

void BM_PagingBareJpegCairo(benchmark::State& state) {
    std::vector<std::string> files;
    const std::string folder = fnd::Sandbox::tmpPath("bare-browser");
    fnd::file::createDirectories(folder);
    for (int i = 0; i < kPictures; ++i) {
        files.push_back(folder + "/" + std::to_string(i) + ".jpg");
        std::ofstream(files.back(), std::ios::binary) << photoJpeg(i);
    }
    const double page = pageLengthSeen, step = page / kStepsPerPage, end = page * (kPictures - 1);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 1136);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, 2, 2);
    // Decoded pages, most recently used first, within the image loader's memory limit.
    std::list<std::pair<int, cairo_surface_t*>> kept;
    std::uint64_t keptBytes = 0;
    const auto bytesOf = [](cairo_surface_t* s) {
        return std::uint64_t(cairo_image_surface_get_stride(s)) *
               std::uint64_t(cairo_image_surface_get_height(s));
    };
    const auto pageAt = [&](int i) -> cairo_surface_t* {
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == i) {
                kept.splice(kept.begin(), kept, it);
                return it->second;
            }
        cairo_surface_t* decoded = decodeFile(files[std::size_t(i)], 640);
        ++bareDecodes;
        if (!decoded) return nullptr;
        kept.emplace_front(i, decoded);
        keptBytes += bytesOf(decoded);
        while (keptBytes > zorvan::PixlodeImageCache::kDefaultMemoryLimit && kept.size() > 1) {
            keptBytes -= bytesOf(kept.back().second);
            cairo_surface_destroy(kept.back().second);
            kept.pop_back();
        }
        return decoded;
    };
    double offset = 0;
    double seconds = 0;
    bool undecoded = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        offset += step;
        if (offset > end + 0.5) offset = 0;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (int i = int(offset / page); i < kPictures && i * page < offset + 320; ++i) {
            cairo_surface_t* picture = pageAt(i);
            if (!picture) {
                undecoded = true;
                continue;
            }
            const double w = 320, h = 240;
            cairo_save(cr);
            cairo_translate(cr, i * page - offset, (568 - h) / 2);
            cairo_scale(cr, w / cairo_image_surface_get_width(picture),
                        h / cairo_image_surface_get_height(picture));
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::ClobberMemory();
    }
    for (auto& [i, picture] : kept)
        cairo_surface_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    fnd::file::removeAll(folder);
    if (undecoded) state.SkipWithError("a page's file did not decode");
    state.counters["fps"] = seconds > 0 ? double(state.iterations()) / seconds : 0;
}

BENCHMARK(BM_PagingTheImageBrowser)
    ->Iterations(kPictures* kStepsPerPage * 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PagingBareJpegCairo)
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
    bench_common::CounterReporter reporter("fps");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter["BM_PagingTheImageBrowser/iterations:800/real_time"];
    const double bare = reporter["BM_PagingBareJpegCairo/iterations:800/real_time"];
    if (ours <= 0 || bare <= 0) {
        std::printf("paging the browser: FAILED: %s did not run\n",
                    ours <= 0 ? "the image browser" : "the bare libjpeg and cairo paging");
        return 1;
    }
    std::printf(
        "paging the browser: %.2f of the bare libjpeg and cairo rate (the anchor decoded %ld "
        "pages for %d frames, keeping them within %llu MB as the image loader does)\n",
        ours / bare, bareDecodes, kPictures * kStepsPerPage * 2,
        static_cast<unsigned long long>(zorvan::PixlodeImageCache::kDefaultMemoryLimit >> 20));
    if (browserFrame.medianMs > 0)
        bench_common::printFrameTime("image browser, paging", browserFrame);
    std::printf("peak resident memory %.1f MB\n", peakKb() / 1024.0);
    return 0;
}
