#include "ui/web/webkit/web_display.h"

#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui::web_display {

namespace {

pid_t serverPid = -1;
std::string authFolder;  // private (0700), holds the server's one cookie
std::string authFile;

constexpr std::size_t kCookieBytes = 16;

void removeAuth() {
    if (!authFile.empty()) unlink(authFile.c_str());
    if (!authFolder.empty()) rmdir(authFolder.c_str());
    authFile.clear();
    authFolder.clear();
}

void endServer() {
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
        serverPid = -1;
    }
    removeAuth();
}

// A folder only this user can enter, under the session's runtime folder when there is one.
std::string makePrivateFolder() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!base || !*base || stat(base, &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || access(base, W_OK) != 0)
        base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string pattern = std::string(base) + "/zorvan-display-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;  // mkdtemp makes it 0700
}

// Writes one wildcard-address entry for the cookie (any display number when `number` is "")
// to a new 0600 file and moves it over `path`. The server reads every cookie of the file;
// clients pick the entry of their display number.
bool writeAuthority(const std::string& path, const std::string& number,
                    const unsigned char (&cookie)[kCookieBytes]) {
    std::string fresh = path + ".new";
    unlink(fresh.c_str());
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        unlink(fresh.c_str());
        return false;
    }
    char name[] = "MIT-MAGIC-COOKIE-1";  // the library takes it unconst
    Xauth entry{};
    entry.family = FamilyWild;
    entry.address = const_cast<char*>("");
    entry.address_length = 0;
    entry.number = const_cast<char*>(number.c_str());
    entry.number_length = static_cast<unsigned short>(number.size());
    entry.name = name;
    entry.name_length = sizeof name - 1;
    entry.data = reinterpret_cast<char*>(const_cast<unsigned char*>(cookie));
    entry.data_length = kCookieBytes;
    bool written = XauWriteAuth(out, &entry) == 1;
    written = std::fflush(out) == 0 && written;
    written = fsync(fileno(out)) == 0 && written;
    written = std::fclose(out) == 0 && written;
    if (!written || rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

// Xvfb writes the display number it took to the descriptor named by -displayfd. Only clients
// that show the cookie of the authority file get in: the server has no other access list.
std::string startServer() {
    unsigned char cookie[kCookieBytes];
    if (getrandom(cookie, sizeof cookie, 0) != static_cast<ssize_t>(sizeof cookie)) return "";
    authFolder = makePrivateFolder();
    if (authFolder.empty()) return "";
    authFile = authFolder + "/Xauthority";
    if (!writeAuthority(authFile, "", cookie)) {
        removeAuth();
        return "";
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        removeAuth();
        return "";
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        removeAuth();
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
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-auth", authFile.c_str(), "-screen", "0",
               "1920x1080x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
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
    // The entry names the display now, as clients look theirs up by its number.
    if (number.empty() || !writeAuthority(authFile, number, cookie)) {
        endServer();
        return "";
    }
    explicit_bzero(cookie, sizeof cookie);
    return ":" + number;
}

}  // namespace

const std::string& ensure() {
    static const std::string display = [] {
        const char* own = std::getenv("DISPLAY");
        if (own && *own) return std::string(own);
        std::string started = startServer();
        // The engine's X connection and the web processes it spawns find their display and
        // cookie here; set once, on the main thread, before GTK starts or the engine starts any
        // thread of its own.
        if (!started.empty()) {
            setenv("XAUTHORITY", authFile.c_str(), 1);
            setenv("DISPLAY", started.c_str(), 1);
        }
        return started;
    }();
    return display;
}

}  // namespace ui::web_display
