// (1) A reload of the bubble table with 100 mixed rows — text with emoji, pictures, voice,
// cards in both styles, notices and time labels, on both sides — measured with Pango: every
// row measured into its layout record, then the platform table reloaded and the visible cells
// laid out. The budget is 10 ms. "Warm" reloads the same records again (the face forms are
// cached, as while a chat stays open); "cold" starts from fresh records and an empty face
// cache each time (a chat just opened).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/bubble_face_cache.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using zorvan::NSBubbleData;
using zorvan::Quillan;

// Indexes rows directly, so the row must be below rows.size().
class BenchRows : public zorvan::QuillanDataSource {
  public:
    int rowsForBubbleTable(Quillan&) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan&, int row) override {
        return rows[row];
    }
    std::vector<std::shared_ptr<NSBubbleData>> rows;
};

// Runs once per process, as the static flag guards it; each of p0 to p9 gets the same 120 × 90
// picture under the name of its "s"-prefixed URL, and each voice name v0 to v9 is stored with the
// value i + 1.
void preparePictures() {
    static bool done = false;
    if (done) return;
    done = true;
    fnd::file::createDirectories(zorvan::local_picture::chat_folder());
    gfx::Context c({120, 90}, 1, true);
    c.setFillColor(gfx::Color::rgb255(90, 140, 200));
    c.fillRect({0, 0, 120, 90});
    auto picture = c.makeImage();
    for (int i = 0; i < 10; ++i) {
        std::string url = "http://m.example/p" + std::to_string(i) + ".jpg";
        picture->writePNG(fnd::file::join(zorvan::local_picture::chat_folder(),
                                          zorvan::local_picture::name("s" + url)));
        // The scroll bench may have stored some of these names already.
        const std::string voice =
            zorvan::local_picture::name("http://m.example/v" + std::to_string(i) + ".spx");
        if (zorvan::chet_info_db::get_voice_play_time_with_voice_file_name(voice) < 0)
            zorvan::chet_info_db::insert_voice_file_name_time(voice, i + 1);
    }
}

// Builds 100 records by i % 10: 3 and 7 pictures, 5 voice, 8 cards, 9 notices, the rest text. Only
// rows with i % 10 == 0 carry a date, the minute rising with i / 10: i = 0 gets 10:10:00, i = 90
// gets 10:19:00.
std::vector<std::shared_ptr<NSBubbleData>> mixedRows() {
    const std::vector<std::string> texts = {
        "你好 /憨笑 明天下午的拍摄还可以吗?",
        "可以的 /强 我两点到",
        "好的, 地点在老城区的咖啡馆门口, 到了给我打电话 /咖啡",
        "/爱心 /玫瑰 谢谢",
        "Let's meet at the north gate at two, bring the white dress please.",
    };
    std::vector<std::shared_ptr<NSBubbleData>> rows;
    for (int i = 0; i < 100; ++i) {
        const int side = i % 2;
        std::optional<std::string> date;
        if (i % 10 == 0) date = "2026-12-12 10:" + std::to_string(10 + i / 10) + ":00";
        std::string n = std::to_string(i % 10);
        switch (i % 10) {
            case 3:
            case 7:
                // The small picture uses the lowercase URL whose file preparePictures wrote; the
                // large one uses an uppercase URL.
                rows.push_back(NSBubbleData::dataWithText("p", "http://m.example/p" + n + ".jpg",
                                                          "http://m.example/P" + n + ".jpg", "",
                                                          date, side, 0, "normal", "", "k", "", 1));
                break;
            case 5:
                rows.push_back(NSBubbleData::dataWithText("v", "", "",
                                                          "http://m.example/v" + n + ".spx", date,
                                                          side, 0, "normal", "", "k", "", side));
                break;
            // Cards alternate style: i = 8, 28, 48, 68 and 88 get style "1", the others style "2".
            case 8:
                rows.push_back(NSBubbleData::dataWithText(
                    "", "", "", "", date, side, 0, "card", "http://a.example/o", "k", "", 0,
                    i % 20 == 8 ? "1" : "2", "订单详情", "拍摄订单已确认, 请按时到达", "¥800"));
                break;
            case 9:
                rows.push_back(NSBubbleData::dataWithText("系统通知: 订单已生成 /OK", "", "", "",
                                                          date, 1, 0, "notify", "u", "k", "", 1));
                break;
            // Every text row with i % 13 == 0 passes 2 instead of 0: i = 0, 26, 52 and 91 (13, 39,
            // 65 and 78 fall on other cases).
            default:
                rows.push_back(NSBubbleData::dataWithText(texts[i % texts.size()], "", "", "", date,
                                                          side, i % 13 == 0 ? 2 : 0, "normal", "",
                                                          "k", "", 1));
        }
    }
    return rows;
}

// The scene holds the data source, which keeps it alive as long as the table.
struct Scene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Quillan> table;
    std::shared_ptr<BenchRows> rows = std::make_shared<BenchRows>();
};

Scene makeScene() {
    preparePictures();
    Scene scene;
    scene.window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    scene.window->makeKeyAndVisible();
    scene.table = Quillan::create({0, 0, 320, 568}, "1", "2");
    scene.table->bubbleDataSource = scene.rows;
    scene.window->addSubview(scene.table);
    scene.rows->rows = mixedRows();
    return scene;
}

// Reload followed by a layout pass, so each timed pass includes laying out the visible cells.
void reloadOnce(Quillan& table) {
    table.reloadData();
    table.layoutIfNeeded();
}

void BM_QuillanReload100_Warm(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    Scene scene = makeScene();
    // An untimed reload first fills the face cache, which the warm case measures.
    reloadOnce(*scene.table);
    for (auto _ : state) {
        reloadOnce(*scene.table);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = double(scene.table->bubbleDictionary().size());
    state.counters["cells"] = double(scene.table->cells().size());
    // Resets the main run loop before the next benchmark runs.
    fnd::RunLoop::main().reset();
}
BENCHMARK(BM_QuillanReload100_Warm)->Unit(benchmark::kMillisecond);

void BM_QuillanReload100_Cold(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    Scene scene = makeScene();
    for (auto _ : state) {
        // Rebuilding the records and emptying the face cache stay outside the timing; only the
        // reload itself is measured.
        state.PauseTiming();
        scene.rows->rows = mixedRows();
        zorvan::bubble_face_cache::clear();
        state.ResumeTiming();
        reloadOnce(*scene.table);
        benchmark::ClobberMemory();
    }
    fnd::RunLoop::main().reset();
}
BENCHMARK(BM_QuillanReload100_Cold)->Unit(benchmark::kMillisecond);

}  // namespace
