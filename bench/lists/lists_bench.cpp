// Frames per second while scrolling the application's list screens, at 320 × 568 and scale 2
// with Pango text, each frame moving the content on by 7 points, laying the table out and
// rendering the window; the plain table scene of bench/table runs in the same program as the
// anchor, and each list is reported as a share of the anchor's rate (it should stay at 0.5 or
// more).
//
// Scenes: the ranking list of 200 people with every head picture on disk, answered by the
// loopback service; the outdoor-event list of 200 archived events with their covers on disk,
// the service answering its list without changing a row. A further list screen is one more
// entry of kScenes.
//
// A burst of 25 picture announcements from a worker within a millisecond over the event list:
// the table reloads it brings (at most 2).
//
// One picture announcement with the search result list and the ranking list alive, twenty rows
// of each laid out: the main-thread time of the reloads it brings, against the same reloads
// asked for directly with every picture already in memory (the anchor; at most 2×).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/frame_time.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/lists/GRHotRankController.h"
#include "sections/lists/KeySearchSortController.h"
#include "sections/lists/qiv_list_ctl.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/app_test.h"
#include "support/people_lists.h"
#include "support/service_stub.h"
#include "table/table_scene.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using Json = nlohmann::json;

constexpr int kRankPeople = 200;
constexpr int kDistinctPictures = 20;
constexpr int kEvents = 200;
constexpr int kDistinctCovers = 3;
constexpr const char* kCoverBase = "http://127.0.0.1:9/cover-";

// A list screen ready to scroll: its window, the table that scrolls and whatever keeps it alive.
struct ListScene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<void> owner;
};

std::string benchPictureUrl(int n) {
    return "https://img.zorvan.example/bench/p" + std::to_string(n % kDistinctPictures) + ".png";
}

// The head pictures, written where their downloads would have put them.
void writePictures() {
    fnd::file::createDirectories(zorvan::local_picture::web_folder());
    for (int i = 0; i < kDistinctPictures; ++i) {
        auto path =
            zorvan::local_picture::path(zorvan::local_picture::web_folder(), benchPictureUrl(i));
        table_scene::picture(i)->writePNG(*path);
    }
}

ListScene rankListScene(zorvan::testing::ServiceStub& stub) {
    stub.answer("/mobile_app/event/get_hot_list.php", [](const zorvan::testing::ServiceCall&) {
        Json users = Json::array();
        for (int n = 1; n <= kRankPeople; ++n)
            users.push_back({{"user_id", std::to_string(n)},
                             {"nickname", "模特" + std::to_string(n)},
                             {"user_icon", benchPictureUrl(n)},
                             {"num", std::to_string(5000 - n)},
                             {"unit", "票"},
                             {"style", "清新 古风"},
                             {"url", "https://m.zorvan.example/u/" + std::to_string(n)}});
        return zorvan::testing::StubAnswer::code(
            "200",
            Json::array({{{"mid", "122LT01003"}, {"name", "人气榜"}, {"user_list", users}}}));
    });
    ListScene scene;
    scene.window = fnd::make<ui::Window>();
    scene.window->makeKeyAndVisible();
    auto data = fnd::make<zorvan::GRHotRankData>();
    data->setQueryStyleStr("00");
    auto rank = fnd::make<zorvan::GRHotRankController>();
    rank->initWithData(data);
    scene.window->addSubview(rank->view());
    fnd::RunLoop::main().runUntil([&] { return rank->requestsInFlight() == 0; }, 30);
    fnd::RunLoop::main().drainTasks();
    scene.table = rank->tableView();
    scene.owner = rank;
    return scene;
}

// The keyword result list, its people and pictures answered by the stand-in's paging rules.
ListScene searchListScene(zorvan::testing::ServiceStub& stub) {
    zorvan::testing::PeopleLists::install(stub, benchPictureUrl);
    ListScene scene;
    scene.window = fnd::make<ui::Window>();
    scene.window->makeKeyAndVisible();
    auto data = fnd::make<zorvan::GRSearchSortData>();
    data->setKeyWord("小雨");
    data->setSearchSortCtlType(zorvan::GRSearchSortData::kKeywordList);
    auto list = fnd::make<zorvan::KeySearchSortController>();
    list->initWithData(data);
    scene.window->addSubview(list->view());
    fnd::RunLoop::main().runUntil([&] { return list->requestsInFlight() == 0; }, 30);
    fnd::RunLoop::main().drainTasks();
    scene.table = list->tableView();
    scene.owner = list;
    return scene;
}

std::string coverUrl(int n) {
    return kCoverBase + std::to_string(n % kDistinctCovers) + ".jpg";
}

