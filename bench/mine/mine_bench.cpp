// One refresh of the Mine page as its notifications bring it: refresh_tbl_info (reading the
// own-user info archive and the chat partners' cache, rebuilding the rows), the table's reload
// and layout, and the window rendered at 320 × 568 @2x with Pango text. The archive holds 200
// users' dictionaries and the partners' cache 2,000 entries, as on a phone used for a long
// time. The mean of 200 refreshes after 20 to warm up; target: at most 4 ms. There is no tool
// doing this work, so the figure is absolute; the render of the same window without a refresh
// is printed beside it to show what the refresh itself adds. Exits with 1 when the target is
// missed.
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "common/frame_time.h"
#include "fnd/dispatch.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/mine/my_information.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kUsers = 200;
constexpr int kPartners = 2000;
constexpr int kWarm = 20;
constexpr int kRefreshes = 200;
constexpr const char* kOwn = "1001";

Json myInfo(int n) {
    const std::string id = std::to_string(1000 + n);
    return {{"role", n % 2 ? "model" : "cameraman"},
            {"nickname", "林小夏" + std::to_string(n)},
            {"icon", "https://img.zorvan.example/head/" + id + ".png"},
            {"city_name", "杭州"},
            {"kitrel_num", 12},
            {"waipai_num", 3},
            {"code_num", 5},
            {"home_url", "https://web.zorvan.example/home/" + id},
            {"bill_url", "https://web.zorvan.example/bill/" + id},
            {"kitrel_url", "https://web.zorvan.example/date/" + id},
            {"event_url", "https://web.zorvan.example/event/" + id},
            {"code_url", "https://web.zorvan.example/code/" + id},
            {"pw_url", "https://web.zorvan.example/pw/" + id},
            {"share",
             {{"title", "我的模特卡"},
              {"url", "https://web.zorvan.example/card/" + id},
              {"qrcodeurl", "https://web.zorvan.example/qr/" + id}}}};
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main() {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    gfx::Image::setScreenScale(2);
    zorvan::testing::ServiceStub stub;
    zorvan::net_work_fun::net_fun_instance()->login_with_id(kOwn);

    Json archive = Json::object();
    for (int n = 1; n <= kUsers; ++n)
        archive[std::to_string(1000 + n)] = myInfo(n);
    fnd::plist::archive(archive, fnd::Sandbox::documentsPath(zorvan::net_work_fun::kMyInfoFile));
    Json partners = Json::object();
    for (int n = 0; n < kPartners; ++n)
        partners[std::to_string(20000 + n)] = {
            {"receivername", "约拍伙伴" + std::to_string(n)},
            {"city", "上海"},
            {"icon", "https://img.zorvan.example/p/" + std::to_string(n) + ".png"},
            {"role", "model"}};
    partners[kOwn] = {{"receivername", "林小夏"}, {"city", "杭州"}};
    fnd::plist::archive(partners,
                        fnd::Sandbox::documentsPath(std::string(kOwn) + "zorvan_info_plist"));

    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto page = fnd::make<zorvan::my_information>();
    page->init_with_qiv_id(kOwn);
    page->view()->setFrame(window->bounds());
    window->addSubview(page->view());
    window->layoutIfNeeded();
    fnd::dispatch::waitForBackgroundIdle(10);
    fnd::RunLoop::main().drainTasks();
    gfx::Context context({320, 568}, 2, true);

    auto refresh = [&] {
        page->refresh_tbl_info();
        page->tableView()->layoutIfNeeded();
        ui::renderInContext(*window, context);
    };
    for (int i = 0; i < kWarm; ++i)
        refresh();
    auto t0 = Clock::now();
    for (int i = 0; i < kRefreshes; ++i)
        refresh();
    const double perRefresh = seconds(t0) / kRefreshes;
    t0 = Clock::now();
    for (int i = 0; i < kRefreshes; ++i)
        ui::renderInContext(*window, context);
    const double renderOnly = seconds(t0) / kRefreshes;
    const int rows = page->tableView()->numberOfSections();
    fnd::dispatch::waitForBackgroundIdle(30);
    fnd::RunLoop::main().drainTasks();

    std::printf(
        "one Mine page refresh (%d sections, %d archived users, %d partners): %.2f ms "
        "(at most 4 ms); rendering alone %.2f ms\n",
        rows, kUsers, kPartners, perRefresh * 1000, renderOnly * 1000);
    bench_common::printFrameTime("Mine page, refreshing", bench_common::measureFrames(refresh));
    page.reset();
    window.reset();
    fnd::RunLoop::main().reset();
    return rows > 0 && perRefresh <= 0.004 ? 0 : 1;
}
