/*
 * Checks, in forked children, that the handlers installed by creating the crash controller write a
 * raw crash file for fatal signals, for stack overflows on threads the program starts and for
 * uncaught exceptions, and then let the process end as it would have anyway. Each case removes the
 * raw file, crashes a child through crashInChild, parses the file with crash_record::fromRaw, and
 * checks the signal or exception fields, the call stack depth and the device fields. The last test
 * checks which signal handlers, terminate handler and alternate stack are in place, and that
 * releasing the controller restores them.
 */
#include "app/CrashCapture.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CrashRecord.h"
#include "fnd/str.h"
#include "fnd/thread.h"
#include "src/app/crash_test_fixture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under an address or thread sanitizer the sanitizer keeps SIGSEGV, so the SIGSEGV cases are
// skipped or expected to be left alone.
#define CRASH_TEST_SANITIZER 1
#endif

namespace zorvan::testing {
namespace {

[[noreturn]] void throwRuntimeError() {
    // The report is expected to show this message with the newline turned into a space, as "boom
    // second line".
    throw std::runtime_error("boom\nsecond line");
}
[[noreturn]] void throwInt() {
    // Not a class type, so the report can name only the type: the expected text is just "int".
    throw 42;
}
// An exception leaving a noexcept function ends in std::terminate with the exception current,
// as an uncaught one does, without a test framework's handler in the way.
void escapeNoexcept(void (*thrower)()) noexcept {
    // The noexcept on this function makes the throw reach std::terminate, so the installed
    // terminate handler sees it with the exception still current.
    thrower();
}

// Recurses until the stack runs out; the frame's pad keeps the calls from being folded away.
std::atomic<bool> stopRecursion{false};
__attribute__((noinline)) int recurse(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (stopRecursion.load()) return pad[0];
    // The addition after the call means it is not a tail call, so each level keeps its own
    // 512-byte frame until the stack runs out.
    return recurse(depth + 1) + pad[0];
}

void writeThroughNull() {
    // Both volatiles stop the write through null from being dropped, so the child really faults
    // and is expected to end by SIGSEGV.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// When the file is missing, this records a failure and parses an empty text, so the checks that
// follow fail instead of crashing the test.
nlohmann::json rawRecord() {
    auto text = fnd::file::read(CrashController::rawPath());
    EXPECT_TRUE(text.has_value()) << "no raw file";
    return crash_record::fromRaw(text.value_or(""));
}

using CrashCaptureTest = CrashTest;

// The child must end by the very signal it crashed with, so the handlers have to let the original
// signal end the process once the file is written.
TEST_F(CrashCaptureTest, CrashSignalsLeaveARawFileAndEndTheProcessByTheSignal) {
    struct Case {
        std::string name;
        int signal;
        std::function<void()> crash;
    };
    const std::vector<Case> cases = {
        {"SIGSEGV", SIGSEGV, writeThroughNull},      {"SIGABRT", SIGABRT, [] { std::abort(); }},
        {"SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }}, {"SIGILL", SIGILL, [] { ::raise(SIGILL); }},
        {"SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
    };
    // Creating the controller installs the handlers before any child is forked, so each child
    // starts with them in place.
    CrashController::sharedInstance();
    for (const auto& c : cases) {
#ifdef CRASH_TEST_SANITIZER
        if (c.signal == SIGSEGV) continue;  // the sanitizer reports it
#endif
        fnd::file::removeAll(CrashController::rawPath());
        int status = crashInChild(c.crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;

        auto record = rawRecord();
        EXPECT_EQ(record.value("Signal", 0), c.signal) << c.name;
        EXPECT_EQ(record.value("Signal Name", ""), c.name);
        EXPECT_FALSE(record.contains("Exception")) << c.name;
        EXPECT_GE(record["Callstack"].size(), 4u) << c.name;
        EXPECT_TRUE(fnd::str::hasPrefix(record.value("Title", ""), "Crash: ")) << c.name;
        // What was prepared when the controller was created.
        EXPECT_EQ(record.value("version", ""), "3.2.0") << c.name;
        EXPECT_EQ(record.value("System", ""), "7.1") << c.name;
        EXPECT_EQ(record.value("Equipment", ""), "Phone") << c.name;
        EXPECT_EQ(record.value("Platform String", ""), CLReporting::deviceHardwareModel());
        // Memory must be grouped by thousands with no leading zero: "2,048" matches, while "2048"
        // and "02,048" do not.
        EXPECT_TRUE(std::regex_match(record.value("totalMemory", ""),
                                     std::regex("[1-9][0-9]{0,2}(,[0-9]{3})*")))
            << record.value("totalMemory", "");
        EXPECT_TRUE(record["freedisk"].is_number_integer()) << c.name;
        // The report is first written to a temporary path, and none of that file may remain after
        // the crash.
        EXPECT_FALSE(fnd::file::exists(CrashCapture::temporaryPath(CrashController::rawPath())));
    }
}

TEST_F(CrashCaptureTest, AStackOverflowOnAnyThreadWeStartLeavesARawFile) {
#ifdef CRASH_TEST_SANITIZER
    GTEST_SKIP() << "the sanitizer keeps SIGSEGV";
#endif
    // The overflowing thread's own stack has no room left for the handler: only an alternate
    // stack of that thread lets the report be written. (The global queue's pool is not tried:
    // after fork the child believes the parent's idle pool threads are still there.)
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> start;
    };
    const std::vector<Case> cases = {
        {"serial queue", [](auto work) { fnd::dispatch::serial("overflow")->async(work); }},
        {"started thread", [](auto work) { fnd::startThread(work).detach(); }},
    };
    CrashController::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::file::removeAll(CrashController::rawPath());
        // The child hands the overflow to another thread and then waits in pause until the signal
        // from that thread ends the process.
        int status = crashInChild([&] {
            c.start([] { recurse(0); });
            for (;;)
                ::pause();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        auto record = rawRecord();
        EXPECT_EQ(record.value("Signal Name", ""), "SIGSEGV");
        EXPECT_GE(record["Callstack"].size(), 4u);
    }
}

TEST_F(CrashCaptureTest, AnUncaughtExceptionLeavesItsTypeAndTextThenAborts) {
    struct Case {
        void (*thrower)();
        std::string exception;
    };
    const std::vector<Case> cases = {
        {throwRuntimeError, "std::runtime_error: boom second line"},
        {throwInt, "int"},
    };
    CrashController::sharedInstance();
    for (const auto& c : cases) {
        fnd::file::removeAll(CrashController::rawPath());
        // The child throws through escapeNoexcept, so it ends by SIGABRT from std::terminate and
        // not by the exception itself.
        int status = crashInChild([&] { escapeNoexcept(c.thrower); });
        ASSERT_TRUE(WIFSIGNALED(status)) << c.exception << " status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGABRT) << c.exception;

        // The abort that follows finds the report written and leaves it alone.
        auto record = rawRecord();
        // Only the exception fields are expected here, with no Signal key, even though an abort
        // follows the exception.
        EXPECT_EQ(record.value("Exception", ""), c.exception);
        EXPECT_FALSE(record.contains("Signal")) << c.exception;
        EXPECT_TRUE(fnd::str::hasPrefix(record.value("Title", ""), "Exception: "));
        EXPECT_GE(record["Callstack"].size(), 4u) << c.exception;
    }
}

// SIGPIPE is set to ignore before the controller exists, and the controller must leave it that
// way.
TEST_F(CrashCaptureTest, HandlersAreTakenWithoutSigpipeAndGivenBack) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pipeBefore = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &pipeBefore), 0);
    std::terminate_handler terminateBefore = std::get_terminate();

    CrashController::sharedInstance();
    const std::vector<int> taken = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
    for (int sig : taken) {
#ifdef CRASH_TEST_SANITIZER
        if (sig == SIGSEGV) {
            EXPECT_FALSE(CrashCapture::handles(sig)) << "the sanitizer keeps SIGSEGV";
            continue;
        }
#endif
        EXPECT_TRUE(CrashCapture::handles(sig)) << CrashCapture::signalName(sig);
    }
    struct sigaction pipeNow = {};
    ::sigaction(SIGPIPE, nullptr, &pipeNow);
    EXPECT_EQ(pipeNow.sa_handler, SIG_IGN) << "a broken connection is not a crash";
    // The terminate handler is replaced while the controller lives and must be the earlier one
    // again after release.
    EXPECT_NE(std::get_terminate(), terminateBefore);
    stack_t alternate = {};
    ASSERT_EQ(::sigaltstack(nullptr, &alternate), 0);
    // The alternate signal stack must be enabled on this thread, or a handler could not run on a
    // thread whose stack is already used up.
    EXPECT_FALSE(alternate.ss_flags & SS_DISABLE) << "no alternate signal stack";

    // Releasing the controller must hand back every signal it took, including SIGSEGV, which a
    // sanitizer build never took in the first place.
    CrashController::release_instance();
    for (int sig : taken)
        EXPECT_FALSE(CrashCapture::handles(sig)) << CrashCapture::signalName(sig);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
    ::sigaction(SIGPIPE, &pipeBefore, nullptr);
}

}  // namespace
}  // namespace zorvan::testing
