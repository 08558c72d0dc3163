#include "fnd/run_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "fnd/clock.h"
#include "fnd/log.h"

namespace fnd {

namespace {
// Objects released at the end of the current event.
thread_local std::vector<std::shared_ptr<void>>* pendingReleases = nullptr;
}  // namespace

RunLoop::RunLoop() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (wakeFd_ < 0) log::error("the run loop has no wake-up descriptor (errno %d)", errno);
}

RunLoop& RunLoop::main() {
    static RunLoop* loop = [] {
        auto* l = new RunLoop();  // never destroyed: background threads may post during exit
        l->thread_ = std::this_thread::get_id();
        return l;
    }();
    return *loop;
}

void RunLoop::bindToCurrentThread() {
    thread_.store(std::this_thread::get_id(), std::memory_order_release);
}

bool RunLoop::isCurrent() const {
    return thread_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

template <class Change>
void RunLoop::changeAndWake(Change&& change) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        change();
        ++wakeCount_;
        // Only a sleeping loop needs the write: an awake one reads wakeCount_ before it sleeps.
        wake = sleeping_ && !signalled_ && wakeFd_ >= 0;
        if (wake) signalled_ = true;
    }
    if (!wake) return;
    // A write that lands after the loop woke for something else only wakes it once more.
    std::uint64_t one = 1;
    ssize_t written = ::write(wakeFd_, &one, sizeof one);
    (void)written;  // EAGAIN: the counter is already non-zero, so the loop wakes anyway
}

void RunLoop::post(Task task) {
    changeAndWake([&] { tasks_.push_back(std::move(task)); });
}

RunLoop::TimerId RunLoop::schedule(double fireTime, Task task) {
    TimerId id;
    changeAndWake([&] {
        id = nextId_++;
        timers_.emplace(TimerKey{fireTime, id}, std::move(task));
        timerTimes_.emplace(id, fireTime);
    });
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

    std::uint64_t seen;
    {
        std::lock_guard lock(mutex_);
        if (!tasks_.empty() || stop_) return false;
        seen = wakeCount_;
    }
    bool sourcesRan = waitForWake(seen, maxWaitSeconds);
    ran = drainTasks() > 0;
    ran = fireDueTimers() || ran;
    return ran || sourcesRan;
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
    }
    // The wait has no real bound: stop(), posts, timers and sources all wake the loop.
    while (!stopRequested())
        runOnce(3600);
}

void RunLoop::stop() {
    changeAndWake([this] { stop_ = true; });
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

bool RunLoop::waitForWake(std::uint64_t seen, double maxWaitSeconds) {
    runBeforeWaitObservers();

    std::vector<pollfd> fds;
    std::vector<std::pair<SourceId, std::shared_ptr<Task>>> callbacks;
    double wait = maxWaitSeconds;
    {
        std::lock_guard lock(mutex_);
        if (wakeCount_ != seen || !tasks_.empty() || stop_) return false;
        if (!timers_.empty() && !Clock::current().isVirtual()) {
            double untilTimer = timers_.begin()->first.time - Clock::nowSeconds();
            wait = std::max(0.0, std::min(wait, untilTimer));
        }
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        for (const auto& [id, source] : sources_) {
            fds.push_back(pollfd{source.fd, POLLIN, 0});
            callbacks.emplace_back(id, source.callback);
        }
        sleeping_ = true;
    }
    // Round up, so a timer a fraction of a millisecond away does not spin with a zero time-out.
    double ms = std::ceil(wait * 1000.0);
    int timeout = ms >= double(INT_MAX) ? INT_MAX : int(ms);
    int ready = ::poll(fds.data(), fds.size(), timeout);
    {
        std::lock_guard lock(mutex_);
        sleeping_ = false;
        signalled_ = false;
    }
    if (ready <= 0) return false;
    if (fds[0].revents) drainWakeFd();
    bool ran = false;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto& [id, callback] = callbacks[i - 1];
        {
            std::lock_guard lock(mutex_);
            if (!sources_.count(id)) continue;  // removed by an earlier callback
        }
        runEvent(*callback);
        ran = true;
    }
    return ran;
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
    changeAndWake([] {});
}

void RunLoop::drainWakeFd() {
    std::uint64_t value = 0;
    ssize_t got = ::read(wakeFd_, &value, sizeof value);
    (void)got;
}

RunLoop::SourceId RunLoop::addSource(int fd, Task onReadable) {
    SourceId id;
    // A sleeping loop must start watching the new descriptor.
    changeAndWake([&] {
        id = nextSourceId_++;
        sources_.emplace(id, Source{fd, std::make_shared<Task>(std::move(onReadable))});
    });
    return id;
}

void RunLoop::removeSource(SourceId id) {
    std::shared_ptr<Task> dropped;
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    dropped = std::move(it->second.callback);
    sources_.erase(it);
}

RunLoop::SourceId RunLoop::addBeforeWaitObserver(Task observer) {
    SourceId id;
    changeAndWake([&] {
        id = nextSourceId_++;
        observers_.emplace(id, std::make_shared<Task>(std::move(observer)));
    });
    return id;
}

void RunLoop::removeBeforeWaitObserver(SourceId id) {
    std::shared_ptr<Task> dropped;
    std::lock_guard lock(mutex_);
    auto it = observers_.find(id);
    if (it == observers_.end()) return;
    dropped = std::move(it->second);
    observers_.erase(it);
}

void RunLoop::runBeforeWaitObservers() {
    std::vector<std::pair<SourceId, std::shared_ptr<Task>>> observers;
    {
        std::lock_guard lock(mutex_);
        if (observers_.empty()) return;
        observers.assign(observers_.begin(), observers_.end());
    }
    for (auto& [id, observer] : observers) {
        {
            std::lock_guard lock(mutex_);
            if (!observers_.count(id)) continue;  // removed by an earlier one
        }
        runEvent(*observer);
    }
}

}  // namespace fnd
