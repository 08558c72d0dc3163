#include "fnd/run_loop.h"

#include <algorithm>
#include <vector>

#include "fnd/clock.h"
#include "fnd/log.h"

namespace fnd {

namespace {
// Objects released at the end of the current event.
thread_local std::vector<std::shared_ptr<void>>* pendingReleases = nullptr;
}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop* loop = [] {
        auto* l = new RunLoop();  // never destroyed: background threads may post during exit
        l->thread_ = std::this_thread::get_id();
        return l;
    }();
    return *loop;
}

void RunLoop::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    thread_ = std::this_thread::get_id();
}

bool RunLoop::isCurrent() const {
    std::lock_guard lock(mutex_);
    return thread_ == std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++wakeCount_;
    }
    wake_.notify_all();
}

RunLoop::TimerId RunLoop::schedule(double fireTime, Task task) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        timers_.emplace(TimerKey{fireTime, id}, std::move(task));
        timerTimes_.emplace(id, fireTime);
        ++wakeCount_;
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancel(TimerId id) {
    Task dropped;  // destroyed outside the lock: it may own objects whose destructors post
    {
        std::lock_guard lock(mutex_);
        auto it = timerTimes_.find(id);
        if (it == timerTimes_.end()) return;
        auto node = timers_.find(TimerKey{it->second, id});
        if (node != timers_.end()) {
            dropped = std::move(node->second);
            timers_.erase(node);
        }
        timerTimes_.erase(it);
    }
}

bool RunLoop::nextFireTime(double* when) const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return false;
    *when = timers_.begin()->first.time;
    return true;
}

namespace {
// Runs one task as one event: releaseLater objects die after it.
void runEvent(const std::function<void()>& task) {
    std::vector<std::shared_ptr<void>> releases;
    auto* outer = pendingReleases;
    pendingReleases = &releases;
    try {
        task();
    } catch (const std::exception& e) {
        log::error("uncaught exception on the main run loop: %s", e.what());
    } catch (...) {
        log::error("uncaught exception on the main run loop");
    }
    pendingReleases = outer;
    releases.clear();
}
}  // namespace

std::size_t RunLoop::drainTasks() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    std::size_t count = 0;
    while (!batch.empty()) {
        Task task = std::move(batch.front());
        batch.pop_front();
        runEvent(task);
        ++count;
    }
    return count;
}

bool RunLoop::fireDueTimers() {
    bool fired = false;
    // Fire in time order, one at a time, re-reading the clock and the queue each time so a timer
    // scheduled by another for the same moment still runs in order.
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty()) break;
            auto first = timers_.begin();
            if (first->first.time > Clock::nowSeconds()) break;
            task = std::move(first->second);
            timerTimes_.erase(first->first.id);
            timers_.erase(first);
        }
        runEvent(task);
        fired = true;
    }
    return fired;
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    bool ran = drainTasks() > 0;
    ran = fireDueTimers() || ran;
    if (ran || maxWaitSeconds <= 0) return ran;

    std::unique_lock lock(mutex_);
    if (!tasks_.empty() || stop_) return false;
    double wait = maxWaitSeconds;
    if (!timers_.empty() && !Clock::current().isVirtual()) {
        double untilTimer = timers_.begin()->first.time - Clock::nowSeconds();
        wait = std::max(0.0, std::min(wait, untilTimer));
    }
    std::uint64_t seen = wakeCount_;
    wake_.wait_for(lock, std::chrono::duration<double>(wait),
                   [&] { return wakeCount_ != seen || stop_; });
    lock.unlock();
    ran = drainTasks() > 0;
    ran = fireDueTimers() || ran;
    return ran;
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
    }
    while (!stopRequested())
        runOnce(0.25);
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        ++wakeCount_;
    }
    wake_.notify_all();
}

bool RunLoop::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Read before the check, so a wake that comes after it ends the wait below at once.
        std::uint64_t seen = wakeCounter();
        if (condition()) return true;
        // Work already queued runs at least once, even with no time to wait.
        bool ran = drainTasks() > 0;
        ran = fireDueTimers() || ran;
        auto left = std::chrono::duration<double>(deadline - clock::now()).count();
        if (left <= 0) return condition();
        if (!ran) waitForWake(seen, left);
    }
}

std::uint64_t RunLoop::wakeCounter() const {
    std::lock_guard lock(mutex_);
    return wakeCount_;
}

void RunLoop::waitForWake(std::uint64_t seen, double maxWaitSeconds) {
    std::unique_lock lock(mutex_);
    double wait = maxWaitSeconds;
    if (!timers_.empty() && !Clock::current().isVirtual()) {
        double untilTimer = timers_.begin()->first.time - Clock::nowSeconds();
        wait = std::max(0.0, std::min(wait, untilTimer));
    }
    wake_.wait_for(lock, std::chrono::duration<double>(wait),
                   [&] { return wakeCount_ != seen || !tasks_.empty(); });
}

void RunLoop::releaseLater(std::shared_ptr<void> object) {
    if (!object) return;
    if (pendingReleases) {
        pendingReleases->push_back(std::move(object));
    } else {
        // Outside an event: release on the next turn of the main loop.
        main().post([keep = std::move(object)] {});
    }
}

void RunLoop::reset() {
    std::deque<Task> tasks;
    std::map<TimerKey, Task> timers;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        timers.swap(timers_);
        timerTimes_.clear();
        stop_ = false;
    }
}

std::size_t RunLoop::pendingTasks() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::size_t RunLoop::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void RunLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakeCount_;
    }
    wake_.notify_all();
}

}  // namespace fnd
