#include "net/multi_worker.h"

#include "fnd/run_loop.h"
#include "fnd/thread.h"
#include "net/transfer_gate.h"

#include <curl/curl.h>

namespace net::detail {
namespace {
constexpr std::size_t kMaxIdleHandles = 8;
constexpr int kPollMilliseconds = 1000;
}  // namespace

MultiWorker::MultiWorker(void* share) : share_(share), multi_(curl_multi_init()) {
    // A worker that lives to the end (the shared client's) leaves its thread when the gate
    // closes; the thread is joined then, not left behind.
    TransferGate::instance().atClose(this, [this] { stopAndJoin(); });
}

MultiWorker::~MultiWorker() {
    TransferGate::instance().removeAtClose(this);
    stopAndJoin();
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& [id, job] : active_) {
        curl_multi_remove_handle(multi, static_cast<CURL*>(job.easy));
        freeEasyHandle(job.easy);
    }
    active_.clear();
    for (void* easy : idleHandles_)
        freeEasyHandle(easy);
    curl_multi_cleanup(multi);
}

void MultiWorker::submit(std::uint64_t id, std::unique_ptr<Transfer> transfer,
                         Finished onFinished) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        inbox_.push_back(Job{id, std::move(transfer), std::move(onFinished), nullptr});
        unfinished_.insert(id);
        if (!thread_.joinable()) thread_ = fnd::startThread([this] { run(); });
    }
    wake();
}

void MultiWorker::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        if (!unfinished_.count(id)) return;
        cancels_.insert(id);
    }
    wake();
}

void MultiWorker::cancelAll() {
    {
        // Only what was sent before this call: a request sent afterwards must run.
        std::lock_guard lock(mutex_);
        if (unfinished_.empty()) return;
        cancels_.insert(unfinished_.begin(), unfinished_.end());
    }
    wake();
}

std::size_t MultiWorker::inFlight() const {
    std::lock_guard finishing(finishing_);
    std::lock_guard lock(mutex_);
    return unfinished_.size();
}

void MultiWorker::stopAndJoin() {
    std::thread thread;
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        thread = std::move(thread_);
        if (!thread.joinable()) {
            // Another caller (the program's end, or the owner) is joining: the thread has ended
            // only when that join returns.
            joined_.wait(lock, [this] { return !joining_; });
            return;
        }
        joining_ = true;
    }
    wake();
    thread.join();
    std::lock_guard lock(mutex_);
    joining_ = false;
    joined_.notify_all();
}

void MultiWorker::wake() {
    // Work handed in by the worker itself (the next queued request, started as one finishes)
    // is taken before it waits again: waking it would only cost a wake-up pipe write and read.
    if (std::this_thread::get_id() == workerId_.load(std::memory_order_relaxed)) return;
    wakeup_.notify_all();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void* MultiWorker::takeEasy() {
    if (idleHandles_.empty()) return newEasyHandle(share_);
    void* easy = idleHandles_.back();
    idleHandles_.pop_back();
    curl_easy_reset(static_cast<CURL*>(easy));
    return easy;
}

void MultiWorker::returnEasy(void* easy) {
    if (idleHandles_.size() < kMaxIdleHandles) {
        idleHandles_.push_back(easy);
    } else {
        freeEasyHandle(easy);
    }
}

void MultiWorker::startJob(Job job) {
    job.easy = takeEasy();
    std::uint64_t id = job.id;
    if (!job.easy) {
        Response failed = Response::failure(TransportErrorCode::Other, "out of handles");
        active_.emplace(id, std::move(job));
        finishJob(id, &failed, 0);
        return;
    }
    bool ready = job.transfer->prepare(job.easy);
    void* easy = job.easy;
    Transfer* transfer = job.transfer.get();
    active_.emplace(id, std::move(job));
    if (!ready) {
        Response failed = transfer->rejected();
        finishJob(id, &failed, 0);
        return;
    }
    curl_easy_setopt(static_cast<CURL*>(easy), CURLOPT_PRIVATE, reinterpret_cast<void*>(id));
    curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
}

// Finishes a job with a given response, or else with the transfer's answer for the code.
void MultiWorker::finishJob(std::uint64_t id, const Response* response, int curlCode) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Job job = std::move(it->second);
    active_.erase(it);
    Response answer = response ? *response : job.transfer->finish(curlCode);
    if (job.easy)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(job.easy));
    // The transfer owns what the handle points at; drop it before the handle is reused.
    job.transfer.reset();
    if (job.easy) returnEasy(job.easy);
    {
        // Handed on before it stops counting, in one step for whoever asks what is in flight:
        // nothing in flight means every answer is already posted to the main loop, and an
        // answer that has run finds its request no longer counted.
        std::lock_guard finishing(finishing_);
        if (job.onFinished) job.onFinished(id, answer);
        std::lock_guard lock(mutex_);
        unfinished_.erase(id);
        cancels_.erase(id);
    }
    // Whoever waits on the main loop for requests to end sees it, even when nothing is delivered
    // (a cancelled request).
    fnd::RunLoop::main().wake();
}

void MultiWorker::run() {
    workerId_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    auto* multi = static_cast<CURLM*>(multi_);
    static const Response cancelled = Response::failure(TransportErrorCode::Cancelled, "cancelled");
    for (;;) {
        std::vector<Job> incoming;
        std::set<std::uint64_t> cancels;
        {
            std::unique_lock lock(mutex_);
            // With nothing running there is nothing for libcurl to do: sleep until work comes.
            wakeup_.wait(lock, [&] {
                return stopping_ || !inbox_.empty() || !cancels_.empty() || !active_.empty();
            });
            if (stopping_) return;
            incoming.swap(inbox_);
            cancels.swap(cancels_);
        }
        {
            // Once the program is ending this thread leaves libcurl alone (see TransferGate).
            TransferGate::Pass pass(TransferGate::instance());
            if (!pass.passed()) return;
            for (auto& job : incoming)
                startJob(std::move(job));
            for (std::uint64_t id : cancels)
                finishJob(id, &cancelled, 0);

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                void* priv = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
                finishJob(reinterpret_cast<std::uint64_t>(priv), nullptr, msg->data.result);
            }
        }
        {
            // What the finished requests' owners handed in meanwhile starts at once.
            std::lock_guard lock(mutex_);
            if (stopping_ || !inbox_.empty() || !cancels_.empty()) continue;
        }
        if (!active_.empty()) curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

}  // namespace net::detail
