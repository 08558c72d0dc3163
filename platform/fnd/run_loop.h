#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fnd {

// The main run loop: the main queue, timers and delayed performs, run on one thread (the thread
// that first asks for it, or the one bound with bindToCurrentThread). post() may be called from
// any thread; everything else belongs to the loop's thread. The loop sleeps in one poll(2) on its
// own wake-up descriptor and the descriptors of its event sources, with the next real-time timer
// as the time-out, so an idle program uses no CPU.
class RunLoop {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using SourceId = std::uint64_t;

    static RunLoop& main();

    void bindToCurrentThread();
    bool isCurrent() const;

    // Thread safe: queues a task for the loop's thread.
    void post(Task task);
    // Schedules a task at an absolute clock time; ties run in scheduling order.
    TimerId schedule(double fireTime, Task task);
    void cancel(TimerId id);
    // Fire time of the earliest pending timer, if any.
    bool nextFireTime(double* when) const;

    // Event sources: the callback runs on the loop's thread, as one event, each time the loop
    // finds the descriptor readable (level-triggered: it must read what is there or it runs
    // again at once). The descriptor stays the caller's. Thread safe.
    SourceId addSource(int fd, Task onReadable);
    void removeSource(SourceId id);
    // Runs on the loop's thread each time the loop is about to sleep (after the tasks and
    // timers of the turn): the place to flush what a batch of events changed, such as drawing
    // a window once. Work it posts keeps the loop awake. Thread safe.
    SourceId addBeforeWaitObserver(Task observer);
    void removeBeforeWaitObserver(SourceId id);

    // Runs queued tasks and due timers once; with a wait, blocks up to that many wall seconds
    // for work when there is none. Returns whether anything ran.
    bool runOnce(double maxWaitSeconds = 0);
    // Runs until stop() is called.
    void run();
    void stop();
    bool stopRequested() const;

    // Runs the loop until the condition holds or the wall-clock time-out passes; returns the
    // condition's last value. Tests use it to wait for work on background queues. The condition
    // is checked again each time the loop is woken (a post, a timer, wake()), never by polling,
    // so whatever makes it true from another thread must wake the loop: background queues do
    // when a task finishes.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);

    // Keeps an object alive until the current event has finished, then drops the reference.
    static void releaseLater(std::shared_ptr<void> object);

    // Drops every queued task and timer (test isolation).
    void reset();
    std::size_t pendingTasks() const;
    std::size_t pendingTimers() const;

    // Fires the timers that are due at the clock's current time (VirtualClock uses it).
    bool fireDueTimers();
    // Runs the queued tasks (not those queued while running them); returns how many ran.
    std::size_t drainTasks();
    // Wakes the loop's thread (the clock moved, or background work finished). Thread safe.
    void wake();

  private:
    RunLoop();
    std::uint64_t wakeCounter() const;
    // Blocks until the loop is woken after `seen`, a task is queued, a timer is due, a source
    // is readable (its callback then runs), or the time is up. Returns whether a source ran.
    bool waitForWake(std::uint64_t seen, double maxWaitSeconds);
    // Makes a change under the mutex that the loop must see, and wakes it if it sleeps: the
    // descriptor is written once a sleep, after the mutex is released, so the loop it wakes
    // never waits for that mutex.
    template <class Change>
    void changeAndWake(Change&& change);
    void runBeforeWaitObservers();
    void drainWakeFd();
    struct TimerKey {
        double time;
        TimerId id;
        bool operator<(const TimerKey& o) const {
            return time < o.time || (time == o.time && id < o.id);
        }
    };

    struct Source {
        int fd;
        std::shared_ptr<Task> callback;
    };

    mutable std::mutex mutex_;
    int wakeFd_ = -1;
    bool sleeping_ = false;
    bool signalled_ = false;  // the descriptor written (or about to be) since it went to sleep
    std::map<SourceId, Source> sources_;
    std::map<SourceId, std::shared_ptr<Task>> observers_;
    SourceId nextSourceId_ = 1;
    // Read without the lock by every thread check; written once a binding.
    std::atomic<std::thread::id> thread_{};
    std::deque<Task> tasks_;
    std::map<TimerKey, Task> timers_;
    std::map<TimerId, double> timerTimes_;
    TimerId nextId_ = 1;
    bool stop_ = false;
    std::uint64_t wakeCount_ = 0;
};

}  // namespace fnd
