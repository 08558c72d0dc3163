#pragma once

#include <functional>
#include <memory>
#include <string>

namespace fnd::dispatch {

// A queue of work: the main queue (the main run loop), the global concurrent queue, or a named
// serial queue that runs one task at a time in order on a thread of its own.
class Queue : public std::enable_shared_from_this<Queue> {
public:
    virtual ~Queue() = default;
    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> task) = 0;
    // Runs the task and waits for it; inline when already running on this queue.
    virtual void sync(std::function<void()> task) = 0;
    // Whether the calling thread is running this queue's work.
    virtual bool isCurrent() const = 0;
    // Runs the task on this queue after the given clock seconds (timed by the main run loop).
    void after(double seconds, std::function<void()> task);
};

std::shared_ptr<Queue> main();
std::shared_ptr<Queue> global();
// A new serial queue with the given label (like dispatch_queue_create: each call is a new queue).
std::shared_ptr<Queue> serial(const std::string& name);

inline void async_main(std::function<void()> task) { main()->async(std::move(task)); }
inline void async_global(std::function<void()> task) { global()->async(std::move(task)); }
inline void after(double seconds, std::function<void()> task) { main()->after(seconds, std::move(task)); }

// Waits (with a bounded wall-clock time-out) until every task queued so far on the global queue
// and on live serial queues has finished; tests use it before asserting.
bool waitForBackgroundIdle(double timeoutSeconds = 10.0);

}  // namespace fnd::dispatch
