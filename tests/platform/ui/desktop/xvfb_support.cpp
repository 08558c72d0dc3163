/*
 * Helpers for tests that drive desktop programs: finding and running programs under a time limit,
 * polling a condition, reading a command's first line, comparing captured images, and managing a
 * background child and a private Xvfb server. Children are started with posix_spawnp through
 * spawnProgram and collected by reap, which polls waitpid and kills at the deadline. ChildProgram
 * remembers whether it has reaped its child, so running, finish, signal and the destructor never
 * reap it twice or signal it once reaped. SuiteXvfb keeps one XvfbServer in a static pointer
 * shared by a whole suite between start() and stop().
 */
#include "platform/ui/desktop/xvfb_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "gfx/image.h"

extern char** environ;

namespace zorvan::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;

// argv points into the strings of args, which outlive the call; posix_spawnp looks argv[0] up on
// PATH. A failed spawn gives -1, so callers test pid < 0.
pid_t spawnProgram(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions,
                   char** env = environ) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), env) != 0) return -1;
    return pid;
}

// Turns fractional seconds into a steady-clock time point, e.g. 0.25 gives now plus 250 ms;
// changes to the wall clock do not move it.
SteadyClock::time_point deadlineIn(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                    std::chrono::duration<double>(seconds));
}

// Waits for the child until the deadline, polling its status; kills it when time is up.
int reap(pid_t pid, SteadyClock::time_point deadline) {
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        // The exit code after a normal exit, -1 after death by a signal.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // waitpid failed, e.g. the child was already reaped.
        if (done < 0) return -1;
        // At the deadline the child is killed, then waited for without WNOHANG so it leaves no
        // zombie.
        if (SteadyClock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        // A short blocking wait on nothing: there is no portable way to poll a child's exit.
        ::poll(nullptr, 0, 5);
    }
}

}  // namespace

bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to /usr/bin and /bin; empty entries are skipped.
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

int runProgram(const std::vector<std::string>& args, double timeoutSeconds) {
    // The child inherits this process's standard streams and environment.
    pid_t pid = spawnProgram(args, nullptr);
    if (pid < 0) return -1;
    return reap(pid, deadlineIn(timeoutSeconds));
}

bool eventually(const std::function<bool()>& condition, double seconds, int pollMs) {
    auto deadline = deadlineIn(seconds);
    // The condition is tried before the deadline is checked, so it runs at least once even with
    // zero seconds, and a success always wins over a time-out.
    while (!condition()) {
        if (SteadyClock::now() >= deadline) return false;
        ::poll(nullptr, 0, pollMs);
    }
    return true;
}

std::string firstLineOf(const std::string& command) {
    // pclose runs when the pointer goes, waiting for the command to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return "";
    char line[256] = {};
    // At most 255 characters are read; no output at all gives "".
    if (!std::fgets(line, sizeof line, pipe.get())) return "";
    std::string text = line;
    // Strips trailing newlines and spaces only, e.g. "1234 \n" becomes "1234".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

long countMismatches(const gfx::Image& a, const gfx::Image& b, std::string* first) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return -1;
    long mismatches = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            auto p = a.pixel(x, y), q = b.pixel(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
            // The post-increment makes this true only for the first mismatch, described like "3,7:
            // 255 0 0 vs 254 0 0".
            if (mismatches++ == 0 && first) {
                std::ostringstream out;
                out << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b)
                    << " vs " << int(q.r) << " " << int(q.g) << " " << int(q.b);
                *first = out.str();
            }
        }
    }
    return mismatches;
}

