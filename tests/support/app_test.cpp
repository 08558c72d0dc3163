/*
 * Gives each test a fresh temporary home and a reset run loop, notification center and user
 * defaults, and removes them afterwards. TempDir makes a scratch folder the same way for tests
 * that need one.
 */
#include "support/app_test.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"

namespace zorvan::testing {

namespace {
std::string makeTempDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp fills in the six X's in place, which is why the pattern is a mutable string. A
    // failure throws, so no test runs without its folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}
}  // namespace

TempDir::TempDir() : path_(makeTempDir("zorvan-test-")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void AppTest::SetUp() {
    home_ = makeTempDir("zorvan-home-");
    fnd::RunLoop::main().bindToCurrentThread();
    fnd::RunLoop::main().reset();
    fnd::NotificationCenter::defaultCenter().reset();
    fnd::Sandbox::setHome(home_);
    fnd::UserDefaults::resetStandard();
}

void AppTest::TearDown() {
    // Let background work of this test end before its home goes away.
    fnd::dispatch::waitForBackgroundIdle(10);
    fnd::RunLoop::main().reset();
    fnd::NotificationCenter::defaultCenter().reset();
    if (clock_) {
        // Installing null restores the system clock before the virtual one is released.
        fnd::Clock::install(nullptr);
        clock_.reset();
    }
    fnd::UserDefaults::resetStandard();
    std::error_code ignored;
    // Errors are ignored, so a folder that is already gone does not throw during teardown.
    std::filesystem::remove_all(home_, ignored);
}

fnd::VirtualClock& AppTest::useVirtualClock(double start) {
    clock_ = fnd::VirtualClock::installNew(start);
    return *clock_;
}

}  // namespace zorvan::testing
