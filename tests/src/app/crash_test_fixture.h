#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CrashController.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/user_defaults.h"
#include "platform/ui/ui_test.h"
#include "service/net_work_fun.h"
#include "support/service_stub.h"
#include "ui/alert_view.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {

using ui::testing::topAlert;

// Crash capture and report against the loopback service: a fresh home and application on a
// virtual clock, fresh singletons, and the crash controller dropped (handlers given back) after
// each test.
class CrashTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        releaseSingletons();
        stub_ = std::make_unique<ServiceStub>();
    }
    void TearDown() override {
        fnd::dispatch::waitForBackgroundIdle(10);
        fnd::RunLoop::main().drainTasks();
        stub_.reset();
        releaseSingletons();
        UiTest::TearDown();
    }
    static void releaseSingletons() {
        CrashController::release_instance();
        CLReporting::release_instance();
        net_work_fun::release_instance();
    }

    // Runs `crash` in a child process, which inherits the handlers installed here, and returns
    // its wait status. The child writes no core file and no noise, and dies within 20 seconds
    // whatever happens.
    static int crashInChild(const std::function<void()>& crash) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            struct rlimit none = {0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            ::prctl(PR_SET_DUMPABLE, 0);
            int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 2);
            ::alarm(20);
            crash();
            ::_exit(97);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    static bool crashFlag() {
        return fnd::UserDefaults::standard().boolean(CrashController::kCrashFlagKey);
    }
    static void setCrashFlag(bool on) {
        fnd::UserDefaults::standard().set(CrashController::kCrashFlagKey, on);
        fnd::UserDefaults::standard().synchronize();
    }
    static bool recordExists() { return fnd::file::exists(CrashController::recordPath()); }
    // Leaves a raw file as a crash would have.
    static void leaveRaw(const std::string& text, bool cut = false) {
        std::string path = CrashController::rawPath();
        if (cut) path += ".tmp";
        ASSERT_TRUE(fnd::file::createDirectories(fnd::file::parent(path)));
        ASSERT_TRUE(fnd::file::writeAtomic(path, text));
    }
    // Presses an alert button, lets any send finish (before the clock moves, so the report's
    // time is the press's) and the alert fade.
    void pressAndSettle(int index) {
        ASSERT_TRUE(ui::testing::pressAlertButton(index));
        ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
        fnd::RunLoop::main().drainTasks();
        clock().advance(1);
    }

    std::unique_ptr<ServiceStub> stub_;
};

}  // namespace zorvan::testing
