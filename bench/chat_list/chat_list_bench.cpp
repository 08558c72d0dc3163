// A refresh of the conversation list with 200 conversations, at 320 × 568 and scale 2 with
// Pango text: the change notice is counted and coalesced, the model re-reads the last messages,
// the unread counters, the peer cache and the awaiting orders, the table reloads and lays out
// its visible rows (head pictures from their files, half of them on disk). There is no bare
// tool doing this whole refresh, so the figure stands against a budget: under 20 ms, printed
// with its verdict. The burst case posts three notices at once and checks they cost one
// refresh. Then the absolute frame time of the list drawn at 320 × 568 @2x on one core.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <memory>
#include <string>

#include "common/frame_time.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "kit/general_fun.h"
#include "net/reachability.h"
#include "sections/chat/message_group_model.h"
#include "sections/chat/message_list_view_ctl.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

using namespace zorvan;
constexpr int kConversations = 200;
const std::string kOwnId = "1001";

void fillStore() {
    chet_info_db::create_chet_db();
    gfx::Context c({60, 60}, 2, false);
    c.setFillColor(gfx::Color::rgb255(200, 120, 150));
    c.fillEllipse({0, 0, 60, 60});
    auto head = c.makeImage();
    const double now = fnd::Clock::nowSeconds();
    for (int i = 0; i < kConversations; ++i) {
        const std::string partner = std::to_string(20000 + i);
        const bool voice = i % 7 == 0, picture = i % 5 == 0;
        chet_info_db::replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
            partner, kOwnId, picture ? "http://m/p.jpg" : "",
            voice || picture ? "" : "明天下午两点见/憨笑 " + std::to_string(i),
            voice ? "http://m/v.ogg" : "", fnd::date::format(now - 97.0 * i));
        for (int n = 0; n < i % 4; ++n)
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner, kOwnId,
                                                                                  1);
        general_fun::syn_info_with_droskid_with_send_id_with_dic(
            partner, kOwnId, {{"receivername", "模特" + std::to_string(i)}});
        if (i % 2 == 0) head->writePNG(fnd::Sandbox::documentsPath(partner));
    }
}

struct ListScene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<message_list_view_ctl> screen;
    ListScene() {
        window = fnd::make<ui::Window>();
        window->makeKeyAndVisible();
        screen = message_list_view_ctl::create(kOwnId);
        screen->view()->setFrame(window->bounds());
        window->addSubview(screen->view());
        window->layoutIfNeeded();
        fnd::RunLoop::main().drainTasks();
    }
};

double refreshMs = 0;

void BM_Refresh_200Conversations(benchmark::State& state) {
    ListScene scene;
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        center.post(message_group_model::kDeleteAll);
        fnd::RunLoop::main().drainTasks();
        scene.window->layoutIfNeeded();
    }
    refreshMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        double(state.iterations());
    if (scene.screen->_group_model()->get_talk_num() != kConversations)
        state.SkipWithError("rows missing");
}

void BM_Burst3_200Conversations(benchmark::State& state) {
    ListScene scene;
    auto& center = fnd::NotificationCenter::defaultCenter();
    const int before = scene.screen->_group_model()->reloads();
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            center.post(message_group_model::kIconDownloaded);
        fnd::RunLoop::main().drainTasks();
        scene.window->layoutIfNeeded();
    }
    state.counters["reloads per burst"] =
        double(scene.screen->_group_model()->reloads() - before) / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    gfx::Image::setScreenScale(2);
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    zorvan::testing::ServiceStub stub;
    net_work_fun::net_fun_instance()->login_with_id(kOwnId);
    fillStore();

    benchmark::RegisterBenchmark("BM_Refresh_200Conversations", BM_Refresh_200Conversations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Burst3_200Conversations", BM_Burst3_200Conversations)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (refreshMs > 0)
        std::printf(
            "a conversation list refresh with %d conversations: %.2f ms (budget 20 ms) %s\n",
            kConversations, refreshMs, refreshMs <= 20 ? "within" : "OVER");
    {
        ListScene scene;
        bench_common::printFrameTime("conversation list (200)",
                                     bench_common::measureStillFrames(*scene.window));
    }
    benchmark::Shutdown();
    chet_info_db::close_connections();
    fnd::RunLoop::main().reset();
    return 0;
}
