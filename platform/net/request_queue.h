#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/http_client.h"

namespace net {

// Runs requests through a client at most `maxConcurrent` at a time (two by default), in the
// order they were added. Completions run on the main run loop. Destroying the queue cancels
// what it still holds.
class RequestQueue {
  public:
    using RequestId = std::uint64_t;

    explicit RequestQueue(HttpClient& client = HttpClient::shared(), std::size_t maxConcurrent = 2);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    RequestId add(Request request, HttpClient::Completion completion);
    // A waiting request is dropped and a running one stopped; either completes as Cancelled.
    void cancel(RequestId id);
    void cancelAll();

    void setMaxConcurrent(std::size_t count);  // at least 1
    std::size_t maxConcurrent() const;
    std::size_t running() const;
    std::size_t waiting() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace net
