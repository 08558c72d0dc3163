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
// thread that made it ends (so a killed caller leaves no broker behind). Its folder (configuration
// and log) is in the temporary folder, locked while its owner lives; folders that a killed owner
// left behind (no lock held, no broker running on their configuration) are removed when the next
// broker starts.
class MosquittoDaemon {
  public:
    static constexpr const char* kProgram = "/usr/sbin/mosquitto";
    static constexpr const char* kFolderPrefix = "zorvan-mosquitto-";
    static constexpr const char* kLockName = "owner.lock";
    // Folders younger than this are left alone: their owner may still be making them.
    static constexpr double kYoungSeconds = 60;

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

    // Makes a new folder in `parent` and locks it for this process until `lockFd` is closed;
    // false when it cannot.
    static bool claimFolder(const std::string& parent, std::string& folder, int& lockFd);
    // Removes the brokers' folders in `parent`, older than kYoungSeconds, that no living owner
    // holds and no running broker uses.
    static void removeStaleFolders(const std::string& parent);

  private:
    std::string dir_, logFile_;
    int lockFd_ = -1;
    int port_ = 0;
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace zorvan::testing
