// (1) Frames per second scrolling the hot lists screen (ten lists, 40 distinct pictures) at
// 320x568@2x on one core, beside bench/table's plain table in the same run, and their ratio:
// each iteration scrolls and renders one frame of each.
// (2) Main-thread milliseconds per picture announcement while the home, hot lists and discover
// screens are alive, over 200 announcements of 100 KB JPEGs, and the peak resident memory. The
// main thread's share is the posting itself, the hand-over tasks it runs afterwards and the
// table layout they cause; the decoding happens on the screens' own queue and drawing the
// frame is left out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "common/frame_time.h"
#include "common/pin_one_core.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/lists/GRFoundController.h"
#include "sections/lists/GRHotController.h"
#include "sections/lists/GRHotFoundData.h"
#include "sections/lists/hot_found_pictures.h"
#include "sections/lists/qiv_hot_ad_bar.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "sections/lists/qiv_hot_tag_model.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "table/table_scene.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using zorvan::testing::ServiceStub;
using zorvan::testing::StubAnswer;

constexpr int kLists = 10;
constexpr int kPictures = 40;
constexpr int kAnnouncements = 200;
constexpr std::size_t kJpegBytes = 100 * 1024;

// The same string is the key for the picture's file path and the payload of the announcement, so
// writePicture and postValue must agree on it.
std::string personUrl(int i) {
    return "https://img.zorvan.example/bench/person-" + std::to_string(i) + ".jpg";
}

// Ten lists of four; every picture is a different person.
Json hotLists() {
    Json lists = Json::array();
    for (int l = 0; l < kLists; ++l) {
        Json people = Json::array();
        for (int k = 0; k < 4; ++k) {
            // Gives each person a running index: list 2, slot 3 is i = 11, with user_id 1011 and
            // num 21. Indices run 0 to 39, which matches kPictures.
            const int i = l * 4 + k;
            people.push_back({{"user_id", std::to_string(1000 + i)},
                              {"nickname", "模特" + std::to_string(i)},
                              {"user_icon", personUrl(i)},
                              {"num", 10 + i},
                              {"unit", "赞"},
                              {"style", "古风"},
                              {"tips", "新人"},
                              {"url", "https://m.zorvan.example/u/" + std::to_string(i)}});
        }
        lists.push_back({{"name", "热门榜 " + std::to_string(l + 1)},
                         {"query", "https://m.zorvan.example/rank?s=" + std::to_string(l)},
                         {"query_str", "更多"},
                         {"mid", "bench"},
                         {"user_list", people}});
    }
    return lists;
}

// A photograph-like JPEG of about 100 KB: noise compresses as poorly as a real picture.
std::string jpegOfAbout100Kb(int seed) {
    // Seeded per picture, so different seeds give different images and each run rebuilds the same
    // bytes.
    std::mt19937 random(static_cast<unsigned>(seed));
    int side = 300;
    std::string bytes;
    // Encodes a square image, growing its side by a fifth until the JPEG reaches 90 % of
    // kJpegBytes (92160 bytes) or the side passes 2000. The side goes 300, 360, 432, 518, 621 and
    // so on, truncated at each step.
    while (true) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = static_cast<std::uint8_t>(random());
            // The green channel is at most 127 + 96 = 223, so it never wraps.
            rgba[p + 1] = static_cast<std::uint8_t>(random() % 128 + p % 97);
            rgba[p + 2] = static_cast<std::uint8_t>(seed * 37);
            rgba[p + 3] = 255;
        }
        bytes = gfx::Image::fromRGBA(side, side, rgba.data())->encodeJPEG(0.7f);
        if (bytes.size() >= kJpegBytes * 9 / 10 || side > 2000) return bytes;
        side = static_cast<int>(side * 1.2f);
    }
}

void writePicture(const std::string& url, const std::string& bytes) {
    fnd::file::createDirectories(zorvan::local_picture::web_folder());
    fnd::file::writeAtomic(*zorvan::local_picture::path(zorvan::local_picture::web_folder(), url),
                           bytes);
}

