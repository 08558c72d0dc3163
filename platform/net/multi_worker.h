#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "net/response.h"
#include "net/transfer.h"

// Internal to the net module: the asynchronous side of HttpClient. One thread drives a libcurl
// multi handle, whose connection cache keeps connections to a host open between requests.
namespace net::detail {

class MultiWorker {
  public:
    // Runs on the worker thread, once per submitted request.
    using Finished = std::function<void(std::uint64_t id, const Response&)>;

    explicit MultiWorker(void* share);
    // Stops the thread; requests still running are dropped without their Finished call.
    ~MultiWorker();
    MultiWorker(const MultiWorker&) = delete;
    MultiWorker& operator=(const MultiWorker&) = delete;

    void submit(std::uint64_t id, std::unique_ptr<Transfer> transfer, Finished onFinished);
    // A cancelled request finishes with TransportErrorCode::Cancelled.
    void cancel(std::uint64_t id);
    void cancelAll();
    // Requests not yet finished; one counts until its Finished call has returned.
    std::size_t inFlight() const;

  private:
    struct Job {
        std::uint64_t id = 0;
        std::unique_ptr<Transfer> transfer;
        Finished onFinished;
        void* easy = nullptr;
    };

    void run();
    void wake();
    // Stops the thread and joins it; runs at most once (the destructor or the program's end).
    void stopAndJoin();
    void startJob(Job job);
    void finishJob(std::uint64_t id, const Response* response, int curlCode);
    void* takeEasy();
    void returnEasy(void* easy);

    void* share_;
    void* multi_ = nullptr;  // CURLM*
    mutable std::mutex mutex_;
    // Held while a request is handed on and stops counting, taken before mutex_: whoever asks
    // what is in flight sees a request either counted or finished with its answer handed on.
    mutable std::mutex finishing_;
    std::condition_variable wakeup_;
    std::thread thread_;
    std::atomic<std::thread::id> workerId_{};  // the worker thread, once it runs
    std::condition_variable joined_;
    bool stopping_ = false;
    bool joining_ = false;  // a caller is joining the thread right now
    std::vector<Job> inbox_;
    std::set<std::uint64_t> cancels_;
    std::set<std::uint64_t> unfinished_;
    // Worker thread only.
    std::map<std::uint64_t, Job> active_;
    std::vector<void*> idleHandles_;
};

}  // namespace net::detail
