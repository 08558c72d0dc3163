// (2) The older conversation list refreshing with 200 conversations, measured with Pango: its
// refresh notice re-reads the last messages and the unread counters, sums the badge and reloads
// the table, which lays out its visible rows. The anchor is the same two store reads alone (the
// bare SQLite work every refresh does). The budget is 5 ms (the live list takes about 2 ms).
// (3) The older chat screen reloading 100 mixed rows shown (text, pictures, voice, cards, both
// sides): its table measures every row and lays out the visible cells. The anchor is the same
// table fed the same 100 records by a bare data source. The budget is 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/frame_time.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "gfx/text_measurer.h"
#include "kit/general_fun.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/createChatList_View_Controller.h"
#include "sections/chat/message_view_controller.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/mtqq_fun.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using namespace zorvan;
// The own id that both scenes open with; the older chat screen shows the conversation between this
// id and kOlderPartner.
const std::string kOlderOwn = "3001";
const std::string kOlderPartner = "3002";

// Fills the store once per process, as the static flag guards it: the list and screen benches all
// call it, and a second fill would double the rows they count. It writes 200 last-message entries
// with unread counters and names, then 100 chat rows between the two ids.
void fillOlderStore() {
    static bool done = false;
    if (done) return;
    done = true;
    const double now = fnd::Clock::nowSeconds();
    for (int i = 0; i < 200; ++i) {
        const std::string partner = std::to_string(40000 + i);
        // A row can be both: i = 35 is a multiple of 7 and of 5, so it gets a picture URL and a
        // voice URL and no text; i = 0 is such a row too.
        const bool voice = i % 7 == 0, picture = i % 5 == 0;
        chet_info_db::replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
            partner, kOlderOwn, picture ? "http://m/p.jpg" : "",
            voice || picture ? "" : "明天下午两点见/憨笑 " + std::to_string(i),
            voice ? "http://m/v.ogg" : "", fnd::date::format(now - 97.0 * i));
        // Each call raises the partner's unread counter once, giving counters 0 to 3: i = 7 gets
        // three calls.
        for (int n = 0; n < i % 4; ++n)
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner,
                                                                                  kOlderOwn, 1);
        general_fun::syn_info_with_droskid_with_send_id_with_dic(
            partner, kOlderOwn, {{"receivername", "模特" + std::to_string(i)}});
    }
    const char* texts[] = {"你好 /憨笑 明天下午的拍摄还可以吗?", "可以的 /强 我两点到",
                           "好的, 地点在老城区的咖啡馆门口, 到了给我打电话", "/爱心 谢谢"};
    // Rows alternate sides, odd i sent from kOlderOwn, 20 seconds apart from one hour back; i % 10
    // == 3 gives a picture, 5 a voice, the rest cycle the four texts.
    for (int i = 0; i < 100; ++i) {
        chet_message_row row;
        const bool mine = i % 2;
        row.send_id = mine ? kOlderOwn : kOlderPartner;
        row.rec_id = mine ? kOlderPartner : kOlderOwn;
        row.send_time = fnd::date::format(now - 3600 + 20.0 * i);
        if (i % 10 == 3) {
            row.pic = "http://m.example/p" + std::to_string(i % 10) + ".jpg";
            row.big_url = row.pic;
        } else if (i % 10 == 5) {
            row.mp3 = "http://m.example/v5.spx";
        } else {
            row.content = texts[i % 4];
        }
        chet_info_db::insert_chet_db_info(row);
    }
}

// The constructor's order sets up the list before it is shown, then lays it out and drains queued
// tasks, so the first timed refresh does not also do the first load.
struct OlderListScene {
    std::shared_ptr<ui::Window> window = fnd::make<ui::Window>();
    std::shared_ptr<createChatList_View_Controller> list =
        fnd::make<createChatList_View_Controller>();
    OlderListScene() {
        window->makeKeyAndVisible();
        // The connection's callback ignores its argument.
        list->use_connection(mtqq_fun::create_driven([](double) {}));
        list->init_with_rec_id(kOlderOwn);
        list->view()->setFrame(window->bounds());
        window->addSubview(list->view());
        window->layoutIfNeeded();
        fnd::RunLoop::main().drainTasks();
    }
};

