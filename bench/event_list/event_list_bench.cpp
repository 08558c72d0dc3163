// The outdoor-event list: frames per second scrolling 200 events (covers on disk, Pango text,
// 320 × 568 at scale 2) against the bench/table scene, and how many table reloads a burst of
// 25 picture announcements from a worker within a millisecond costs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UtilityTableControl/qiv_list_ctl.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/service_stub.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace {

using namespace zorvan;

constexpr int kEvents = 200;
// Points scrolled per frame.
constexpr float kFrameStep = 7;
// Cover URLs serve only as keys: archiveEvents writes their files into the picture cache before
// the list loads.
constexpr const char* kCoverBase = "http://127.0.0.1:9/cover-";

// The process's home, network and service stand-in, made once.
struct EventBenchWorld {
    ~EventBenchWorld() {
        // The stub goes first, then the temporary home with everything written under it.
        stub.reset();
        if (!home.empty()) fnd::file::removeAll(home);
    }
    EventBenchWorld() {
        fnd::RunLoop::main().bindToCurrentThread();
        std::string pattern = "/tmp/zorvan-event-list-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX in place. On failure home stays empty, and the destructor
        // then removes nothing.
        if (::mkdtemp(pattern.data())) home = pattern;
        fnd::Sandbox::setHome(home);
        fnd::UserDefaults::resetStandard();
        net::Reachability::setOverride(net::NetworkState::Mobile);
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        stub = std::make_unique<zorvan::testing::ServiceStub>(false);
        // An answer that changes no rows: the list keeps the 200 archived events.
        stub->answer(qiv_list_ctl_model::kPath, zorvan::testing::StubAnswer::code("300"));
        archiveEvents();
    }
    void archiveEvents() {
        nlohmann::json rows = nlohmann::json::array();
        fnd::file::createDirectories(local_picture::web_folder());
        // Three demo covers are copied into the picture cache under the URLs the rows use. A demo
        // file that cannot be read is skipped, and that cover stays absent.
        for (int i = 0; i < 3; ++i) {
            auto bytes = fnd::file::read(fnd::file::join(
                ZORVAN_SOURCE_DIR,
                "resources/demo/pictures/event-50" + std::to_string(i + 1) + ".jpg"));
            const std::string url = kCoverBase + std::to_string(i) + ".jpg";
            if (bytes)
                fnd::file::writeAtomic(*local_picture::path(local_picture::web_folder(), url),
                                       *bytes);
        }
        // Rows vary by index: every fourth has the long title, every seventh is finished, every
        // other has a badge, and icon_bg and the cover cycle through three values. Row 0 gets all
        // of these, with icon_bg "1" and cover-0.
        for (int i = 0; i < kEvents; ++i) {
            rows.push_back(
                {{"title", i % 4 == 0 ? "城市夜景人像：霓虹灯下的街头故事与光影练习"
                                      : "周末珠江边外拍 第" + std::to_string(i + 1) + "场"},
                 {"cover_image", kCoverBase + std::to_string(i % 3) + ".jpg"},
                 {"is_finish", i % 7 == 0 ? "1" : "0"},
                 {"icon_text", i % 2 == 0 ? "推荐" : ""},
                 {"icon_bg", std::to_string(1 + i % 3)},
                 {"nickname", "组织者" + std::to_string(i)},
                 {"start_time", "2026-12-13 14:00"},
                 {"budget", std::to_string(50 + i) + "元"},
                 {"event_join", std::to_string(i % 9) + "人报名"},
                 {"url", "https://m.example/e/" + std::to_string(i)}});
        }
        fnd::file::createDirectories(qiv_list_ctl_model::cacheFolder());
        // Archived under the list model's data and mid keys at cachePath(false), the cache the
        // list reads.
        fnd::plist::archive(
            {{qiv_list_ctl_model::kDataKey, rows}, {qiv_list_ctl_model::kMidKey, "1"}},
            qiv_list_ctl_model::cachePath(false));
    }
    std::string home;
    std::unique_ptr<zorvan::testing::ServiceStub> stub;
};

EventBenchWorld& world() {
    // Built on the first call and torn down at exit; every bench calls world() before touching the
    // list or its files.
    static EventBenchWorld w;
    return w;
}

struct EventScene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<qiv_list_ctl> list;
};

EventScene makeEventScene() {
    world();
    EventScene scene;
    scene.list = std::make_shared<qiv_list_ctl>();
    scene.list->init_with_id_keyword("", std::nullopt);
    scene.window = fnd::make<ui::Window>();
    scene.window->setRootViewController(scene.list);
    scene.window->makeKeyAndVisible();
    auto list = scene.list;
    // Runs the main loop, for at most 10, until the list has taken the stub's answer. The layout
    // pass that follows keeps first-time layout out of the timed frames.
    fnd::RunLoop::main().runUntil([list] { return list->answersTaken() > 0; }, 10);
    scene.list->tableView()->layoutIfNeeded();
    return scene;
}

