#include "support/mosquitto_daemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "fnd/file.h"
#include "fnd/str.h"

namespace zorvan::testing {

namespace {

// `wanted` when it is free (bound as the broker binds, so connections of a broker before it in
// TIME_WAIT do not count), else a free port.
int freePort(int wanted = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(wanted));
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port == 0 && wanted != 0 ? freePort() : port;
}

bool accepting(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The configuration files that running brokers were started with (their command lines).
std::set<std::string> configsInUse() {
    std::set<std::string> configs;
    for (const auto& pid : fnd::file::list("/proc")) {
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto line = fnd::file::read("/proc/" + pid + "/cmdline");
        if (!line) continue;
        for (const auto& argument : fnd::str::components(*line, std::string(1, '\0')))
            if (fnd::str::hasSuffix(argument, "/mosquitto.conf")) configs.insert(argument);
    }
    return configs;
}

std::string userName() {
    passwd* pw = getpwuid(geteuid());
    return pw ? pw->pw_name : "root";
}

}  // namespace

MosquittoDaemon::MosquittoDaemon(const TestCA* ca) : MosquittoDaemon(ca, {}) {}

MosquittoDaemon::MosquittoDaemon(const TestCA* ca, const std::vector<std::string>& moreConfig,
                                 int port) {
    const TestCA& certs = ca ? *ca : TestCA::shared();
    std::error_code noTemp;
    const std::string temp = std::filesystem::temp_directory_path(noTemp).string();
    removeStaleFolders(temp);
    if (!claimFolder(temp, dir_, lockFd_)) return;
    logFile_ = dir_ + "/mosquitto.log";
    const std::string config = dir_ + "/mosquitto.conf";
    // A port freed a moment ago may be taken meanwhile: try a few.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freePort(attempt == 0 ? port : 0);
        {
            std::ofstream out(config);
            out << "per_listener_settings false\n"
                << "allow_anonymous true\n"
                << "persistence false\n"
                << "user " << userName() << "\n"
                << "log_dest file " << logFile_ << "\n"
                << "log_type all\n"
                << "connection_messages true\n"
                << "max_queued_messages 100000\n"
                << "listener " << port_ << " 127.0.0.1\n"
                << "cafile " << certs.caFile() << "\n"
                << "certfile " << certs.certFile() << "\n"
                << "keyfile " << certs.keyFile() << "\n"
                << "require_certificate true\n";
            for (const auto& line : moreConfig)
                out << line << "\n";
        }
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The broker ends with whoever started it, also when that is killed (a test run
            // out of time): left running, it would keep the caller's output open, and the
            // test runner waits on that. The thread that starts it must live as long.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(0);
            // A caller that takes its stop signals with sigwait has them blocked, and exec
            // keeps the mask: the broker would never stop on SIGTERM.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execl(kProgram, kProgram, "-c", config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) return;
        // Up when it accepts connections; gone when it exited (port taken, bad set-up).
        for (int i = 0; i < 2000; ++i) {
            int status;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            if (accepting(port_)) {
                running_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

MosquittoDaemon::~MosquittoDaemon() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool MosquittoDaemon::claimFolder(const std::string& parent, std::string& folder, int& lockFd) {
    std::string pattern = fnd::file::join(parent, std::string(kFolderPrefix) + "XXXXXX");
    if (!mkdtemp(pattern.data())) return false;
    // Close-on-exec: the broker must not hold its owner's lock after the owner is gone.
    const int fd = ::open(fnd::file::join(pattern, kLockName).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return false;
    }
    folder = pattern;
    lockFd = fd;
    return true;
}

void MosquittoDaemon::removeStaleFolders(const std::string& parent) {
    const uid_t me = ::geteuid();
    std::optional<std::set<std::string>> running;
    for (const auto& name : fnd::file::list(parent)) {
        if (!fnd::str::hasPrefix(name, kFolderPrefix)) continue;
        const std::string folder = fnd::file::join(parent, name);
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != me)
            continue;
        // A folder of the last minute may be one whose owner has not locked it yet.
        if (double(info.st_mtime) > double(::time(nullptr)) - kYoungSeconds) continue;
        if (!running) running = configsInUse();
        if (running->count(fnd::file::join(folder, "mosquitto.conf"))) continue;
        // No lock file, and no broker: its owner died making it, or made it before the lock.
        const int fd =
            ::open(fnd::file::join(folder, kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        // Closed after the removal, so no new owner can take a folder being removed.
        if (fd >= 0) ::close(fd);
    }
}

std::string MosquittoDaemon::log() const {
    std::ifstream in(logFile_);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace zorvan::testing
