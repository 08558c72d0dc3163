#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace zorvan::testing {

// Whether a program is found on $PATH.
bool haveProgram(const std::string& name);

// Runs a program to its end (bounded: killed after the time-out); its exit status, or -1.
int runProgram(const std::vector<std::string>& args, double timeoutSeconds = 20);

// Polls for a condition until the deadline (every `pollMs` of wall time, never beyond it).
bool eventually(const std::function<bool()>& condition, double seconds = 20, int pollMs = 20);

// The first line a shell command prints, trailing blanks removed, or "".
std::string firstLineOf(const std::string& command);

// Pixels whose red, green or blue differ between two pictures of the same size (alpha is not
// compared: a window capture has none); `first` describes the first such pixel. -1 when the
// sizes differ.
long countMismatches(const gfx::Image& a, const gfx::Image& b, std::string* first = nullptr);

// A program started in the background with changes to the environment (an empty value unsets
// the variable), its standard error kept for reading when asked; killed and reaped by the
// destructor when still running.
class ChildProgram {
  public:
    ChildProgram(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment = {},
                 bool keepErrorOutput = false);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running();
    void signal(int number);
    // The next line of its standard error holding `text` (bounded); "" at its end or time-out.
    std::string waitForErrorLine(const std::string& text, double seconds = 20);
    // Waits for the end (bounded); its exit status, or -1 when it had to be killed.
    int finish(double seconds = 30);

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitStatus_ = -1;
    int errorFd_ = -1;
    std::string errorText_;
};

// A private X server (Xvfb) on a display it picks itself (-displayfd), stopped by the
// destructor. Not started when Xvfb is missing or does not come up within the time-out.
class XvfbServer {
  public:
    explicit XvfbServer(const std::string& screen = "1024x1280x24", double timeoutSeconds = 20);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    pid_t pid() const { return pid_; }
    // ":N"
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// One private X server for the tests of a suite that drive windows with xdotool and capture
// them with ImageMagick's import: start() in SetUpTestSuite, stop() in TearDownTestSuite, and
// each test skips with unavailable() when that is not empty.
class SuiteXvfb {
  public:
    static void start();
    static void stop();
    // Why the suite cannot run here, or "" when the server is up.
    static std::string unavailable();
    // ":N" of the running server.
    static const std::string& display();
    // Its process (0 when none).
    static pid_t pid();

  private:
    static XvfbServer* server_;
};

}  // namespace zorvan::testing