// The demo covers written where their downloads would have put them, and 200 events archived
// as the list's last answer.
void archiveEvents() {
    using lp = zorvan::local_picture;
    using zorvan::qiv_list_ctl_model;
    fnd::file::createDirectories(lp::web_folder());
    for (int i = 0; i < kDistinctCovers; ++i) {
        auto bytes =
            fnd::file::read(fnd::file::join(ZORVAN_SOURCE_DIR, "resources/demo/pictures/event-50" +
                                                                   std::to_string(i + 1) + ".jpg"));
        if (bytes) fnd::file::writeAtomic(*lp::path(lp::web_folder(), coverUrl(i)), *bytes);
    }
    Json rows = Json::array();
    for (int i = 0; i < kEvents; ++i)
        rows.push_back({{"title", i % 4 == 0 ? "城市夜景人像：霓虹灯下的街头故事与光影练习"
                                             : "周末珠江边外拍 第" + std::to_string(i + 1) + "场"},
                        {"cover_image", coverUrl(i)},
                        {"is_finish", i % 7 == 0 ? "1" : "0"},
                        {"icon_text", i % 2 == 0 ? "推荐" : ""},
                        {"icon_bg", std::to_string(1 + i % 3)},
                        {"nickname", "组织者" + std::to_string(i)},
                        {"start_time", "2026-12-13 14:00"},
                        {"budget", std::to_string(50 + i) + "元"},
                        {"event_join", std::to_string(i % 9) + "人报名"},
                        {"url", "https://m.example/e/" + std::to_string(i)}});
    fnd::file::createDirectories(qiv_list_ctl_model::cacheFolder());
    fnd::plist::archive({{qiv_list_ctl_model::kDataKey, rows}, {qiv_list_ctl_model::kMidKey, "1"}},
                        qiv_list_ctl_model::cachePath(false));
}

struct EventScene {
    ListScene scene;
    std::shared_ptr<zorvan::qiv_list_ctl> list;
};

EventScene makeEventScene(zorvan::testing::ServiceStub& stub) {
    using zorvan::qiv_list_ctl;
    // An answer that changes no rows: the list keeps the archived events.
    stub.answer(zorvan::qiv_list_ctl_model::kPath, zorvan::testing::StubAnswer::code("300"));
    archiveEvents();
    EventScene made;
    made.list = std::make_shared<qiv_list_ctl>();
    made.list->init_with_id_keyword("", std::nullopt);
    made.scene.window = fnd::make<ui::Window>();
    made.scene.window->setRootViewController(made.list);
    made.scene.window->makeKeyAndVisible();
    auto list = made.list;
    fnd::RunLoop::main().runUntil([list] { return list->answersTaken() > 0; }, 10);
    made.scene.table = made.list->tableView();
    made.scene.owner = made.list;
    return made;
}

ListScene eventListScene(zorvan::testing::ServiceStub& stub) {
    return makeEventScene(stub).scene;
}

struct NamedScene {
    const char* name;
    std::function<ListScene(zorvan::testing::ServiceStub&)> make;
};

const std::vector<NamedScene> kScenes = {
    {"rank_list", rankListScene},
    {"event_list", eventListScene},
};

zorvan::testing::ServiceStub* gStub = nullptr;

void scrollFrames(benchmark::State& state, ui::Window& window, ui::TableView& table) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Context context({320, 568}, 2, true);
    table.layoutIfNeeded();
    for (auto _ : state) {
        table_scene::scrollOneFrame(table);
        ui::renderInContext(window, context);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Anchor_Table(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    auto scene = table_scene::makeScene();
    scrollFrames(state, *scene.window, *scene.table);
}

void BM_List(benchmark::State& state, const NamedScene& named) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    ListScene scene = named.make(*gStub);
    int rows = 0;
    for (int section = 0; scene.table && section < scene.table->numberOfSections(); ++section)
        rows += scene.table->numberOfRowsInSection(section);
    if (rows < 2) {
        state.SkipWithError("the list did not load");
        return;
    }
    scrollFrames(state, *scene.window, *scene.table);
    state.counters["rows"] = rows;
    gfx::Context context({320, 568}, 2, true);
    bench_common::printFrameTime(named.name, bench_common::measureFrames(
                                                 [&] {
                                                     table_scene::scrollOneFrame(*scene.table);
                                                     ui::renderInContext(*scene.window, context);
                                                 },
                                                 120));
}

// Both lists with twenty rows of each laid out.
struct TwoLists {
    ListScene search;
    ListScene rank;
    void layout() {
        search.table->layoutIfNeeded();
        rank.table->layoutIfNeeded();
    }
};

