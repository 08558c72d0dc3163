/*
 * Checks fnd::dispatch: serial queues made by label, the concurrent global queue and the main
 * queue, which RunLoop::main() serves. The test runs on the main thread, so main-queue work runs
 * only while the test pumps the loop with runUntil. Background code calls wake so the loop
 * rechecks its condition at once. waitForBackgroundIdle is the barrier for background work, and
 * after() timing follows the fixture's virtual clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "support/app_test.h"

namespace {

using DispatchTest = zorvan::testing::AppTest;
namespace dispatch = fnd::dispatch;

TEST_F(DispatchTest, SyncToTheQueueYouAreOnRunsInline) {
    auto queue = dispatch::serial("login");
    std::atomic<int> steps{0};
    // A sync onto the queue already running runs the block inline, so both increments finish
    // before the outer sync returns.
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        queue->sync([&] { ++steps; });  // would deadlock if not inline
        ++steps;
    });
    EXPECT_EQ(steps, 2);
    dispatch::main()->sync([&] { ++steps; });  // on the main thread already
    EXPECT_EQ(steps, 3);
}

TEST_F(DispatchTest, SerialQueueRunsInOrderOneAtATime) {
    auto queue = dispatch::serial("disp_queue");
    std::vector<int> order;
    std::atomic<int> running{0}, maxRunning{0};
    for (int i = 0; i < 200; ++i) {
        // running counts blocks in flight, so maxRunning above 1 would mean overlap. order is
        // appended without a lock because only the serial queue touches it until the final sync.
        queue->async([&, i] {
            int now = ++running;
            maxRunning = std::max(maxRunning.load(), now);
            order.push_back(i);
            --running;
        });
    }
    // An empty sync returns only after all earlier async blocks, because the queue runs blocks in
    // order.
    queue->sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(maxRunning, 1);
}

TEST_F(DispatchTest, EachSerialCallIsANewQueue) {
    // The same label gives two distinct queues; label() reports the name given.
    auto a = dispatch::serial("get_card_queue");
    auto b = dispatch::serial("get_card_queue");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->label(), "get_card_queue");
}

TEST_F(DispatchTest, BackgroundWorkHandsResultToMainQueue) {
    std::atomic<bool> onMain{false};
    std::thread::id workerThread;
    // The worker checks it is on the global queue and not the main one, then posts back with
    // async_main. That block only runs inside runUntil, which gives up after 5 seconds.
    dispatch::global()->async([&] {
        workerThread = std::this_thread::get_id();
        EXPECT_TRUE(dispatch::global()->isCurrent());
        EXPECT_FALSE(dispatch::main()->isCurrent());
        dispatch::async_main([&] { onMain = dispatch::main()->isCurrent(); });
    });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return onMain.load(); }, 5));
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

TEST_F(DispatchTest, BackgroundSyncToMainWaitsForTheLoop) {
    std::atomic<bool> finished{false};
    int value = 0;
    std::thread worker([&] {
        // A sync onto the main queue from another thread blocks the worker until runUntil runs the
        // block; wake makes the loop recheck finished.
        dispatch::main()->sync([&] { value = 42; });
        finished = true;
        fnd::RunLoop::main().wake();
    });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return finished.load(); }, 5));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST_F(DispatchTest, AfterOnAQueueRunsThereAtClockTime) {
    // after(3.0) follows the virtual clock: at 2.9 seconds nothing has run even once the
    // background is idle, and at 3.1 the block runs on its own queue.
    auto& clock = useVirtualClock();
    auto queue = dispatch::serial("wxpay_result");
    std::atomic<bool> ran{false}, onQueue{false};
    queue->after(3.0, [&] {
        onQueue = queue->isCurrent();
        ran = true;
    });
    clock.advance(2.9);
    dispatch::waitForBackgroundIdle();
    EXPECT_FALSE(ran);
    clock.advance(0.2);
    ASSERT_TRUE(dispatch::waitForBackgroundIdle());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onQueue);
}

TEST_F(DispatchTest, GlobalQueueRunsBlockingWorkConcurrently) {
    // Blocking requests on the global queue must not starve each other.
    std::atomic<int> arrived{0};
    std::atomic<bool> release{false};
    // Eight tasks spin until released. If the global queue ran fewer than eight at once, arrived
    // would stay below 8 and runUntil would time out after 5 seconds.
    for (int i = 0; i < 8; ++i)
        dispatch::async_global([&] {
            ++arrived;
            fnd::RunLoop::main().wake();  // the test waits for every task to have started
            while (!release)
                std::this_thread::yield();
        });
    bool allStarted = fnd::RunLoop::main().runUntil([&] { return arrived == 8; }, 5);
    // release is set before the check, so the spinning tasks end and waitForBackgroundIdle can
    // return even if the wait failed.
    release = true;
    EXPECT_TRUE(allStarted);
    EXPECT_TRUE(dispatch::waitForBackgroundIdle());
}

// A task's captures are let go before the background counts as idle: a screen object a worker
// captured is then released by whoever waited (on the main thread), not by the worker later.
TEST_F(DispatchTest, IdleBackgroundHoldsNothingItsTasksCaptured) {
    struct SlowToRelease {
        std::atomic<bool>& released;
        ~SlowToRelease() {
            // Widens the window in which a worker still holds the capture.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            released = true;
        }
    };
    // Runs once on the global queue and once on a new serial queue. The capture is moved into the
    // block, so the worker holds the only reference, and released must already be true when
    // waitForBackgroundIdle returns.
    for (bool onSerial : {false, true}) {
        SCOPED_TRACE(onSerial ? "serial queue" : "global queue");
        std::atomic<bool> released{false};
        auto capture = std::make_shared<SlowToRelease>(released);
        auto serial = dispatch::serial("capture");
        auto& queue = onSerial ? *serial : *dispatch::global();
        queue.async([capture = std::move(capture)] {});
        ASSERT_TRUE(dispatch::waitForBackgroundIdle());
        EXPECT_TRUE(released);
    }
}

}  // namespace
