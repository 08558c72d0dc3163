#include "fnd/clock.h"

#include <atomic>
#include <chrono>

#include "fnd/run_loop.h"

namespace fnd {

namespace {
std::mutex& installMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Clock>& installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
// Lock-free reads of the current clock; the shared_ptr above keeps it alive.
std::atomic<Clock*>& currentPointer() {
    static std::atomic<Clock*> pointer{installed().get()};
    return pointer;
}
}  // namespace

Clock& Clock::current() { return *currentPointer().load(std::memory_order_acquire); }

void Clock::install(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(installMutex());
    if (!clock) clock = std::make_shared<SystemClock>();
    // Keep every installed clock alive for the process: another thread may still hold a
    // reference obtained from current() while this one replaces it.
    static std::vector<std::shared_ptr<Clock>> retired;
    retired.push_back(installed());
    installed() = std::move(clock);
    currentPointer().store(installed().get(), std::memory_order_release);
    RunLoop::main().wake();
}

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock(double start) : now_(start) {}

double VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::settle() {
    RunLoop& loop = RunLoop::main();
    // Tasks may queue more tasks or zero-delay timers; run until nothing is left at this time.
    for (int guard = 0; guard < 100000; ++guard) {
        bool ran = loop.drainTasks() > 0;
        ran = loop.fireDueTimers() || ran;
        if (!ran) break;
    }
}

void VirtualClock::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + (seconds > 0 ? seconds : 0);
    }
    RunLoop& loop = RunLoop::main();
    settle();
    double when = 0;
    while (loop.nextFireTime(&when) && when <= target) {
        {
            std::lock_guard lock(mutex_);
            if (when > now_) now_ = when;
        }
        settle();
    }
    {
        std::lock_guard lock(mutex_);
        now_ = target;
    }
    settle();
}

std::shared_ptr<VirtualClock> VirtualClock::installNew(double start) {
    auto clock = std::make_shared<VirtualClock>(start);
    Clock::install(clock);
    return clock;
}

}  // namespace fnd