// Three rounds, because main-loop tasks can start background work and background work can queue
// main-loop tasks. Each round waits for background idle, then runs main-loop tasks until none is
// left.
void drain() {
    for (int round = 0; round < 3; ++round) {
        fnd::dispatch::waitForBackgroundIdle(60);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
}

template <class Screen>
std::shared_ptr<Screen> openScreen() {
    auto screen = std::make_shared<Screen>();
    // Each screen gets its own fresh data object.
    screen->initWithData(std::make_shared<zorvan::GRHotFoundData>());
    return screen;
}

// Times the plain table and the hot lists in each iteration, so both see the same machine state,
// and keeps their seconds apart with its own clock because the library's timer covers both.
void BM_HotListsBesideThePlainTable(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    table_scene::Scene plain = table_scene::makeScene();
    // Scale 2 is set before the pictures are encoded and the screen is built.
    gfx::Image::setScreenScale(2);
    // Every picture is on disk before the screen opens, so its loads never need the network.
    for (int i = 0; i < kPictures; ++i)
        writePicture(personUrl(i), jpegOfAbout100Kb(i));
    auto hot = openScreen<zorvan::GRHotController>();
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(hot);
    window->makeKeyAndVisible();
    drain();
    auto table = hot->tableView();
    // One trip through every row first, so every picture is decoded and kept before timing.
    for (int row = 0; row < kLists; ++row) {
        // Puts each row at the top and lays it out, then drains so its decode and hand-over
        // finish.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, row}, ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        drain();
    }
    // Back to the top, so timing always starts from offset 0.
    table->setContentOffset({0, 0});
    gfx::Context context({320, 568}, 2, true);
    double plainSeconds = 0, hotSeconds = 0;
    // One frame of the hot lists: scroll a step (back to the top at the end), draw, let loads land.
    auto hotFrame = [&] {
        float y = table->contentOffset().y + table_scene::kStep;
        // Once a step would pass the end, scrolling starts again from the top, so no timed frame
        // is ever a no-op at the bottom.
        if (y > table->maximumContentOffset().y) y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        ui::renderInContext(*window, context);
        // Runs the tasks this frame queued, such as picture hand-overs, inside the frame's time.
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    };
    for (auto _ : state) {
        auto t0 = Clock::now();
        table_scene::scrollOneFrame(*plain.table);
        ui::renderInContext(*plain.window, context);
        auto t1 = Clock::now();
        hotFrame();
        auto t2 = Clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        hotSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    // Guarded against zero seconds. hot_over_table equals hot_fps / table_fps because both divide
    // the same frame count: plain 2 ms and hot 4 ms give 0.5.
    state.counters["table_fps"] = plainSeconds > 0 ? frames / plainSeconds : 0;
    state.counters["hot_fps"] = hotSeconds > 0 ? frames / hotSeconds : 0;
    state.counters["hot_over_table"] = hotSeconds > 0 ? plainSeconds / hotSeconds : 0;
    // Counts decodes from the warm-up trip onward, not only from the timed frames.
    state.counters["decodes"] = hot->pictures()->decodes();
    bench_common::printFrameTime("hot lists, scrolling",
                                 bench_common::measureFrames(hotFrame, 120));
    // Releases the window before the controller, then drains so their background work ends before
    // the next benchmark.
    window.reset();
    hot.reset();
    drain();
}
BENCHMARK(BM_HotListsBesideThePlainTable)->Unit(benchmark::kMillisecond)->MinTime(3);

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes and is the process's peak so far, not just this
    // benchmark's.
    return usage.ru_maxrss;
}

void BM_PictureAnnouncements(benchmark::State& state) {
    fnd::RunLoop::main().bindToCurrentThread();
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Image::setScreenScale(2);
    // Empties the picture folder, so only files written by this loop are there to decode.
    fnd::file::removeAll(zorvan::local_picture::web_folder());
    // The home screen is built and kept alive; only the hot screen goes into the window.
    auto home = std::make_shared<zorvan::qiv_hot_ctl>();
    home->init();
    auto hot = openScreen<zorvan::GRHotController>();
    auto found = openScreen<zorvan::GRFoundController>();
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(hot);
    window->makeKeyAndVisible();
    ui::render(*window);
    drain();
    // Eight bodies, reused in turn. Seeds 100 to 107 stay clear of the scrolling benchmark's 0 to
    // 39.
    std::vector<std::string> jpegs;
    for (int i = 0; i < 8; ++i)
        jpegs.push_back(jpegOfAbout100Kb(100 + i));

    double mainSeconds = 0;
    int announced = 0;
    for (auto _ : state) {
        for (int n = 0; n < kAnnouncements; ++n) {
            // Every person's picture arrives five times over, each time a new file.
            const std::string url = personUrl(n % kPictures);
            state.PauseTiming();
            writePicture(url, jpegs[static_cast<std::size_t>(n) % jpegs.size()]);
            state.ResumeTiming();
            // Only t0 to t1 (posting) and t2 to t3 (hand-over tasks and layout) add to
            // mainSeconds. The background wait between them is excluded from both this sum and the
            // library timer.
            auto t0 = Clock::now();
            fnd::NotificationCenter::defaultCenter().postValue(
                zorvan::net_word_img_down_load::kPictureWrittenNotification, url);
            auto t1 = Clock::now();
            state.PauseTiming();
            fnd::dispatch::waitForBackgroundIdle(60);
            state.ResumeTiming();
            auto t2 = Clock::now();
            while (fnd::RunLoop::main().runOnce(0)) {
            }
            window->layoutIfNeeded();
            auto t3 = Clock::now();
            mainSeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
            state.PauseTiming();
            // Drawing is paused out of timing, but still runs so each announcement starts from a
            // drawn window.
            ui::render(*window);
            state.ResumeTiming();
            ++announced;
        }
    }
    // A mean over every announcement of every iteration, guarded for zero.
    state.counters["main_ms_per_announcement"] = announced ? mainSeconds * 1000 / announced : 0;
    state.counters["decodes"] = hot->pictures()->decodes();
    state.counters["peak_MB"] = peakKb() / 1024.0;
    // Closes the ad view's timer, when there is one, before the screens are released.
    if (auto ad = home->adView()) ad->close_timer();
    window.reset();
    found.reset();
    hot.reset();
    home.reset();
    drain();
}
// One iteration of 200 announcements, measured in wall time.
BENCHMARK(BM_PictureAnnouncements)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Pinning comes first, before the benchmarks start any work.
    bench_support::pinToOneCore();
    fnd::RunLoop::main().bindToCurrentThread();
    // The temporary folder becomes the sandbox home, so pictures and defaults never touch a real
    // one.
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    ServiceStub service(false);
    // Must be registered before any screen opens, since opening a screen asks for this path and
    // gets code "200" with the ten lists.
    service.answer("/mobile_app/event/get_hot_data.php", StubAnswer::code("200", hotLists()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Covers the whole program, so the larger of the two benchmarks' peaks dominates.
    std::printf("peak resident memory %.1f MB\n", peakKb() / 1024.0);
    return 0;
}
