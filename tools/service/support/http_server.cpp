#include "support/http_server.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "fnd/run_loop.h"
#include "support/fixtures.h"

namespace zorvan::testing {
namespace {

// Size of the thread pool serving connections, so at most this many requests are handled at once.
constexpr int kServerThreads = 24;

// Returns -1 for any character that is not a hex digit, which formDecode uses to detect a broken
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space and "%XY" a byte; a broken escape is kept as it is.
std::string formDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits on every '&', and each pair only at its first '=': "k=a=b" gives ("k","a=b"), "x" gives
// ("x",""), and "a=1&" ends with an extra ("",""), because the loop runs again when start equals
// the size. Empty text gives no fields.
HeaderList parseForm(const std::string& text) {
    HeaderList fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(start, end - start);
        std::size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            fields.emplace_back(formDecode(pair), "");
        } else {
            fields.emplace_back(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

// Other address families give -1, which never matches a real port.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The process's accepted sockets whose local port is `port` (and, when given, whose peer
// port is `peerPort`). httplib gives handlers no socket, so they are found by address.
std::vector<int> connectionSockets(int port, int peerPort) {
    std::vector<int> found;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return found;
    int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == own) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (portOf(local) != port) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (peerPort >= 0 && portOf(peer) != peerPort) continue;
        found.push_back(fd);
    }
    closedir(dir);
    return found;
}

}  // namespace

// Compares names without regard to case and returns the first match; an absent header and an empty
// one both give "", which hasHeader tells apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return "";
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

// Unlike header, the field name must match exactly, including case.
std::optional<std::string> RecordedRequest::formValue(const std::string& name) const {
    for (const auto& [key, value] : form) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// The pointer points into parts and stays valid only as long as this request is unchanged.
const RecordedPart* RecordedRequest::part(const std::string& name) const {
    for (const auto& p : parts) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

Reply Reply::text(std::string body, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::json(std::string body, int status) {
    Reply r = text(std::move(body), status);
    r.contentType = "application/json";
    return r;
}

// A redirect carries no body, only the Location header.
Reply Reply::redirect(std::string location, int status) {
    Reply r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

Reply Reply::close() {
    Reply r;
    r.closeWithoutAnswer = true;
    return r;
}

// Reads the whole file in binary; if it cannot be opened, the reply is a 500 that names the
// missing fixture.
Reply Reply::fixture(const std::string& name, std::string contentType) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    if (!in) return text("missing fixture " + name, 500);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Reply r = text(bytes.str());
    r.contentType = std::move(contentType);
    return r;
}

struct HttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    bool tls = false;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    // Keyed by method and exact path; the method "*" serves any method that has no route of its
    // own.
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<RecordedRequest> recorded;
    // active counts handlers running right now; maxActive keeps its highest value, and clearing
    // requests does not reset it.
    int active = 0;
    int maxActive = 0;
    bool recording = true;
    Observer observer;

    // `complete` turns false when the body could not be read whole (too long, cut short).
    RecordedRequest record(const httplib::Request& req, const httplib::ContentReader* reader,
                           bool& complete) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        // The query string is the target after the first '?', parsed into items the same way as a
        // form.
        auto question = req.target.find('?');
        if (question != std::string::npos) {
            r.query = req.target.substr(question + 1);
            r.queryItems = parseForm(r.query);
        }
        for (const auto& [name, value] : req.headers) {
            // httplib adds these for itself; they did not come from the peer.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            r.headers.emplace_back(name, value);
        }
        r.remotePort = req.remote_port;
        r.tls = tls;
        if (reader) {
            if (req.is_multipart_form_data()) {
                complete = (*reader)(
                    [&](const httplib::MultipartFormData& file) {
                        r.parts.push_back({file.name, file.filename, file.content_type, ""});
                        return true;
                    },
                    [&](const char* data, std::size_t size) {
                        r.parts.back().data.append(data, size);
                        return true;
                    });
            } else {
                complete = (*reader)([&](const char* data, std::size_t size) {
                    r.body.append(data, size);
                    return true;
                });
            }
        } else {
            r.body = req.body;
        }
        // rfind at position 0 tests for a prefix, so a Content-Type with a charset suffix still
        // gets its form parsed.
        if (r.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            r.form = parseForm(r.body);
        return r;
    }

    void handle(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader* reader) {
        const auto started = std::chrono::steady_clock::now();
        bool complete = true;
        RecordedRequest request = record(req, reader, complete);
        // Past the payload limit httplib has set 413: no route sees the start of such a body.
        if (!complete && res.status == 413) return;
        Handler handler;
        Observer watch;
        {
            std::lock_guard lock(mutex);
            // A copy is stored before the handler runs, so a test sees the request even while the
            // handler is delayed or blocked.
            if (recording) recorded.push_back(request);
            watch = observer;
            auto it = routes.find({request.method, request.path});
            if (it == routes.end()) it = routes.find({"*", request.path});
            if (it != routes.end()) handler = it->second;
            maxActive = std::max(maxActive, ++active);
        }
        // Tests wait on the main run loop for what the server has seen.
        fnd::RunLoop::main().wake();
        // The handler runs outside the lock, so it can call route, requests and the other locking
        // members without deadlock.
        Reply reply = handler ? handler(request) : Reply::text("not found", 404);
        // The delay waits on the condition variable, so stop() ends it early instead of making
        // shutdown wait out the full delay.
        if (reply.delaySeconds > 0) {
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                             [this] { return stopping; });
        }
        {
            std::lock_guard lock(mutex);
            --active;
        }
        apply(req, reply, res);
        // The observer gets status 0 for a connection closed without an answer, and the elapsed
        // time in milliseconds.
        if (watch)
            watch(request, reply.closeWithoutAnswer ? 0 : reply.status,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            started)
                      .count());
    }

    void apply(const httplib::Request& req, Reply& reply, httplib::Response& res) {
        if (reply.closeWithoutAnswer) {
            // The connection is found by this server's port and the peer's port, then shut in both
            // directions; the 500 is left to httplib, and the peer receives no answer.
            for (int fd : connectionSockets(port, req.remote_port))
                shutdown(fd, SHUT_RDWR);
            res.status = 500;
            return;
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
        // Content-Length announces the whole body, but sending stops at the cut: with 100 bytes
        // and a cut of 40, the first call writes 40 and the next returns false, so the peer gets
        // 40 of the 100 bytes promised.
        if (reply.cutBodyAfter) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            std::size_t cut = *reply.cutBodyAfter;
            res.set_content_provider(
                body->size(), reply.contentType,
                [body, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= cut) return false;
                    sink.write(body->data() + offset, std::min(length, cut - offset));
                    return true;
                });
            return;
        }
        // Sent in chunks of up to 1024 bytes: a 2500-byte body goes out at offsets 0, 1024 and
        // 2048, and the last call writes 452 bytes and ends the stream; an empty body ends on the
        // first call.
        if (reply.chunked) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            res.set_chunked_content_provider(
                reply.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                    if (offset < body->size())
                        sink.write(body->data() + offset,
                                   std::min<std::size_t>(1024, body->size() - offset));
                    if (offset + 1024 >= body->size()) sink.done();
                    return true;
                });
            return;
        }
        // A 204 with an empty body is sent without content.
        if (!reply.body.empty() || reply.status != 204)
            res.set_content(reply.body, reply.contentType);
    }
};

