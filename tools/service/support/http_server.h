#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_ca.h"

namespace zorvan::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart form as the server received it.
struct RecordedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string data;
};

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;   // decoded, without the query
    std::string query;  // raw text after "?", "" when none
    HeaderList headers;
    std::string body;  // raw body; empty for multipart forms (see parts)
    HeaderList form;   // fields of a URL-encoded body, decoded, in order
    HeaderList queryItems;
    std::vector<RecordedPart> parts;  // multipart parts, in order
    int remotePort = 0;               // tells connections apart
    bool tls = false;

    // First header of that name (compared without case), "" when missing.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    std::optional<std::string> formValue(const std::string& name) const;
    const RecordedPart* part(const std::string& name) const;
};

// What a route answers.
struct Reply {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::string contentType = "text/plain";
    double delaySeconds = 0;          // wait before answering (cut short when the server stops)
    bool closeWithoutAnswer = false;  // drop the connection, sending nothing
    // Announce the whole body's length but send only this many bytes, then close.
    std::optional<std::size_t> cutBodyAfter;
    // Send the body chunked, without a Content-Length header.
    bool chunked = false;

    static Reply text(std::string body, int status = 200);
    static Reply json(std::string body, int status = 200);
    static Reply redirect(std::string location, int status = 302);
    static Reply close();
    // A file of tests/fixtures/ (500 when it is missing).
    static Reply fixture(const std::string& name, std::string contentType);
};

// A loopback HTTP or HTTPS server, started by the constructor on 127.0.0.1 (only) at a free port
// or the one asked for, and stopped by the destructor; running() is false when it could not bind.
// Every request is recorded before its route runs; routes run on the server's threads. Unrouted
// requests get 404. Thread safe.
class HttpServer {
  public:
    enum class Mode { Plain, TLS };
    using Handler = std::function<Reply(const RecordedRequest&)>;

    // TLS uses the server certificate of `ca` (TestCA::shared() when none is given). A body
    // longer than `payloadLimit` bytes (0: no limit) is refused with 413 before any route runs.
    explicit HttpServer(Mode mode = Mode::Plain, const TestCA* ca = nullptr, int port = 0,
                        std::size_t payloadLimit = 0);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool running() const;
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>" or "https://..."
    std::string url(const std::string& path) const;

    // Method "*" matches any method. A later route for the same method and path replaces it.
    void route(const std::string& method, const std::string& path, Handler handler);
    void route(const std::string& method, const std::string& path, Reply reply);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    std::optional<RecordedRequest> lastRequest() const;
    void clearRequests();
    // The most requests the routes were handling at the same time.
    int maxConcurrent() const;

    // A long-running server keeps no requests (tests keep them; on by default).
    void setRecording(bool record);
    // Called once a request has been answered (on the server's thread), with its status and
    // the milliseconds it took.
    using Observer = std::function<void(const RecordedRequest&, int status, double ms)>;
    void setObserver(Observer observer);

    // Stops answering and closes every connection; the destructor calls it.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorvan::testing
