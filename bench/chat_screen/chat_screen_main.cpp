// The chat screen benchmarks run in a temporary application home on the 320 × 568 screen,
// with a chat database and the network reported as mobile.
#include <benchmark/benchmark.h>

#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "net/reachability.h"
#include "service/chat/chet_info_db.h"
#include "support/app_test.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    zorvan::chet_info_db::create_chet_db();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zorvan::chet_info_db::close_connections();
    return 0;
}
