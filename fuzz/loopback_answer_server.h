#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

namespace zorvan::fuzz {

// A loopback HTTP server that answers every request with the body last set (status 200, kept
// alive; a request's body is read past by its Content-Length), so a target can hand its input to a
// reader that fetches its answer itself. Listens on 127.0.0.1 only, on a port of its own.
class LoopbackAnswerServer {
  public:
    LoopbackAnswerServer();
    ~LoopbackAnswerServer();
    LoopbackAnswerServer(const LoopbackAnswerServer&) = delete;
    LoopbackAnswerServer& operator=(const LoopbackAnswerServer&) = delete;

    void setBody(std::string body);
    // "http://127.0.0.1:PORT"
    std::string base() const;

  private:
    void serve();
    void answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string body_;
    std::thread thread_;
};

// The process's server, made on first use with the scratch home and the network on Wi-Fi, so
// the application's calls go out as they do at home.
LoopbackAnswerServer& answeringServer();

// Points every host of a settings section ("hosts", "maker_service"), and the roles named that
// it may lack, at the process's server, with no base path.
void pointHostsAtServer(const char* section, std::initializer_list<const char*> roles);

}  // namespace zorvan::fuzz