ChildProgram::ChildProgram(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment,
                           bool keepErrorOutput) {
    std::vector<std::string> env;
    // Copies this process's environment, dropping each entry whose name, the text before the first
    // '=', the caller sets.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    // Empty values are not added back, which leaves the variable unset in the child.
    for (const auto& [name, value] : environment)
        if (!value.empty()) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    // envp points into the strings of env, which stay unchanged until the spawn.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends are close-on-exec; the child's dup2 copy on descriptor 2 is not, so only its
    // standard error stays on the pipe. When the pipe fails, standard error is inherited and
    // errorFd_ stays -1.
    if (keepErrorOutput && ::pipe2(fds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        errorFd_ = fds[0];
    }
    pid_ = spawnProgram(args, &actions, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the write end so reads see end of file once the child closes its copy.
    if (fds[1] >= 0) ::close(fds[1]);
}

ChildProgram::~ChildProgram() {
    if (errorFd_ >= 0) ::close(errorFd_);
    // Kills and reaps only a child that was started and not yet reaped.
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::string ChildProgram::waitForErrorLine(const std::string& text, double seconds) {
    if (errorFd_ < 0) return "";
    auto deadline = deadlineIn(seconds);
    for (;;) {
        // Whole lines already buffered are used first; lines without the text are dropped, and a
        // trailing partial line is kept for the next call.
        for (auto end = errorText_.find('\n'); end != std::string::npos;
             end = errorText_.find('\n')) {
            std::string line = errorText_.substr(0, end);
            errorText_.erase(0, end + 1);
            if (line.find(text) != std::string::npos) return line;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return "";
        pollfd p{errorFd_, POLLIN, 0};
        // A poll time-out or interruption loops back to the deadline test.
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t got = ::read(errorFd_, buffer, sizeof buffer);
        // End of file or a read error ends the wait with "".
        if (got <= 0) return "";
        errorText_.append(buffer, std::size_t(got));
    }
}

bool ChildProgram::running() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    // Any result but this child's pid from the non-blocking wait counts as still running.
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    // Once reaped, the status is kept and later calls return false without waiting again.
    reaped_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void ChildProgram::signal(int number) {
    // After reaping, the pid may belong to another process, so no signal is sent.
    if (pid_ > 0 && !reaped_) ::kill(pid_, number);
}

int ChildProgram::finish(double seconds) {
    if (pid_ <= 0 || reaped_) return exitStatus_;
    // Marked before waiting, so a second finish returns the same status and the destructor does
    // not kill again; a child that outlives the deadline is killed by reap and reports -1.
    reaped_ = true;
    exitStatus_ = reap(pid_, deadlineIn(seconds));
    return exitStatus_;
}

XvfbServer::XvfbServer(const std::string& screen, double timeoutSeconds) {
    if (!haveProgram("Xvfb")) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_ = spawnProgram({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                         "-nolisten", "tcp", "-noreset"},
                        nullptr);
    ::close(fds[1]);
    // The write end is already closed here, so when Xvfb exits the read below gets end of file
    // instead of waiting out the time-out.
    if (pid_ < 0) {
        ::close(fds[0]);
        return;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    auto deadline = deadlineIn(timeoutSeconds);
    while (number.find('\n') == std::string::npos && SteadyClock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        // Waits at least 1 ms so a remaining time that rounds to 0 still polls.
        if (::poll(&p, 1, int(std::max<long long>(1, left.count()))) <= 0) continue;
        char buffer[32];
        ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, std::size_t(got));
    }
    ::close(fds[0]);
    // Without a whole line in time display_ stays empty, so running() is false while pid_ still
    // lets the destructor stop the process.
    if (number.find('\n') == std::string::npos) return;
    // E.g. "99\n" gives display_ ":99".
    number.erase(number.find('\n'));
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    // SIGTERM then a blocking wait, so the server is gone before the destructor returns.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

XvfbServer* SuiteXvfb::server_ = nullptr;

// Creates the server only once, and only when Xvfb and both tools the suite uses are on PATH, with
// the default screen and time-out.
void SuiteXvfb::start() {
    if (!server_ && haveProgram("Xvfb") && haveProgram("xdotool") && haveProgram("import"))
        server_ = new XvfbServer();
}

void SuiteXvfb::stop() {
    delete server_;
    server_ = nullptr;
}

std::string SuiteXvfb::unavailable() {
    // No server object means a tool was missing or start() was not called.
    if (!server_) return "needs Xvfb, xdotool and ImageMagick's import";
    if (!server_->running()) return "Xvfb did not start";
    return "";
}

pid_t SuiteXvfb::pid() {
    return server_ && server_->running() ? server_->pid() : 0;
}

const std::string& SuiteXvfb::display() {
    // A function-local static, so the returned reference stays valid when there is no server.
    static const std::string none;
    return server_ ? server_->display() : none;
}

}  // namespace zorvan::testing
