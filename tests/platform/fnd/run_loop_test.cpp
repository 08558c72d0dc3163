#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/timer.h"
#include "support/app_test.h"

namespace {

using RunLoopTest = zorvan::testing::AppTest;

TEST_F(RunLoopTest, TimersAndDelayedWorkFireInClockOrder) {
    auto& clock = useVirtualClock();
    std::vector<std::string> fired;
    fnd::dispatch::after(2.0, [&] { fired.push_back("after 2"); });
    auto repeating =
        fnd::Timer::scheduled(0.75, true, [&](fnd::Timer&) { fired.push_back("tick"); });
    fnd::dispatch::after(0.5, [&] {
        fired.push_back("after 0.5");
        // Scheduled while firing: lands at 1.0, between the ticks at 0.75 and 1.5.
        fnd::dispatch::after(0.5, [&] { fired.push_back("nested 1.0"); });
    });
    auto once =
        fnd::Timer::scheduled(1.0, false, [&](fnd::Timer&) { fired.push_back("once 1.0"); });

    clock.advance(0.4);
    EXPECT_TRUE(fired.empty());
    clock.advance(1.7);  // to 2.1
    EXPECT_EQ(fired, (std::vector<std::string>{"after 0.5", "tick", "once 1.0", "nested 1.0",
                                               "tick", "after 2"}));
    EXPECT_FALSE(once->isValid());
    EXPECT_TRUE(repeating->isValid());
    repeating->invalidate();
    clock.advance(10);
    EXPECT_EQ(fired.size(), 6u);
}

TEST_F(RunLoopTest, TimerInvalidatedInsideItsCallbackStops) {
    auto& clock = useVirtualClock();
    int ticks = 0;
    fnd::Timer::scheduled(1.0, true, [&](fnd::Timer& t) {
        if (++ticks == 3) t.invalidate();
    });
    clock.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(fnd::RunLoop::main().pendingTimers(), 0u);
}

TEST_F(RunLoopTest, ReleaseLaterKeepsObjectUntilEventEnds) {
    std::weak_ptr<int> watch;
    bool aliveAtEndOfEvent = false;
    fnd::RunLoop::main().post([&] {
        auto object = std::make_shared<int>(7);
        watch = object;
        fnd::RunLoop::releaseLater(object);
        object.reset();
        aliveAtEndOfEvent = !watch.expired();
    });
    fnd::RunLoop::main().runOnce();
    EXPECT_TRUE(aliveAtEndOfEvent);
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, RunUntilIsWokenWhenBackgroundWorkFinishes) {
    struct Case {
        const char* name;
        std::shared_ptr<fnd::dispatch::Queue> queue;
    };
    const std::vector<Case> cases = {{"global", fnd::dispatch::global()},
                                     {"serial", fnd::dispatch::serial("wake")}};
    constexpr int kRounds = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            // The work is queued by the first check, so it finishes while the loop waits and
            // tells the loop nothing but that it has finished.
            std::atomic<bool> done{false};
            bool queued = false;
            ASSERT_TRUE(fnd::RunLoop::main().runUntil(
                [&] {
                    if (!queued) c.queue->async([&] { done = true; });
                    queued = true;
                    return done.load();
                },
                5));
        }
        // Checking in slices of a few hundredths of a second would take far longer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(fnd::dispatch::waitForBackgroundIdle());
}

TEST_F(RunLoopTest, RunUntilWithNoTimeLeftStillRunsQueuedWork) {
    // Tests end a wait with runUntil(never, 0) to deliver what background work posted last.
    int ran = 0;
    fnd::RunLoop::main().post([&] { ++ran; });
    EXPECT_FALSE(fnd::RunLoop::main().runUntil([] { return false; }, 0));
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, RunUntilWaitsForBackgroundWorkWithinItsBound) {
    std::atomic<bool> done{false};
    std::thread([&] { fnd::RunLoop::main().post([&] { done = true; }); }).join();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return done.load(); }, 2.0));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fnd::RunLoop::main().runUntil([] { return false; }, 0.2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(RunLoopTest, RunStopsFromAnotherThreadAndFiresRealTimeTimers) {
    int fired = 0;
    fnd::dispatch::after(0.02, [&] { ++fired; });
    fnd::dispatch::after(0.04, [&] { fnd::RunLoop::main().stop(); });
    fnd::RunLoop::main().run();
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, ExceptionInTaskDoesNotEscapeTheLoop) {
    bool later = false;
    fnd::RunLoop::main().post([] { throw std::runtime_error("boom"); });
    fnd::RunLoop::main().post([&] { later = true; });
    EXPECT_NO_THROW(fnd::RunLoop::main().runOnce());
    EXPECT_TRUE(later);
}

}  // namespace
