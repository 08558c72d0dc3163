#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace zorvan::fuzz {

// A loopback HTTP server that answers every request with the body last set (status 200, kept
// alive), so a target can hand its input to a reader that fetches its answer itself. Listens on
// 127.0.0.1 only, on a port of its own.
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

}  // namespace zorvan::fuzz
