// zorvan-service: the demo service on 127.0.0.1, answering the application from resources/demo/.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/sanitizer_suppressions.h"
#include "fnd/str.h"

namespace {

// Options passed through to the service, plus the two files main writes itself once the service is
// up; both stay empty unless their flags are given.
struct ServiceArgs {
    zorvan::demo::DemoService::Options service;
    std::string portFile;
    std::string settingsFile;
};

// Printed to stdout for --help, and to stderr before exit status 2 when the arguments do not
// parse.
void printUsage(std::ostream& out) {
    out << "usage: zorvan-service [--port N] [--broker-port N] [--or-free-ports]\n"
           "                      [--port-file FILE] [--settings-out FILE]\n"
           "                      [--folder DIR] [--data DIR] [--listen 127.0.0.1]\n"
           "  --port N             the port to listen on (default 0: a free one)\n"
           "  --broker-port N      the chat broker's port (default 0: a free one)\n"
           "  --or-free-ports      when a port asked for is taken, take a free one instead\n"
           "                       of stopping (the settings written name the ports taken)\n"
           "  --port-file FILE     write the port there once listening\n"
           "  --settings-out FILE  write the application's settings override there (hosts,\n"
           "                       keys, and this service's CA as the only one trusted)\n"
           "  --folder DIR         the service's own folder, holding its CA (default\n"
           "                       $XDG_DATA_HOME/zorvan-service or "
           "~/.local/share/zorvan-service)\n"
           "  --data DIR           the demo data (default: demo/ in the application bundle)\n"
           "  --listen ADDRESS     only 127.0.0.1 is accepted\n"
           "  --reset              start over: forget accounts, follows, edits, uploads and\n"
           "                       chats, and seed the store from the demo data again\n"
           "  --quiet              no line per request on the console\n"
           "  --no-chat            no chat broker (by default mosquitto is started with this\n"
           "                       service's CA and chat messages are relayed through it)\n"
           "  --help               this text\n"
           "The service keeps its state in demo.sqlite in its folder, beside its CA.\n";
}

// An unset or empty XDG_DATA_HOME falls back to HOME, and an unset or empty HOME falls back to
// /tmp; with XDG_DATA_HOME=/x the folder is /x/zorvan-service.
std::string defaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fnd::file::join(xdg, "zorvan-service");
    const char* home = std::getenv("HOME");
    return fnd::file::join(home && *home ? home : "/tmp", ".local/share/zorvan-service");
}

// Flags that take no value are matched first; any other argument takes the next one as its value,
// so an unknown flag or a missing value fails the whole parse. --help exits the process on the
// spot.
bool parseArgs(int argc, char** argv, ServiceArgs& args) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            std::exit(0);
        }
        if (arg == "--reset") {
            args.service.reset = true;
            continue;
        }
        if (arg == "--quiet") {
            args.service.logRequests = false;
            continue;
        }
        if (arg == "--no-chat") {
            args.service.chat = false;
            continue;
        }
        if (arg == "--or-free-ports") {
            args.service.portFallback = true;
            continue;
        }
        // A flag that needs a value but comes last, such as a trailing --port, fails here.
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--port" || arg == "--broker-port") {
            // Only digits and at most five of them, so stoi cannot overflow: 65535 passes, while
            // 70000 and 123456 fail; 0 passes and leaves the port to be picked freely.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
                value.size() > 5 || std::stoi(value) > 65535)
                return false;
            (arg == "--port" ? args.service.port : args.service.brokerPort) = std::stoi(value);
        } else if (arg == "--port-file") {
            args.portFile = value;
        } else if (arg == "--settings-out") {
            args.settingsFile = value;
        } else if (arg == "--folder") {
            args.service.folder = value;
        } else if (arg == "--data") {
            args.service.data = value;
        } else if (arg == "--listen") {
            args.service.listen = value;
        } else {
            // Unknown flags fail the parse rather than being skipped.
            return false;
        }
    }
    return true;
}

// Written whole, then renamed, so that a script waiting for the file never reads half of it.
// Owner only: the settings override carries the payment partners' key.
bool writeWhole(const std::string& path, const std::string& text) {
    return fnd::file::writeAtomic(path, text, 0600, fnd::file::Durability::cache);
}

}  // namespace

int main(int argc, char** argv) {
    ServiceArgs args;
    // Chat is on by default only when the mosquitto program is present; --no-chat can still turn
    // it off, but no flag turns it on when the program is missing.
    args.service.chat = fnd::file::exists(zorvan::testing::MosquittoDaemon::kProgram);
    if (!parseArgs(argc, argv, args)) {
        printUsage(std::cerr);
        return 2;
    }
    // Defaults are filled only after parsing, so --folder and --data take precedence over them.
    if (args.service.folder.empty()) args.service.folder = defaultFolder();
    if (args.service.data.empty()) args.service.data = fnd::Bundle::main().path() + "/demo";
    // Lines come from the server's threads; one lock keeps them whole.
    static std::mutex consoleMutex;
    // Each line is written and flushed under the lock, so lines from different threads do not
    // interleave.
    args.service.say = [](const std::string& line) {
        std::lock_guard lock(consoleMutex);
        std::cout << line << std::endl;
    };
    args.service.recordCalls = false;

    // Stop signals are taken by sigwait below; the server's threads inherit the blocked mask.
    sigset_t stopSignals;
    // Blocked before the service starts so that every thread it creates inherits the mask, leaving
    // SIGINT and SIGTERM pending for the sigwait in main; SIGPIPE is ignored process-wide so a
    // client that hangs up does not end the service.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto service = zorvan::demo::DemoService::start(args.service, error);
    // A start that fails with chat on is retried once with chat off, so a broker that will not
    // start does not keep the service down; the first error is reported only as a warning.
    if (!service && args.service.chat) {
        std::cerr << "zorvan-service: " << error << "; going on without chat" << std::endl;
        args.service.chat = false;
        service = zorvan::demo::DemoService::start(args.service, error);
    }
    if (!service) {
        std::cerr << "zorvan-service: " << error << std::endl;
        return 1;
    }
    // The settings file is written before the port file, so a script waiting for the port file
    // finds the settings already complete; if either write fails, the service ends with status 1.
    if (!args.settingsFile.empty() &&
        !writeWhole(args.settingsFile, service->settingsOverride().dump(2) + "\n")) {
        std::cerr << "zorvan-service: cannot write " << args.settingsFile << std::endl;
        return 1;
    }
    if (!args.portFile.empty() &&
        !writeWhole(args.portFile, std::to_string(service->port()) + "\n")) {
        std::cerr << "zorvan-service: cannot write " << args.portFile << std::endl;
        return 1;
    }
    std::cout << "zorvan-service: listening on https://127.0.0.1:" << service->port() << "\n";
    if (service->brokerPort() != 0)
        std::cout << "zorvan-service: chat broker on 127.0.0.1:" << service->brokerPort() << "\n";
    else
        std::cout << "zorvan-service: no chat broker; chat stays offline\n";
    std::cout << "zorvan-service: CA " << service->caFile() << "\n"
              << "zorvan-service: store " << service->storeFile() << "\n"
              << "zorvan-service: the code " << service->signInCode()
              << " registers a new phone number (and signs it in until it has a password)"
              << " and resets a password after 忘记密码 asks for it" << std::endl;

    // The main thread sleeps here until SIGINT or SIGTERM arrives; returning then lets the service
    // go out of scope.
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "zorvan-service: stopped" << std::endl;
    return 0;
}