HttpServer::HttpServer(Mode mode, const TestCA* ca, int port, std::size_t payloadLimit)
    : impl_(std::make_unique<Impl>()) {
    impl_->tls = mode == Mode::TLS;
    if (impl_->tls) {
        // With no CA given, the shared test CA supplies the certificate and key.
        const TestCA& certs = ca ? *ca : TestCA::shared();
        impl_->server =
            std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *impl_->server;
    s.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    s.set_tcp_nodelay(true);
    // Keep-alive connections may carry any number of requests but close after 2 idle seconds.
    s.set_keep_alive_max_count(1000000);
    s.set_keep_alive_timeout(2);
    s.set_read_timeout(5);
    // A limit of 0 keeps httplib's default; past the limit, httplib answers 413 and handle drops
    // the request.
    if (payloadLimit > 0) s.set_payload_max_length(payloadLimit);
    Impl* impl = impl_.get();
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res, nullptr);
    };
    auto withBody = [impl](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) {
        impl->handle(req, res, &reader);
    };
    // The ".*" patterns send every path to handle, where the route map decides; GET and OPTIONS
    // carry no body to read, while the other methods get the streaming reader.
    s.Get(".*", plain);
    s.Options(".*", plain);
    s.Post(".*", withBody);
    s.Put(".*", withBody);
    s.Patch(".*", withBody);
    s.Delete(".*", withBody);
    // If the server is invalid, for example because the certificate could not be loaded, or the
    // bind fails, the port stays at -1 or 0 and no listener starts.
    if (!s.is_valid()) return;
    if (port > 0)
        impl_->port = s.bind_to_port("127.0.0.1", port) ? port : -1;
    else
        impl_->port = s.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) return;
    // A peer that goes away mid-answer must not kill the test with SIGPIPE: the server's
    // threads (the listener and the pool it creates) start with the signal blocked.
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    impl_->listener = std::thread([impl] { impl->server->listen_after_bind(); });
    // The previous mask is restored at once, so only the listener thread and the threads it
    // creates keep SIGPIPE blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // A server stopped before its listener runs would listen for ever: wait until it does.
    for (int i = 0; i < 5000 && !impl_->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
    stop();
}

// Setting stopping and notifying come first so that delayed handlers return; once the listener has
// been joined it is no longer joinable, so later calls and the destructor return early.
void HttpServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    if (!impl_->listener.joinable()) return;
    impl_->server->stop();
    // Idle keep-alive connections would hold their threads until their time-out.
    for (int fd : connectionSockets(impl_->port, -1))
        shutdown(fd, SHUT_RDWR);
    impl_->listener.join();
}

bool HttpServer::running() const {
    return impl_->listener.joinable() && impl_->server->is_running();
}
int HttpServer::port() const {
    return impl_->port;
}

std::string HttpServer::baseUrl() const {
    return std::string(impl_->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port);
}

std::string HttpServer::url(const std::string& path) const {
    return baseUrl() + path;
}

// Turning recording off also drops everything recorded so far.
void HttpServer::setRecording(bool record) {
    std::lock_guard lock(impl_->mutex);
    impl_->recording = record;
    if (!record) impl_->recorded.clear();
}

void HttpServer::setObserver(Observer observer) {
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

// Registering the same method and path again replaces the earlier handler.
void HttpServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[{method, path}] = std::move(handler);
}

// The stored reply is copied for each request, so every request receives the same answer.
void HttpServer::route(const std::string& method, const std::string& path, Reply reply) {
    route(method, path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

// Returns a copy, so the caller can read it while the server keeps recording.
std::vector<RecordedRequest> HttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::size_t HttpServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

std::optional<RecordedRequest> HttpServer::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->recorded.empty()) return std::nullopt;
    return impl_->recorded.back();
}

void HttpServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

int HttpServer::maxConcurrent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxActive;
}

}  // namespace zorvan::testing
