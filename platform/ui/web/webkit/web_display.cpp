#include "ui/web/webkit/web_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

namespace ui::web_display {

namespace {

pid_t serverPid = -1;

void endServer() {
    if (serverPid <= 0) return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

// Xvfb writes the display number it took to the descriptor named by -displayfd.
std::string startServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        // The server must not outlive a process that dies without running its exit handlers.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        int out = dup(fds[1]);  // without close-on-exec
        std::string fd = std::to_string(out);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    serverPid = pid;
    std::atexit(endServer);
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    // Bounded: a server that does not come up within ten seconds is given up on.
    while (poll(&waitFor, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        endServer();
        return "";
    }
    return ":" + number;
}

}  // namespace

const std::string& ensure() {
    static const std::string display = [] {
        const char* own = std::getenv("DISPLAY");
        if (own && *own) return std::string(own);
        std::string started = startServer();
        // The web processes the engine spawns find their display here; set once, on the main
        // thread, before the engine starts any thread of its own.
        if (!started.empty()) setenv("DISPLAY", started.c_str(), 1);
        return started;
    }();
    return display;
}

}  // namespace ui::web_display
