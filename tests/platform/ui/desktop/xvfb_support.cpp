#include "platform/ui/desktop/xvfb_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace zorvan::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;

pid_t spawnProgram(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for the child until the deadline, polling its status; kills it when time is up.
int reap(pid_t pid, SteadyClock::time_point deadline) {
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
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
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

int runProgram(const std::vector<std::string>& args, double timeoutSeconds) {
    pid_t pid = spawnProgram(args, nullptr);
    if (pid < 0) return -1;
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
    return reap(pid, deadline);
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
    if (pid_ < 0) {
        ::close(fds[0]);
        return;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
    while (number.find('\n') == std::string::npos && SteadyClock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (::poll(&p, 1, int(std::max<long long>(1, left.count()))) <= 0) continue;
        char buffer[32];
        ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, std::size_t(got));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    number.erase(number.find('\n'));
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace zorvan::testing
