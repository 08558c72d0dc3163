// Frames per second while scrolling the application's list screens, at 320 × 568 and scale 2
// with Pango text, each frame moving the content on by 7 points, laying the table out and
// rendering the window; the plain table scene of bench/table runs in the same program as the
// anchor, and each list is reported as a share of the anchor's rate (it should stay at 0.5 or
// more).
//
// Scenes: the ranking list of 200 people with every head picture on disk, answered by the
// loopback service. A further list screen is one more entry of kScenes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UtilityTableControl/GRHotRankController.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "service/local_picture.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "table/table_scene.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using Json = nlohmann::json;

constexpr int kRankPeople = 200;
constexpr int kDistinctPictures = 20;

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

struct NamedScene {
    const char* name;
    std::function<ListScene(zorvan::testing::ServiceStub&)> make;
};

const std::vector<NamedScene> kScenes = {
    {"rank_list", rankListScene},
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
}

// Keeps each run's frame rate, so the lists can be reported against the anchor.
class ShareReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (auto it = run.counters.find("fps"); it != run.counters.end())
                fps[run.benchmark_name()] = it->second.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> fps;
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
    benchmark::Shutdown();
    fnd::RunLoop::main().reset();
    return 0;
}
