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

#include "chat/Quillan.h"
#include "chat/chet_info_db.h"
#include "chat/message_view_ctl_new.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "service/local_picture.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace {

constexpr int kRows = 100;
constexpr float kStep = 7;
double gPlainFps = 0;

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

// Scrolls and renders every iteration; answers the frames per second of the run.
double scrollFrames(benchmark::State& state, ui::Window& window, ui::TableView& table) {
    gfx::Context context({320, 568}, 2, true);
    table.layoutIfNeeded();
    // One pass through the whole content first: what is measured is steady scrolling, not the
    // first showing of each row (both tables are treated alike).
    do {
        scrollOneFrame(table);
        ui::renderInContext(window, context);
    } while (table.contentOffset().y > 0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scrollOneFrame(table);
        ui::renderInContext(window, context);
        benchmark::ClobberMemory();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0;
    state.counters["fps"] = fps;
    return fps;
}

void BM_ChatScroll_PlainTable(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto rows = std::make_shared<OneLineRows>();
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 568});
    table->setDataSource(rows);
    window->addSubview(table);
    gPlainFps = scrollFrames(state, *window, *table);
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
                zorvan::chet_info_db::insert_voice_file_name_time(zorvan::local_picture::name(url),
                                                                  i % 10 + 1);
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

void BM_ChatScroll_ChatScreen(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    storeConversation();
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto screen = std::make_shared<zorvan::message_view_ctl_new>();
    screen->init_with_rec_id_with_send_id_with_name("2", "1", "小美");
    screen->view()->setFrame(window->bounds());
    window->addSubview(screen->view());
    // Older pages until the whole conversation is on the screen.
    while (screen->model()->get_bubble_count() < kRows) {
        const int before = screen->model()->get_bubble_count();
        screen->show_more_info();
        fnd::RunLoop::main().drainTasks();
        if (screen->model()->get_bubble_count() == before) break;
    }
    auto table = screen->bubbleTable();
    table->reloadData();
    table->setContentOffset({0, 0});
    const double fps = scrollFrames(state, *window, *table);
    state.counters["rows"] = screen->model()->get_bubble_count();
    if (gPlainFps > 0) state.counters["share"] = fps / gPlainFps;
}

BENCHMARK(BM_ChatScroll_PlainTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatScroll_ChatScreen)->Unit(benchmark::kMillisecond);

}  // namespace