TwoLists makeTwoLists() {
    TwoLists lists{searchListScene(*gStub), rankListScene(*gStub)};
    lists.search.table->setFrame({0, 0, 320, 20 * 140});
    lists.rank.table->setFrame({0, 0, 320, 205 + 19 * 100});
    lists.layout();
    return lists;
}

void BM_Reload_TwoLists_InMemory(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    TwoLists lists = makeTwoLists();
    for (auto _ : state) {
        lists.search.table->reloadData();
        lists.rank.table->reloadData();
        lists.layout();
    }
    state.counters["rows"] =
        double(lists.search.table->visibleCells().size() + lists.rank.table->visibleCells().size());
}

void BM_Announcement_TwoLists(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    TwoLists lists = makeTwoLists();
    for (auto _ : state) {
        fnd::NotificationCenter::defaultCenter().postValue(
            zorvan::net_word_img_down_load::kPictureWrittenNotification, benchPictureUrl(1));
        fnd::RunLoop::main().drainTasks();
        lists.layout();
    }
    state.counters["rows"] =
        double(lists.search.table->visibleCells().size() + lists.rank.table->visibleCells().size());
}

// 25 announcements from a worker within a millisecond, then the main loop until the redraw
// delay has passed twice over: the table reloads counted (the most of any round).
void BM_Burst25_EventList(benchmark::State& state) {
    EventScene made = makeEventScene(*gStub);
    auto list = made.list;
    int most = 0;
    for (auto _ : state) {
        const int before = list->tableReloads();
        std::thread worker([] {
            for (int i = 0; i < 25; ++i)
                fnd::NotificationCenter::defaultCenter().postValue(
                    zorvan::net_word_img_down_load::kPictureWrittenNotification, coverUrl(0));
        });
        worker.join();
        fnd::RunLoop::main().runUntil([list, before] { return list->tableReloads() > before; }, 2);
        // Anything a late pass would add.
        fnd::RunLoop::main().runUntil([] { return false; }, zorvan::qiv_list_ctl::kRedrawDelay * 2);
        most = std::max(most, list->tableReloads() - before);
    }
    state.counters["reloads"] = most;
}

// Keeps each run's frame rate, so the lists can be reported against the anchor.
class ShareReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (auto it = run.counters.find("fps"); it != run.counters.end())
                fps[run.benchmark_name()] = it->second.value;
            // The burst runs with fixed iterations and real time, which its full name carries.
            if (auto it = run.counters.find("reloads"); it != run.counters.end())
                reloads[run.run_name.function_name] = it->second.value;
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> fps;
    std::map<std::string, double> seconds;  // per iteration, in the run's time unit
    std::map<std::string, double> reloads;
};

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    zorvan::testing::ServiceStub stub;
    gStub = &stub;
    writePictures();

    benchmark::RegisterBenchmark("BM_Anchor_Table", BM_Anchor_Table)->Unit(benchmark::kMillisecond);
    for (const auto& scene : kScenes)
        benchmark::RegisterBenchmark(("BM_List_" + std::string(scene.name)).c_str(),
                                     [&scene](benchmark::State& state) { BM_List(state, scene); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Reload_TwoLists_InMemory", BM_Reload_TwoLists_InMemory)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Announcement_TwoLists", BM_Announcement_TwoLists)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Burst25_EventList", BM_Burst25_EventList)
        ->Iterations(20)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double anchor =
        reporter.fps.count("BM_Anchor_Table") ? reporter.fps["BM_Anchor_Table"] : 0;
    for (const auto& scene : kScenes) {
        const std::string name = "BM_List_" + std::string(scene.name);
        if (anchor > 0 && reporter.fps.count(name))
            std::printf("%s: %.2f of the anchor's frame rate (at least 0.5 expected)\n", scene.name,
                        reporter.fps[name] / anchor);
    }
    if (reporter.seconds.count("BM_Reload_TwoLists_InMemory") &&
        reporter.seconds.count("BM_Announcement_TwoLists"))
        std::printf(
            "one announcement: %.2f of the in-memory reloads' main-thread time (at most 2 "
            "expected)\n",
            reporter.seconds["BM_Announcement_TwoLists"] /
                reporter.seconds["BM_Reload_TwoLists_InMemory"]);
    if (reporter.reloads.count("BM_Burst25_EventList"))
        std::printf("a burst of 25 announcements: %.0f table reloads (at most 2 expected)\n",
                    reporter.reloads["BM_Burst25_EventList"]);
    benchmark::Shutdown();
    fnd::RunLoop::main().reset();
    return 0;
}
