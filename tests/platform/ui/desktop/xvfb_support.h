#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace zorvan::testing {

// Whether a program is found on $PATH.
bool haveProgram(const std::string& name);

// Runs a program to its end (bounded: killed after the time-out); its exit status, or -1.
int runProgram(const std::vector<std::string>& args, double timeoutSeconds = 20);

// A private X server (Xvfb) on a display it picks itself (-displayfd), stopped by the
// destructor. Not started when Xvfb is missing or does not come up within the time-out.
class XvfbServer {
  public:
    explicit XvfbServer(const std::string& screen = "1024x1280x24", double timeoutSeconds = 20);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N"
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace zorvan::testing