// Each iteration sends the refresh notice and then runs the layout pass it triggers; the row check
// comes after the loop, so a short list still reports its time but is flagged.
void BM_OlderList_Refresh200(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    fillOlderStore();
    OlderListScene scene;
    for (auto _ : state) {
        scene.list->rec_message();
        scene.window->layoutIfNeeded();
    }
    if (scene.list->talk_info_array().size() != 200) state.SkipWithError("rows missing");
    fnd::RunLoop::main().drainTasks();
    bench_common::printFrameTime("older conversation list (200)",
                                 bench_common::measureStillFrames(*scene.window));
}
BENCHMARK(BM_OlderList_Refresh200)->Unit(benchmark::kMillisecond);

// DoNotOptimize keeps both results, so the reads are not dropped as unused.
void BM_OlderList_Anchor_StoreReads200(benchmark::State& state) {
    fillOlderStore();
    for (auto _ : state) {
        auto rows = chet_info_db::chet_last_message_table_with_send_id(kOlderOwn);
        auto counts = chet_info_db::return_chat_list_with_rec_id(kOlderOwn);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_OlderList_Anchor_StoreReads200)->Unit(benchmark::kMillisecond);

// The frame is set before the screen is initialised; the seven calls to show_more_info load older
// pages, and the Reload100 bench checks afterwards that 100 bubbles are shown.
struct OlderScreenScene {
    std::shared_ptr<ui::Window> window = fnd::make<ui::Window>();
    std::shared_ptr<message_view_controller> screen = fnd::make<message_view_controller>();
    OlderScreenScene() {
        window->makeKeyAndVisible();
        screen->view()->setFrame(window->bounds());
        screen->init_with_rec_id_with_send_id_with_name(kOlderPartner, kOlderOwn, "小美");
        window->addSubview(screen->view());
        for (int i = 0; i < 7; ++i)
            screen->show_more_info();
        window->layoutIfNeeded();
        fnd::RunLoop::main().drainTasks();
    }
};

// Hands out the stored records by index without a bounds check: the table must ask only for rows
// below rows.size().
class AnchorRows : public QuillanDataSource {
  public:
    int rowsForBubbleTable(Quillan&) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan&, int row) override {
        return rows[static_cast<std::size_t>(row)];
    }
    std::vector<std::shared_ptr<NSBubbleData>> rows;
};

void BM_OlderScreen_Reload100(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    fillOlderStore();
    // The untimed first reload keeps the first measuring of each row out of the timed loop.
    OlderScreenScene scene;
    scene.screen->reload_data();
    for (auto _ : state) {
        scene.screen->reload_data();
        scene.screen->chatTableView()->layoutIfNeeded();
    }
    state.counters["rows"] = double(scene.screen->shownBubbles().size());
    // Fewer than 100 shown rows means the store or the paging did not deliver the whole
    // conversation.
    if (scene.screen->shownBubbles().size() != 100) state.SkipWithError("rows missing");
    bench_common::printFrameTime("older chat screen (100 rows)",
                                 bench_common::measureStillFrames(*scene.window));
}
BENCHMARK(BM_OlderScreen_Reload100)->Unit(benchmark::kMillisecond);

// Uses the screen's own shown records, frame and ids, so the gap to BM_OlderScreen_Reload100 is
// the screen's own work; the scene stays alive for the whole function.
void BM_OlderScreen_Anchor_BareTable100(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    fillOlderStore();
    OlderScreenScene scene;
    auto rows = std::make_shared<AnchorRows>();
    rows->rows = scene.screen->shownBubbles();
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto table = Quillan::create(scene.screen->chatTableView()->frame(), kOlderOwn, kOlderPartner);
    table->bubbleDataSource = rows;
    window->addSubview(table);
    table->reloadData();
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
    }
}
BENCHMARK(BM_OlderScreen_Anchor_BareTable100)->Unit(benchmark::kMillisecond);

}  // namespace
