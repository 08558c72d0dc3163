/*
 * Limits how many requests run through an HttpClient at once and starts the rest in the order they
 * were added as earlier ones finish. All bookkeeping lives in a shared State behind one mutex. add
 * appends to waiting, and pump moves entries into running, handing each to the client with a
 * callback that runs on the client's worker thread: it frees the slot, pumps again and posts the
 * completion to the main run loop. Cancels reach waiting entries directly, running ones through
 * the client, and ones still being handed off through cancelRequested.
 */
#include "net/request_queue.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "fnd/object.h"
#include "fnd/run_loop.h"

namespace net {

// Owned through a shared_ptr so the client's finish callbacks can reach it through weak_from_this
// rather than owning it.
struct RequestQueue::State : std::enable_shared_from_this<State> {
    struct Entry {
        RequestId id = 0;
        Request request;
        // Kept in a shared_ptr so the copies captured by client callbacks and posted tasks all
        // call the same function.
        std::shared_ptr<HttpClient::Completion> completion;
    };

    // A limit of 0 becomes 1, so a waiting request can always start.
    explicit State(HttpClient& c, std::size_t max)
        : client(c), maxConcurrent(std::max<std::size_t>(1, max)) {}

    static void deliver(const std::shared_ptr<HttpClient::Completion>& completion,
                        Response response) {
        // Null or empty completions are skipped; the response is moved into the posted task so it
        // outlives this call.
        if (!completion || !*completion) return;
        fnd::RunLoop::main().post(
            [completion, response = std::move(response)] { (*completion)(response); });
    }

    // Starts waiting requests while there is room. Called with the lock held.
    void pump(std::unique_lock<std::mutex>& lock) {
        while (!closed && running.size() < maxConcurrent && !waiting.empty()) {
            Entry entry = std::move(waiting.front());
            waiting.pop_front();
            RequestId queueId = entry.id;
            running[queueId] = 0;  // known before the client can finish it
            auto finish = fnd::bindWeak(weak_from_this(), &State::finished, queueId);
            auto completion = entry.completion;
            // The lock is dropped around client.start because the finish callback takes the same
            // mutex and may run before start returns.
            lock.unlock();
            // Finishes run on the client's worker thread, so the next request starts at once.
            HttpClient::RequestId clientId =
                client.start(std::move(entry.request),
                             [finish, completion](HttpClient::RequestId, const Response& response) {
                                 // The queue is up to date before the completion can run.
                                 finish();
                                 deliver(completion, response);
                             });
            lock.lock();
            // The entry is already gone if the request finished during start; then no client id is
            // recorded.
            auto it = running.find(queueId);
            if (it != running.end()) it->second = clientId;
            // A cancel that came while the request was being handed to the client.
            if (cancelRequested.erase(queueId) && it != running.end()) client.cancel(clientId);
        }
    }

    // Frees the slot, forgets any pending cancel for this request, and starts the next waiting
    // ones.
    void finished(RequestId queueId) {
        std::unique_lock lock(mutex);
        running.erase(queueId);
        cancelRequested.erase(queueId);
        pump(lock);
    }

    HttpClient& client;
    mutable std::mutex mutex;
    std::size_t maxConcurrent;
    bool closed = false;
    // Ids start at 1, and a client id of 0 in running means the client's id is not yet known.
    RequestId nextId = 1;
    std::deque<Entry> waiting;
    std::map<RequestId, HttpClient::RequestId> running;  // 0 until the client has an id
    std::set<RequestId> cancelRequested;
};

RequestQueue::RequestQueue(HttpClient& client, std::size_t maxConcurrent)
    : state_(std::make_shared<State>(client, maxConcurrent)) {}

// closed is set first so that pump starts no waiting request while cancelAll drains the queue.
RequestQueue::~RequestQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    cancelAll();
}

RequestQueue::RequestId RequestQueue::add(Request request, HttpClient::Completion completion) {
    std::unique_lock lock(state_->mutex);
    RequestId id = state_->nextId++;
    state_->waiting.push_back(State::Entry{
        id, std::move(request), std::make_shared<HttpClient::Completion>(std::move(completion))});
    // Starts the new request at once if a slot is free.
    state_->pump(lock);
    return id;
}

void RequestQueue::cancel(RequestId id) {
    std::unique_lock lock(state_->mutex);
    auto& waiting = state_->waiting;
    auto it =
        std::find_if(waiting.begin(), waiting.end(), [id](const auto& e) { return e.id == id; });
    if (it != waiting.end()) {
        auto completion = it->completion;
        waiting.erase(it);
        lock.unlock();
        State::deliver(completion, Response::failure(TransportErrorCode::Cancelled, "cancelled"));
        return;
    }
    auto running = state_->running.find(id);
    // An id that already finished, or was never given out, is ignored.
    if (running == state_->running.end()) return;
    if (running->second == 0) {
        // Still being handed to the client: pump cancels it once the client's id is known.
        state_->cancelRequested.insert(id);
        return;
    }
    HttpClient::RequestId clientId = running->second;
    lock.unlock();
    // Called outside the lock; the completion then arrives through the client's finish callback.
    state_->client.cancel(clientId);
}

void RequestQueue::cancelAll() {
    std::unique_lock lock(state_->mutex);
    std::deque<State::Entry> dropped;
    // Swapped out under the lock and delivered after it, so completions are posted without holding
    // the mutex.
    dropped.swap(state_->waiting);
    std::vector<HttpClient::RequestId> running;
    for (const auto& [queueId, clientId] : state_->running) {
        if (clientId) {
            running.push_back(clientId);
        } else {
            state_->cancelRequested.insert(queueId);
        }
    }
    lock.unlock();
    for (auto& entry : dropped) {
        State::deliver(entry.completion,
                       Response::failure(TransportErrorCode::Cancelled, "cancelled"));
    }
    for (auto clientId : running)
        state_->client.cancel(clientId);
}

void RequestQueue::setMaxConcurrent(std::size_t count) {
    std::unique_lock lock(state_->mutex);
    // Raising the limit starts waiting requests at once; lowering it stops none that already run
    // and only holds back new starts.
    state_->maxConcurrent = std::max<std::size_t>(1, count);
    state_->pump(lock);
}

std::size_t RequestQueue::maxConcurrent() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

// Requests still being handed to the client count as running.
std::size_t RequestQueue::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->running.size();
}

std::size_t RequestQueue::waiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size();
}

}  // namespace net
