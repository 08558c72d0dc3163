#include "fnd/dispatch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "fnd/clock.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/thread.h"

namespace fnd::dispatch {

namespace {

// The queue whose work the calling thread is running.
thread_local const Queue* currentQueue = nullptr;

struct CurrentQueueScope {
    const Queue* outer;
    explicit CurrentQueueScope(const Queue* q) : outer(currentQueue) { currentQueue = q; }
    ~CurrentQueueScope() { currentQueue = outer; }
};

// Work queued on background queues that has not finished yet.
struct Outstanding {
    std::mutex mutex;
    std::condition_variable idle;
    long count = 0;
    void begin() {
        std::lock_guard lock(mutex);
        ++count;
    }
    void end() {
        std::lock_guard lock(mutex);
        if (--count == 0) idle.notify_all();
    }
};
Outstanding& outstanding() {
    static auto* o = new Outstanding();
    return *o;
}

// After a background task: the main loop may be waiting for what it did (RunLoop::runUntil).
void taskFinished() {
    outstanding().end();
    RunLoop::main().wake();
}

// An exception must not end a worker thread (and with it the process).
void runGuarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        log::error("uncaught exception on a background queue: %s", e.what());
    } catch (...) {
        log::error("uncaught exception on a background queue");
    }
}

class MainQueue final : public Queue {
  public:
    const std::string& label() const override { return label_; }
    void async(std::function<void()> task) override { RunLoop::main().post(std::move(task)); }
    void sync(std::function<void()> task) override {
        if (RunLoop::main().isCurrent()) {
            task();
            return;
        }
        std::promise<void> done;
        auto finished = done.get_future();
        RunLoop::main().post([&] {
            task();
            done.set_value();
        });
        finished.wait();
    }
    bool isCurrent() const override { return RunLoop::main().isCurrent(); }

  private:
    std::string label_ = "main";
};

// A concurrent pool that grows while its threads are busy (requests block on the network), up
// to a bound. Serial queues run their work on these threads too, as libdispatch's do. One idle
// thread is kept ready, started by the worker that took the last one, so a caller (often the main
// thread) only wakes a thread instead of starting one; further idle threads end after a while.
class GlobalQueue final : public Queue {
  public:
    const std::string& label() const override { return label_; }
    void async(std::function<void()> task) override {
        outstanding().begin();
        // What the task holds goes before it counts as finished: whoever waits for the
        // background to be idle may then rely on those references being gone.
        enqueue([task = std::move(task)]() mutable {
            runGuarded(task);
            task = nullptr;
            taskFinished();
        });
    }
    // Queues work that settles its own bookkeeping (a serial queue's drain).
    void enqueue(std::function<void()> work) {
        std::unique_lock lock(mutex_);
        tasks_.push_back(std::move(work));
        // Only when no thread is idle or on its way; otherwise the workers grow the pool.
        if (idle_ + starting_ == 0 && threads_ < kMaxThreads) {
            reserveLocked();
            lock.unlock();
            start();
        } else {
            ready_.notify_one();
        }
    }
    void sync(std::function<void()> task) override {
        CurrentQueueScope scope(this);
        task();
    }
    bool isCurrent() const override { return currentQueue == this; }

  private:
    static constexpr int kMaxThreads = 64;
    static constexpr auto kIdleEnd = std::chrono::seconds(10);
    void reserveLocked() {
        ++threads_;
        ++starting_;
    }
    // Outside the lock: starting a thread can take milliseconds on a busy machine.
    void start() {
        startThread([this] { this->work(); }).detach();
    }
    void work() {
        CurrentQueueScope scope(this);
        std::unique_lock lock(mutex_);
        --starting_;
        auto ready = [&] { return !tasks_.empty(); };
        for (;;) {
            // The only idle thread waits without a time-out: it is the one kept ready.
            bool spare = idle_ == 0;
            ++idle_;
            bool got =
                spare ? (ready_.wait(lock, ready), true) : ready_.wait_for(lock, kIdleEnd, ready);
            --idle_;
            if (!got) {
                if (idle_ + starting_ == 0) continue;
                break;
            }
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // Every waiting task needs a thread of its own, and one more is kept ready.
            bool keepOneReady =
                static_cast<int>(tasks_.size()) >= idle_ + starting_ && threads_ < kMaxThreads;
            if (keepOneReady) reserveLocked();
            lock.unlock();
            if (keepOneReady) start();
            task();
            task = nullptr;
            lock.lock();
        }
        --threads_;
    }
    std::string label_ = "global";
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    int threads_ = 0;
    int idle_ = 0;
    int starting_ = 0;  // started, not yet waiting for work
};

GlobalQueue& pool() {
    static auto* q = new std::shared_ptr<GlobalQueue>(std::make_shared<GlobalQueue>());
    return **q;
}

// One task at a time, in order, on a pool thread while there is work.
class SerialQueue final : public Queue {
  public:
    explicit SerialQueue(std::string label) : label_(std::move(label)) {}
    const std::string& label() const override { return label_; }
    void async(std::function<void()> task) override {
        outstanding().begin();
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!running_) {
            running_ = true;
            // The drain keeps the queue alive until its work is done.
            pool().enqueue([self = std::static_pointer_cast<SerialQueue>(shared_from_this())] {
                self->work();
            });
        }
    }
    void sync(std::function<void()> task) override {
        if (isCurrent()) {
            task();
            return;
        }
        std::promise<void> done;
        auto finished = done.get_future();
        async([&] {
            task();
            done.set_value();
        });
        finished.wait();
    }
    bool isCurrent() const override { return currentQueue == this; }

  private:
    void work() {
        CurrentQueueScope scope(this);
        std::unique_lock lock(mutex_);
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            runGuarded(task);
            task = nullptr;
            taskFinished();
            lock.lock();
        }
        running_ = false;
    }
    std::string label_;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
};

}  // namespace

void Queue::after(double seconds, std::function<void()> task) {
    std::weak_ptr<Queue> weak = weak_from_this();
    std::shared_ptr<Queue> strong = weak.lock();  // the delayed work keeps its queue, as blocks did
    RunLoop::main().schedule(Clock::nowSeconds() + std::max(0.0, seconds),
                             [strong, task = std::move(task)]() mutable {
                                 if (strong->isCurrent()) {
                                     task();
                                 } else {
                                     strong->async(std::move(task));
                                 }
                             });
}

std::shared_ptr<Queue> main() {
    static auto* q = new std::shared_ptr<Queue>(std::make_shared<MainQueue>());
    return *q;
}

std::shared_ptr<Queue> global() {
    return pool().shared_from_this();
}

std::shared_ptr<Queue> serial(const std::string& name) {
    return std::make_shared<SerialQueue>(name);
}

bool waitForBackgroundIdle(double timeoutSeconds) {
    auto& o = outstanding();
    std::unique_lock lock(o.mutex);
    return o.idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&] { return o.count == 0; });
}

}  // namespace fnd::dispatch
