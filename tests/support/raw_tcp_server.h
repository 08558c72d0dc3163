#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/test_ca.h"

namespace zorvan::testing {

// A loopback TCP server on 127.0.0.1 at a free port, plain or TLS (with the server certificate of
// a test CA), that keeps every byte each connection sent, in order, and acts as scripted. Runs
// on a thread of its own from construction to destruction. Thread safe.
class RawTcpServer {
  public:
    enum class Mode { Plain, TLS };

    // What the server does with a connection accepted while the script is in force.
    struct Script {
        enum class Action {
            Answer,  // send `answer` once the received bytes hold `trigger`; keep the connection
            Close,   // close once the received bytes hold `trigger` (at once when it is empty)
            Silent,  // read forever, send nothing
        };
        Action action = Action::Answer;
        std::string answer;
        std::string trigger = "\r\n0\r\n\r\n";

        static Script answering(std::string bytes, std::string trigger = "\r\n0\r\n\r\n");
        static Script closing(std::string trigger = "");
        static Script silent();
    };

    explicit RawTcpServer(Mode mode = Mode::Plain, const TestCA* ca = nullptr);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    int port() const;
    void setScript(Script script);

    std::size_t connections() const;
    // What connection `index` (in the order accepted) has sent so far; "" when there is none.
    std::string received(std::size_t index = 0) const;
    // Whether connection `index` has been closed, by either side.
    bool closed(std::size_t index = 0) const;
    // Waits (at most `timeoutSeconds` of real time) until connection `index` has sent at least
    // `count` bytes, or has sent bytes holding `text`; true when it has.
    bool waitForBytes(std::size_t index, std::size_t count, double timeoutSeconds = 10) const;
    bool waitForText(std::size_t index, const std::string& text, double timeoutSeconds = 10) const;
    bool waitForClose(std::size_t index, double timeoutSeconds = 10) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorvan::testing
