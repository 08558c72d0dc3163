/*
 * A loopback HTTP server for fuzz targets: the constructor binds a kernel-chosen port and starts a
 * detached accept thread, and each connection gets its own detached thread that answers every
 * request with 200 and the current body. setBody swaps that body under a mutex, so it can change
 * while answers are being written. answeringServer builds one server per process, after the
 * scratch home and a WiFi reachability override, and pointHostsAtServer rewrites one settings
 * section so that its hosts lead to that server.
 */
#include "loopback_answer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fuzz_scratch.h"
#include "net/reachability.h"

namespace zorvan::fuzz {

LoopbackAnswerServer::LoopbackAnswerServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port stays zero, so the kernel picks a free port and getsockname reads it back; any
    // failure aborts.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
    thread_.detach();  // lives as long as the process; the fuzzer exits without unwinding
}

// Shutting the listener down makes accept4 fail, which ends serve's loop.
LoopbackAnswerServer::~LoopbackAnswerServer() {
    ::shutdown(listener_, SHUT_RDWR);
}

void LoopbackAnswerServer::setBody(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

std::string LoopbackAnswerServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackAnswerServer::serve() {
    for (;;) {
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        int on = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::thread([this, connection] { answer(connection); }).detach();
    }
}

namespace {

// The request's Content-Length; 0 without one.
std::size_t bodyLength(std::string head) {
    // Header names match in any case, so a lowercased copy is searched; the leading CRLF keeps the
    // request line from matching, and strtoul skips the spaces after the colon.
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::string name = "\r\ncontent-length:";
    auto at = head.find(name);
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + name.size(), nullptr, 10);
}

}  // namespace

LoopbackAnswerServer& answeringServer() {
    static LoopbackAnswerServer* server = [] {
        scratchHome();
        net::Reachability::setOverride(net::NetworkState::WiFi);
        return new LoopbackAnswerServer();  // kept for the process
    }();
    return *server;
}

void pointHostsAtServer(const char* section, std::initializer_list<const char*> roles) {
    const std::string base = answeringServer().base();
    nlohmann::json settings = fnd::Bundle::main().settings();
    // Each named role is added as an empty object; then every object entry in the section, old or
    // new, gets this server for normal and wifi with an empty path, and entries that are not
    // objects stay as they are.
    if (!settings.is_object()) settings = nlohmann::json::object();
    nlohmann::json& hosts = settings[section];
    if (!hosts.is_object()) hosts = nlohmann::json::object();
    for (const char* role : roles)
        hosts[role] = nlohmann::json::object();
    for (auto& [role, host] : hosts.items())
        if (host.is_object()) host = {{"normal", base}, {"wifi", base}, {"path", ""}};
    fnd::Bundle::main().overrideSettings(std::move(settings));
}

void LoopbackAnswerServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    // The connection stays open and each pass answers one request, until a read or write fails or
    // the peer closes.
    for (;;) {
        // A request ends at its blank line, or after its body when it says how long that is.
        std::size_t end;
        auto readMore = [&] {
            ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) return false;
            request.append(buffer, std::size_t(n));
            return true;
        };
        while ((end = request.find("\r\n\r\n")) == std::string::npos)
            if (!readMore()) {
                ::close(connection);
                return;
            }
        // Example: a blank line at offset 100 with Content-Length 5 gives whole = 100 + 4 + 5 =
        // 109; erasing only those bytes keeps the start of a pipelined next request for the next
        // pass.
        const std::size_t whole = end + 4 + bodyLength(request.substr(0, end + 2));
        while (request.size() < whole)
            if (!readMore()) {
                ::close(connection);
                return;
            }
        request.erase(0, whole);
        std::string body;
        {
            std::lock_guard lock(mutex_);
            // The body is copied under the lock so a concurrent setBody cannot change it
            // mid-reply.
            body = body_;
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
        // write may send only part of the reply, so the loop resumes from the count sent.
        for (std::size_t at = 0; at < reply.size();) {
            ssize_t n = ::write(connection, reply.data() + at, reply.size() - at);
            if (n <= 0) {
                ::close(connection);
                return;
            }
            at += std::size_t(n);
        }
    }
}

}  // namespace zorvan::fuzz
