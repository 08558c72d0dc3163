#include "support/mosquitto_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

std::string userName() {
    passwd* pw = getpwuid(geteuid());
    return pw ? pw->pw_name : "root";
}

}  // namespace

MosquittoDaemon::MosquittoDaemon(const TestCA* ca) : MosquittoDaemon(ca, {}) {}

MosquittoDaemon::MosquittoDaemon(const TestCA* ca, const std::vector<std::string>& moreConfig,
                                 int port) {
    const TestCA& certs = ca ? *ca : TestCA::shared();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvan-mosquitto-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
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
}

std::string MosquittoDaemon::log() const {
    std::ifstream in(logFile_);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace zorvan::testing
