// (2) Frames per second while scrolling the chat screen at 320 × 568 and scale 2 with Pango
// text: a conversation of 100 mixed messages (text with emoji, pictures, voice, cards, notices
// and time labels, both sides) loaded from the chat database into the screen, each frame
// moving the bubble table on by 7 points, laying it out and rendering the window. The anchor is
// a plain table of 100 one-line text cells scrolled the same way in the same run; the chat
// screen should keep at least half the anchor's rate ("share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/frame_time.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/message_view_ctl_new.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace {

constexpr int kRows = 100;
constexpr float kStep = 7;

class OneLineRows : public ui::TableViewDataSource {
  public:
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("line");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "line");
        cell->textLabel()->setText("第" + std::to_string(p.row + 1) + "行 明天下午两点见");
        return cell;
    }
};

void scrollOneFrame(ui::TableView& table) {
    float y = table.contentOffset().y + kStep;
    if (y > table.maximumContentOffset().y) y = 0;
    table.setContentOffset({0, y});
    table.layoutIfNeeded();
}

// A window with a table scrolled and rendered frame by frame, with the time it took.
struct ScrollScene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<void> owner;  // what keeps the table's data alive
    std::unique_ptr<gfx::Context> context;
    int rows = 0;
    long frames = 0;
    double seconds = 0;

    void frame() {
        scrollOneFrame(*table);
        ui::renderInContext(*window, *context);
    }
    // One pass through the whole content: what is measured is steady scrolling, not the first
    // showing of each row.
    void warmUp() {
        context = std::make_unique<gfx::Context>(gfx::Size{320, 568}, 2, true);
        table->layoutIfNeeded();
        do
            frame();
        while (table->contentOffset().y > 0);
    }
    void run(int count) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            frame();
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += count;
    }
    double fps() const { return seconds > 0 ? double(frames) / seconds : 0; }
};

ScrollScene plainScene() {
    ScrollScene scene;
    scene.window = fnd::make<ui::Window>();
    scene.window->makeKeyAndVisible();
    auto rows = std::make_shared<OneLineRows>();
    scene.table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 568});
    scene.table->setDataSource(rows);
    scene.owner = rows;
    scene.window->addSubview(scene.table);
    return scene;
}

void storeConversation() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string folder = zorvan::local_picture::chat_folder();
    fnd::file::createDirectories(folder);
    gfx::Context c({120, 90}, 1, true);
    c.setFillColor(gfx::Color::rgb255(90, 140, 200));
    c.fillRect({0, 0, 120, 90});
    auto picture = c.makeImage();
    const std::vector<std::string> texts = {
        "你好 /憨笑 明天下午的拍摄还可以吗?",
        "可以的 /强 我两点到",
        "好的, 地点在老城区的咖啡馆门口, 到了给我打电话 /咖啡",
        "Let's meet at the north gate at two, bring the white dress please.",
    };
    const double now = fnd::Clock::nowSeconds();
    for (int i = 0; i < kRows; ++i) {
        const bool mine = i % 2 == 1;
        zorvan::chet_message_row r;
        r.send_id = mine ? "1" : "2";
        r.rec_id = mine ? "2" : "1";
        r.is_me = mine ? "1" : "0";
        // A few minutes apart, so some rows carry time labels.
        r.send_time = fnd::date::format(now - (kRows - i) * 200);
        const std::string n = std::to_string(i % 10);
        switch (i % 10) {
            case 3: {
                const std::string url = "http://m.example/p" + n + ".jpg";
                picture->writePNG(fnd::file::join(folder, zorvan::local_picture::name("s" + url)));
                r.send_id = "2";
                r.rec_id = "1";
                r.is_me = "0";
                r.pic = url;
                r.big_url = url;
                break;
            }
            case 5: {
                const std::string url = "http://m.example/v" + n + ".spx";
                const std::string file = zorvan::local_picture::name(url);
                if (zorvan::chet_info_db::get_voice_play_time_with_voice_file_name(file) < 0)
                    zorvan::chet_info_db::insert_voice_file_name_time(file, i % 10 + 1);
                r.send_id = "2";
                r.rec_id = "1";
                r.is_me = "0";
                r.mp3 = url;
                break;
            }
            case 8:
                r.type = "card";
                r.url = "http://a.example/o";
                r.card_style = i % 20 == 8 ? "1" : "2";
                r.card_title = "订单详情";
                r.card_text1 = "拍摄订单已确认, 请按时到达";
                r.card_text2 = "¥800";
                break;
            case 9:
                r.type = "notify";
                r.content = "系统通知: 订单已生成 /OK";
                break;
            default:
                r.content = texts[std::size_t(i) % texts.size()];
        }
        zorvan::chet_info_db::insert_chet_db_all_info(r);
    }
}

ScrollScene chatScene() {
    storeConversation();
    ScrollScene scene;
    scene.window = fnd::make<ui::Window>();
    scene.window->makeKeyAndVisible();
    auto screen = std::make_shared<zorvan::message_view_ctl_new>();
    screen->init_with_rec_id_with_send_id_with_name("2", "1", "小美");
    screen->view()->setFrame(scene.window->bounds());
    scene.window->addSubview(screen->view());
    // Older pages until the whole conversation is on the screen.
    while (screen->model()->get_bubble_count() < kRows) {
        const int before = screen->model()->get_bubble_count();
        screen->show_more_info();
        fnd::RunLoop::main().drainTasks();
        if (screen->model()->get_bubble_count() == before) break;
    }
    scene.table = screen->bubbleTable();
    scene.table->reloadData();
    scene.table->setContentOffset({0, 0});
    scene.owner = screen;
    scene.rows = screen->model()->get_bubble_count();
    return scene;
}

// Both tables take turns, a few frames each, so a machine that speeds up or slows down during
// the run does not favour either.
void BM_ChatScroll(benchmark::State& state) {
    constexpr int kFramesPerTurn = 16;
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    ScrollScene plain = plainScene();
    ScrollScene chat = chatScene();
    plain.warmUp();
    chat.warmUp();
    for (auto _ : state) {
        plain.run(kFramesPerTurn);
        chat.run(kFramesPerTurn);
    }
    state.counters["plain_fps"] = plain.fps();
    state.counters["chat_fps"] = chat.fps();
    state.counters["share"] = plain.fps() > 0 ? chat.fps() / plain.fps() : 0;
    state.counters["rows"] = chat.rows;
    bench_common::printFrameTime("chat screen, scrolling",
                                 bench_common::measureFrames([&] { chat.frame(); }, 120));
}

BENCHMARK(BM_ChatScroll)->Unit(benchmark::kMillisecond);

}  // namespace
