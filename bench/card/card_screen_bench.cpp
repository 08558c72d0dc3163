// The card screen with a model card of 15 pictures and 20 booked-by people, every picture on
// disk, at 320x568@2x on one core:
// (1) the time from taking a card answer over on the main queue to the first rendered frame,
// beside rendering the same view tree again (the anchor) in the same iteration; the ratio
// should stay within 3.
// (2) main-thread time per picture announcement with the card open (the posting, the hand-over
// tasks it runs and the layout they cause; the blocks read the picture on a global queue and
// drawing is left out), for a picture whose file was just written, beside the same announcement
// while every picture is already in memory (the anchor); the ratio should stay within 2.
// (3) the absolute frame time of the open card drawn whole (budget 4 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/card/ModelCardController.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/app_test.h"
#include "support/fixtures.h"
#include "support/service_stub.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kPictureHost = "https://img.zorvan.example";

// The card answer of the fixtures with its pictures on the picture host.
Json fullCard() {
    auto bytes = fnd::file::read(zorvan::testing::fixturePath("service/card/full.json"));
    return Json::parse(fnd::str::replace(bytes.value_or("{}"), "${base}", kPictureHost), nullptr,
                       false);
}

// A photograph-like JPEG: noise compresses as poorly as a real picture.
std::string noiseJpeg(int seed, int width, int height) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = static_cast<std::uint8_t>(random());
        rgba[p + 1] = static_cast<std::uint8_t>(random() % 128 + p % 97);
        rgba[p + 2] = static_cast<std::uint8_t>(seed * 37);
        rgba[p + 3] = 255;
    }
    return gfx::Image::fromRGBA(width, height, rgba.data())->encodeJPEG(0.7f);
}

void writePicture(const std::string& url, const std::string& bytes) {
    fnd::file::createDirectories(zorvan::local_picture::web_folder());
    fnd::file::writeAtomic(*zorvan::local_picture::path(zorvan::local_picture::web_folder(), url),
                           bytes);
}

// Every address of the answer that the card shows from a file.
std::vector<std::string> pictureUrls(const Json& card) {
    std::vector<std::string> urls;
    for (const auto& p : card["data"]["img_arr"])
        urls.push_back(p["small_url"].get<std::string>());
    for (const auto& u : card["data"]["history"]["user_list"])
        urls.push_back(u["u_icon"].get<std::string>());
    urls.push_back(card["data"]["user_info"]["u_icon"].get<std::string>());
    return urls;
}

void runMainQueue() {
    while (fnd::RunLoop::main().runOnce(0)) {
    }
}

void drain() {
    for (int round = 0; round < 3; ++round) {
        fnd::dispatch::waitForBackgroundIdle(60);
        runMainQueue();
    }
}

// The open card with every picture on disk, shown once.
struct OpenCard {
    std::shared_ptr<zorvan::ModelCardController> screen;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<zorvan::GRModelCardRequestObject> answer;
    std::vector<std::string> urls;

    OpenCard() {
        const Json card = fullCard();
        urls = pictureUrls(card);
        for (std::size_t i = 0; i < urls.size(); ++i)
            writePicture(urls[i], noiseJpeg(static_cast<int>(i), 240, 320));
        answer = zorvan::GRModelCardRequestObject::fromAnswer(card["data"]);
        auto data = std::make_shared<zorvan::ModelCardData>();
        data->setToUserId("2001");
        screen = std::make_shared<zorvan::ModelCardController>();
        screen->initWithData(data);
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        fnd::RunLoop::main().runUntil([&] { return screen->requestsInFlight() == 0; }, 30);
        drain();
        screen->showCardAnswer(answer);
        window->layoutIfNeeded();
        ui::render(*window);
        drain();
    }
    ~OpenCard() {
        window.reset();
        screen.reset();
        drain();
    }
};

void BM_CardFirstFrameBesideRerender(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Image::setScreenScale(2);
    OpenCard card;
    gfx::Context context({320, 568}, 2, true);
    double firstSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        card.screen->showCardAnswer(card.answer);
        card.window->layoutIfNeeded();
        runMainQueue();
        ui::renderInContext(*card.window, context);
        auto t1 = Clock::now();
        ui::renderInContext(*card.window, context);
        auto t2 = Clock::now();
        firstSeconds += std::chrono::duration<double>(t1 - t0).count();
        anchorSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = firstSeconds * 1000 / n;
    state.counters["rerender_ms"] = anchorSeconds * 1000 / n;
    state.counters["first_over_rerender"] = anchorSeconds > 0 ? firstSeconds / anchorSeconds : 0;
}
BENCHMARK(BM_CardFirstFrameBesideRerender)->Unit(benchmark::kMillisecond)->MinTime(2);

// The main thread's processor time in seconds: on one core the global queue's reading competes
// for it, so wall time would count the reader's share as the main thread's.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One announcement of the address; the main thread's share of it: the posting, then (once the
// global queue has read the picture) the hand-over tasks and the layout they cause.
double announce(benchmark::State& state, ui::Window& window, const std::string& url) {
    const double t0 = threadSeconds();
    fnd::NotificationCenter::defaultCenter().postValue(
        zorvan::net_word_img_down_load::kPictureWrittenNotification, url);
    const double t1 = threadSeconds();
    state.PauseTiming();
    fnd::dispatch::waitForBackgroundIdle(60);
    state.ResumeTiming();
    const double t2 = threadSeconds();
    runMainQueue();
    window.layoutIfNeeded();
    runMainQueue();
    const double t3 = threadSeconds();
    return (t1 - t0) + (t3 - t2);
}

void BM_PictureAnnouncementBesideInMemory(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Image::setScreenScale(2);
    OpenCard card;
    // Two versions of each picture, so every write is a new file the memory does not hold.
    std::vector<std::string> versions[2];
    for (std::size_t i = 0; i < card.urls.size(); ++i)
        for (int v = 0; v < 2; ++v)
            versions[v].push_back(noiseJpeg(static_cast<int>(100 + 2 * i + v), 240, 320));
    double newSeconds = 0, anchorSeconds = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        const std::size_t i = n % card.urls.size();
        const std::string& url = card.urls[i];
        state.PauseTiming();
        writePicture(url, versions[(n / card.urls.size()) % 2][i]);
        state.ResumeTiming();
        newSeconds += announce(state, *card.window, url);
        anchorSeconds += announce(state, *card.window, url);
        state.PauseTiming();
        ui::render(*card.window);
        state.ResumeTiming();
        ++n;
    }
    state.counters["new_picture_ms"] = n ? newSeconds * 1000 / n : 0;
    state.counters["in_memory_ms"] = n ? anchorSeconds * 1000 / n : 0;
    state.counters["new_over_in_memory"] = anchorSeconds > 0 ? newSeconds / anchorSeconds : 0;
}
BENCHMARK(BM_PictureAnnouncementBesideInMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

void printCardFrameTime() {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Image::setScreenScale(2);
    OpenCard card;
    bench_common::printFrameTime("model card", bench_common::measureStillFrames(*card.window));
}

}  // namespace

// The main of every card bench: a fresh home and a loopback service answering the card. Nothing
// is asked of the picture host, as every picture is on disk before the card opens.
int main(int argc, char** argv) {
    bench_support::pinToOneCore();
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    zorvan::testing::ServiceStub service(false);
    service.answer("/mobile_app/event/get_detail_info.php",
                   zorvan::testing::StubAnswer::json(fullCard()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printCardFrameTime();
    benchmark::Shutdown();
    return 0;
}
