// The zorvan program: runs the application's main run loop in its sandbox until told to stop.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "fnd/clock.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"

namespace {

struct Options {
    std::string home;
    double runFor = -1;
};

void usage(std::ostream& out) {
    out << "usage: zorvan [--home DIR] [--run-for SECONDS]\n"
           "  --home DIR          the application's home (default $ZORVAN_HOME or ~/.local/share/zorvan)\n"
           "  --run-for SECONDS   stop after this many seconds (default: until SIGINT or SIGTERM)\n";
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--home") {
            const char* v = value();
            if (!v) return false;
            options.home = v;
        } else if (arg == "--run-for") {
            const char* v = value();
            if (!v) return false;
            options.runFor = fnd::str::doubleValue(v);
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            std::exit(0);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(std::cerr);
        return 2;
    }

    // Signals are taken by one thread with sigwait, which asks the run loop to stop; every other
    // thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    fnd::RunLoop& loop = fnd::RunLoop::main();
    loop.bindToCurrentThread();
    if (!options.home.empty()) fnd::Sandbox::setHome(options.home);

    std::thread([stopSignals] {
        int received = 0;
        if (sigwait(&stopSignals, &received) == 0) fnd::RunLoop::main().stop();
    }).detach();

    if (options.runFor >= 0)
        loop.schedule(fnd::Clock::nowSeconds() + options.runFor, [&loop] { loop.stop(); });

    fnd::log::info("zorvan started in %@", fnd::Sandbox::home());
    loop.run();
    fnd::UserDefaults::standard().synchronize();
    fnd::log::info("zorvan stopped");
    return 0;
}