void scrollFrame(ui::TableView& table) {
    float y = table.contentOffset().y + kFrameStep;
    // Wraps to the top once past the end, so any number of frames can run. With a maximum offset
    // of 900, offset 896 steps to 903 and wraps to 0.
    if (y > table.maximumContentOffset().y) y = 0;
    table.setContentOffset({0, y});
    table.layoutIfNeeded();
}

// The bench/table scene: 1,000 subtitle rows with a picture each.
class AnchorRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // Twenty solid 40 × 40 pictures at scale 2, with hues 0, 0.05, up to 0.95; rows reuse them
    // cyclically.
    AnchorRows() {
        for (int i = 0; i < 20; ++i) {
            gfx::Context c({40, 40}, 2);
            c.setFillColor(gfx::Color::hsb(float(i % 20) / 20, 0.6f, 0.9f));
            c.fillRect({0, 0, 40, 40});
            pictures_.push_back(c.makeImage());
        }
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1000; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& p) override {
        // Every fifth row is 72 points tall, the rest 56.
        return p.row % 5 == 0 ? 72.0f : 56.0f;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("person");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "person");
        cell->textLabel()->setText("模特 第" + std::to_string(p.row + 1) + "位 · 广州");
        cell->detailTextLabel()->setText("Portraits from ¥" +
                                         std::to_string(300 + p.row % 40 * 20));
        cell->imageView()->setImage(pictures_[std::size_t(p.row % 20)]);
        return cell;
    }

  private:
    std::vector<gfx::ImagePtr> pictures_;
};

// Set by the anchor bench and read by Scroll200, which is registered after it. When the anchor has
// not run, this stays 0 and vs_anchor reports 0.
double anchorFps = 0;

// Frames per second of wall time, reported and returned.
double reportFps(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall time from just before the loop to now, so per-frame loop overhead is included. 120
    // frames in 2 s gives 60 fps.
    const double fps = elapsed > 0 ? double(state.iterations()) / elapsed : 0;
    state.counters["fps"] = fps;
    return fps;
}

void BM_EventList_AnchorTable(benchmark::State& state) {
    world();
    // The same Pango measurer the event scene uses, so both scenes pay for the same text layout.
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto rows = std::make_shared<AnchorRows>();
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 568});
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    table->layoutIfNeeded();
    gfx::Context context({320, 568}, 2, true);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scrollFrame(*table);
        ui::renderInContext(*window, context);
        // Keeps the rendered pixels from being treated as unused.
        benchmark::ClobberMemory();
    }
    anchorFps = reportFps(state, start);
}
BENCHMARK(BM_EventList_AnchorTable)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_EventList_Scroll200(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    EventScene scene = makeEventScene();
    gfx::Context context({320, 568}, 2, true);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scrollFrame(*scene.list->tableView());
        ui::renderInContext(*scene.window, context);
        benchmark::ClobberMemory();
    }
    const double mine = reportFps(state, start);
    // A value of 1.0 means the event list scrolls as fast as the anchor table.
    state.counters["vs_anchor"] = anchorFps > 0 ? mine / anchorFps : 0;
    state.counters["rows"] = scene.list->listModel()->get_list_count();
}
BENCHMARK(BM_EventList_Scroll200)->Unit(benchmark::kMillisecond)->MinTime(2);

// 25 announcements from a worker within a millisecond, then the main loop until the redraw
// window has passed twice over: the table reloads counted (the most of any round).
void BM_EventList_Burst25(benchmark::State& state) {
    // One scene serves all rounds; each round counts only reloads after its own starting count.
    EventScene scene = makeEventScene();
    int most = 0;
    for (auto _ : state) {
        const int before = scene.list->tableReloads();
        // All 25 posts come from one worker thread and finish before the main loop runs again.
        std::thread worker([] {
            for (int i = 0; i < 25; ++i)
                fnd::NotificationCenter::defaultCenter().postValue(
                    net_word_img_down_load::kPictureWrittenNotification,
                    std::string(kCoverBase) + "0.jpg");
        });
        worker.join();
        auto list = scene.list;
        // Waits, for at most 2, for the first reload the burst causes.
        fnd::RunLoop::main().runUntil([list, before] { return list->tableReloads() > before; }, 2);
        // Anything a late pass would add.
        fnd::RunLoop::main().runUntil([] { return false; }, qiv_list_ctl::kRedrawDelay * 2);
        // Keeps the worst round: if most rounds cost 1 reload and one costs 2, the figure is 2.
        most = std::max(most, scene.list->tableReloads() - before);
    }
    state.counters["reloads"] = most;
}
// A fixed 20 rounds, timed by wall clock, since most of each round is spent waiting on the main
// loop.
BENCHMARK(BM_EventList_Burst25)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
