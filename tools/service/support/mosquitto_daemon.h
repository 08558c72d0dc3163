#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "support/test_ca.h"

namespace zorvan::testing {

// The real Debian mosquitto broker for one test (or the demo service): 127.0.0.1 on a free port,
// TLS with the CA's server certificate, a client certificate from that CA required, everything
// logged to a file, running as the caller's own user (so it reads the keys). Started by the
// constructor (running() tells whether it came up) and stopped by the destructor, or when the
// thread that made it ends (so a killed caller leaves no broker behind).
class MosquittoDaemon {
  public:
    static constexpr const char* kProgram = "/usr/sbin/mosquitto";

    explicit MosquittoDaemon(const TestCA* ca = nullptr);  // TestCA::shared() when none
    // With more configuration lines (e.g. "log_dest topic"), on `port` when it is free (a free
    // one otherwise, or when 0).
    MosquittoDaemon(const TestCA* ca, const std::vector<std::string>& moreConfig, int port = 0);
    ~MosquittoDaemon();
    MosquittoDaemon(const MosquittoDaemon&) = delete;
    MosquittoDaemon& operator=(const MosquittoDaemon&) = delete;

    bool running() const { return running_; }
    int port() const { return port_; }
    const std::string& logFile() const { return logFile_; }
    pid_t pid() const { return pid_; }
    std::string log() const;

  private:
    std::string dir_, logFile_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace zorvan::testing
