#include "loopback_answer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace zorvan::fuzz {

LoopbackAnswerServer::LoopbackAnswerServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
    thread_.detach();  // lives as long as the process; the fuzzer exits without unwinding
}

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

void LoopbackAnswerServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    for (;;) {
        // Requests carry no body: each ends at its blank line.
        std::size_t end;
        while ((end = request.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(connection);
                return;
            }
            request.append(buffer, std::size_t(n));
        }
        request.erase(0, end + 4);
        std::string body;
        {
            std::lock_guard lock(mutex_);
            body = body_;
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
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
