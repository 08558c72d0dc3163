#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/object.h"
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

TEST_F(RunLoopTest, TimerBoundToAWeakTargetStopsOnceTheTargetHasGone) {
    struct Ticker : fnd::Object {
        std::vector<int> ticks;
        void tick(int step) { ticks.push_back(step); }
    };
    auto& clock = useVirtualClock();
    auto ticker = fnd::make<Ticker>();
    auto timer = fnd::Timer::scheduled(1.0, true, std::weak_ptr<Ticker>(ticker), &Ticker::tick, 5);
    clock.advance(2.5);
    EXPECT_EQ(ticker->ticks, (std::vector<int>{5, 5}));
    std::weak_ptr<Ticker> gone = ticker;
    ticker.reset();
    EXPECT_TRUE(gone.expired());  // the timer does not keep its target
    EXPECT_TRUE(timer->isValid());
    clock.advance(1.0);
    EXPECT_FALSE(timer->isValid());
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

// Posts from several threads at once, each waiting for its last to run, so the loop keeps
// going to sleep while others post: every post must wake it (one lost would hold the wait to
// its bound).
TEST_F(RunLoopTest, PostsFromManyThreadsEachWakeTheSleepingLoop) {
    constexpr int kThreads = 4, kRounds = 300;
    std::vector<std::atomic<int>> ran(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 1; round <= kRounds; ++round) {
                fnd::RunLoop::main().post([&, t] { ++ran[t]; });
                while (ran[t].load() < round)
                    std::this_thread::yield();
            }
            ++finished;
            fnd::RunLoop::main().wake();
        });
    }
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return finished.load() == kThreads; }, 20));
    while (finished.load() < kThreads)  // the threads end even when the loop failed them
        fnd::RunLoop::main().drainTasks();
    for (auto& thread : threads)
        thread.join();
    for (const auto& count : ran)
        EXPECT_EQ(count.load(), kRounds);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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

// A pipe whose read end is watched as an event source; closed on exit.
struct WatchedPipe {
    int fds[2] = {-1, -1};
    WatchedPipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~WatchedPipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void put(char c) const { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
};

TEST_F(RunLoopTest, SourceCallbackRunsOnTheLoopWhenItsDescriptorIsReadable) {
    auto& loop = fnd::RunLoop::main();
    WatchedPipe pipe;
    std::string got;
    bool onLoop = true;
    auto id = loop.addSource(pipe.fds[0], [&] {
        char c;
        if (::read(pipe.fds[0], &c, 1) == 1) got += c;
        onLoop = onLoop && loop.isCurrent();
    });
    std::thread([&] { pipe.put('a'); }).join();
    EXPECT_TRUE(loop.runUntil([&] { return got == "a"; }, 5.0));
    pipe.put('b');
    EXPECT_TRUE(loop.runUntil([&] { return got == "ab"; }, 5.0));
    EXPECT_TRUE(onLoop);

    // Once removed, the descriptor is no longer watched: the byte stays in the pipe.
    loop.removeSource(id);
    pipe.put('c');
    EXPECT_FALSE(loop.runUntil([&] { return got.size() > 2; }, 0.05));
    EXPECT_EQ(got, "ab");
}

TEST_F(RunLoopTest, SourceRemovedByAnEarlierCallbackOfTheSameWakeDoesNotRun) {
    auto& loop = fnd::RunLoop::main();
    WatchedPipe first, second;
    int calls = 0;
    fnd::RunLoop::SourceId secondId = 0;
    auto firstId = loop.addSource(first.fds[0], [&] {
        ++calls;
        loop.removeSource(secondId);
        char c;
        if (::read(first.fds[0], &c, 1) < 0) ++calls;
    });
    secondId = loop.addSource(second.fds[0], [&] { calls += 100; });
    first.put('x');
    second.put('y');
    EXPECT_TRUE(loop.runUntil([&] { return calls > 0; }, 5.0));
    EXPECT_FALSE(loop.runUntil([&] { return calls > 1; }, 0.05));
    EXPECT_EQ(calls, 1);
    loop.removeSource(firstId);
}

TEST_F(RunLoopTest, BeforeWaitObserverRunsWhenTheLoopGoesIdleAndItsPostsKeepItAwake) {
    auto& loop = fnd::RunLoop::main();
    int sleeps = 0;
    bool posted = false, ranPosted = false;
    auto id = loop.addBeforeWaitObserver([&] {
        ++sleeps;
        if (!posted) {
            posted = true;
            loop.post([&] { ranPosted = true; });
        }
    });
    // The task the observer posts runs without waiting for anything else to wake the loop.
    EXPECT_TRUE(loop.runUntil([&] { return ranPosted; }, 5.0));

    // Idle: the loop sleeps until the timer instead of waking on a period.
    sleeps = 0;
    fnd::dispatch::after(0.1, [&] { loop.stop(); });
    loop.run();
    EXPECT_GE(sleeps, 1);
    EXPECT_LE(sleeps, 3);
    loop.removeBeforeWaitObserver(id);
}

}  // namespace
