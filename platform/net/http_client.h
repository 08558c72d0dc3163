#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/request.h"
#include "net/response.h"

namespace net {

// The HTTP(S) client every part of the application sends through.
//
// Synchronous sends run on the calling thread with a pooled connection; asynchronous sends run on
// one worker thread of the client and call their completion on the main run loop. Connections
// to a host are kept and reused. TLS always verifies the peer, against the system store or the
// CA file set here or named by the setting "tls/ca_file" (a relative path is inside the bundle).
// Only http and https are followed, redirects included.
class HttpClient {
  public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(const Response&)>;

    HttpClient();
    ~HttpClient();  // cancels what is in flight; their completions are not called
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    Response send(const Request& request);
    // Starts the request; the completion runs once on the main run loop, also for a failure
    // and for a cancel (TransportErrorCode::Cancelled).
    RequestId sendAsync(Request request, Completion completion);
    // Stops an asynchronous request promptly; unknown or finished ids are ignored.
    void cancel(RequestId id);
    void cancelAll();
    // Requests not yet handed on: at 0, every completion is already posted to the main loop.
    std::size_t inFlight() const;

    // A CA file replacing the setting (tests); nullopt goes back to the setting.
    void setCAFile(std::optional<std::string> path);
    std::string caFile() const;
    // Answers longer than this fail with BodyTooLarge (default 64 MB).
    void setMaxBodySize(std::size_t bytes);
    void setDefaultUserAgent(std::string userAgent);

  private:
    friend class RequestQueue;
    struct Impl;
    // Starts a request whose finish runs on the worker thread (the queue starts its next one
    // from there); `completion` still runs on the main run loop.
    RequestId start(Request request, std::function<void(RequestId, const Response&)> onFinished);
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
