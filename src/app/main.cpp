// The zorvan program: runs the application's main run loop in its sandbox until told to stop.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/partner_pay_stand_in.h"
#include "device/location_stand_in.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/sanitizer_suppressions.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "gfx/pango_text_measurer.h"
#include "media/microphone.h"
#include "ui/application.h"
#include "ui/desktop/session_bus.h"
#include "ui/desktop/window_host.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_compositor.h"
#include "ui/window.h"

namespace {

struct Options {
    std::string home;
    double runFor = -1;
    std::string screenshot;
    bool headless = false;
    bool halfSize = false;
    bool skipIntro = false;
    std::string microphone;
    std::string location;
    // The partner applications' answer to a payment: at once, or asked on a console.
    std::string partnerPay = ::isatty(STDIN_FILENO) ? "ask" : "accept";
    // The same for a share handed to WeChat.
    std::string partnerShare = ::isatty(STDIN_FILENO) ? "ask" : "accept";
};

// Draws the screen (every visible window, an open alert over the dimmed screen) into a PNG file.
bool saveScreenshot(const std::string& path) {
    if (!ui::Application::shared().keyWindow()) {
        fnd::log::error("no key window to take a screenshot of");
        return false;
    }
    auto image = ui::renderScreen(ui::Screen::main().scale());
    if (!image || !image->writePNG(path)) {
        fnd::log::error("could not write the screenshot %@", path);
        return false;
    }
    fnd::log::info("screenshot saved to %@", path);
    return true;
}

void usage(std::ostream& out) {
    out << "usage: zorvan [--home DIR] [--run-for SECONDS] [--screenshot FILE] [--headless] "
           "[--half-size] [--skip-intro] [--microphone FILE] [--location LAT,LON]\n"
           "             [--partner-pay MODE] [--partner-share MODE]\n"
           "  --home DIR          the application's home (default $ZORVAN_HOME or "
           "~/.local/share/zorvan)\n"
           "  --run-for SECONDS   stop after this many seconds (default: until SIGINT or SIGTERM)\n"
           "  --screenshot FILE   save the screen as a PNG when the run ends (without\n"
           "                      --run-for, also once launched)\n"
           "  --headless          no window, even when a display is available; the intro pages\n"
           "                      are skipped, as nobody could page through them\n"
           "  --half-size         a window of half the screen's pixels, for small displays\n"
           "  --skip-intro        start past the intro pages of a first run\n"
           "  --microphone FILE   what the microphone hears: a WAV or raw 16-bit PCM file\n"
           "  --location LAT,LON  where the device is, in degrees (default: the settings'\n"
           "                      \"location\" \"fix\"; with neither, locating fails)\n"
           "  --partner-pay MODE  how the stand-in WeChat and Alipay answer a payment: accept,\n"
           "                      refuse or ask (on this console; the default when it is one)\n"
           "  --partner-share MODE  how the stand-in WeChat answers a share: the same modes\n";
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
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v) return false;
            options.screenshot = v;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--half-size") {
            options.halfSize = true;
        } else if (arg == "--skip-intro") {
            options.skipIntro = true;
        } else if (arg == "--microphone") {
            const char* v = value();
            if (!v) return false;
            options.microphone = v;
        } else if (arg == "--location") {
            const char* v = value();
            if (!v || !device::LocationStandIn::parseCoordinate(v)) return false;
            options.location = v;
        } else if (arg == "--partner-pay") {
            const char* v = value();
            zorvan::partner_pay_stand_in::Mode mode;
            if (!v || !zorvan::partner_pay_stand_in::parseMode(v, mode)) return false;
            options.partnerPay = v;
        } else if (arg == "--partner-share") {
            const char* v = value();
            zorvan::partner_pay_stand_in::Mode mode;
            if (!v || !zorvan::partner_pay_stand_in::parseMode(v, mode)) return false;
            options.partnerShare = v;
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            std::exit(0);
        } else {
            return false;
        }
    }
    return true;
}

// The device's position for this run: the option, else the settings' "location" "fix"; the
// places it is named by come from the settings' "location" "places". The person at the computer
// allows the application to know it.
void setUpLocation(const std::string& option) {
    const nlohmann::json location = fnd::json::member(fnd::Bundle::main().settings(), "location");
    auto fix = device::LocationStandIn::parseCoordinate(
        option.empty() ? fnd::json::text(location, "fix") : option);
    std::vector<device::LocationStandIn::Place> places;
    const nlohmann::json& list = fnd::json::member(location, "places");
    if (list.is_array()) {
        for (const auto& entry : list) {
            auto at = device::LocationStandIn::parseCoordinate(fnd::json::text(entry, "at"));
            const nlohmann::json& address = fnd::json::member(entry, "address");
            if (at && address.is_object()) places.push_back({*at, address});
        }
    }
    device::LocationStandIn::setPlaces(std::move(places));
    device::LocationStandIn::setRequestAnswer(device::kAuthorizedWhenInUse);
    device::LocationStandIn::setStandingFix(fix);
}

int stopPipe[2] = {-1, -1};

// Async-signal-safe: one byte to the stop pipe.
void writeStopByte(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(std::cerr);
        return 2;
    }
    // Before any thread of ours starts: it may set a variable.
    ui::desktop::avoidSessionBusAutolaunch();

    // SIGINT and SIGTERM stop the run loop. Libraries may start threads before main (the web
    // engine's allocator does), so a signal can land on any thread: the handler only writes to a
    // pipe, which the run loop watches among its event sources (no thread of its own waits on
    // it). Neither end blocks: a handler never waits on a full pipe.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction onStop {};
    onStop.sa_handler = writeStopByte;
    sigemptyset(&onStop.sa_mask);
    onStop.sa_flags = SA_RESTART;
    sigaction(SIGINT, &onStop, nullptr);
    sigaction(SIGTERM, &onStop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // The fonts are read while the window opens and the launch builds the screens.
    gfx::PangoTextMeasurer::prepareInBackground();
    fnd::RunLoop& loop = fnd::RunLoop::main();
    loop.bindToCurrentThread();
    if (!options.home.empty()) fnd::Sandbox::setHome(options.home);
    if (!options.microphone.empty()) media::Microphone::useFile(options.microphone);
    setUpLocation(options.location);
    zorvan::partner_pay_stand_in::Mode partnerMode = zorvan::partner_pay_stand_in::Mode::Accept;
    zorvan::partner_pay_stand_in::parseMode(options.partnerPay, partnerMode);
    zorvan::partner_pay_stand_in::install(partnerMode);
    zorvan::partner_pay_stand_in::Mode shareMode = zorvan::partner_pay_stand_in::Mode::Accept;
    zorvan::partner_pay_stand_in::parseMode(options.partnerShare, shareMode);
    zorvan::partner_pay_stand_in::installShares(shareMode);

    const fnd::RunLoop::SourceId stopSource = loop.addSource(stopPipe[0], [&loop] {
        char bytes[16];
        while (::read(stopPipe[0], bytes, sizeof bytes) > 0) {
        }
        loop.stop();
    });

    // The 4-inch phone, 320 x 568 points at scale 2.
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    // Typing is the computer's keyboard: no phone keyboard takes room on the screen.
    ui::Keyboard::shared().setHardwareKeyboard(true);
    // With a display the program shows a window: its library loads and connects on a thread
    // of its own while the launch below builds the screens. Without one it runs headless, and
    // the intro pages are skipped, as nobody could page through them.
    const char* display = std::getenv("DISPLAY");
    const bool wantWindow = !options.headless && display && *display;
    if (wantWindow) ui::desktop::WindowHost::prepareInBackground();
    if (options.skipIntro || !wantWindow) zorvan::ViewController::mark_intro_seen();

    if (options.runFor >= 0)
        loop.schedule(fnd::Clock::nowSeconds() + options.runFor, [&loop] { loop.stop(); });

    fnd::log::info("zorvan started in %@", fnd::Sandbox::home());
    // The window opens before the launch, showing the launch picture while the launch builds
    // the screens, as a phone does.
    std::unique_ptr<ui::desktop::WindowHost> window;
    if (wantWindow) {
        ui::desktop::WindowHost::Options windowOptions;
        windowOptions.halfSize = options.halfSize;
        windowOptions.launchImageName = "Default-568h@2x.png";
        window = ui::desktop::WindowHost::open(windowOptions);
        if (!window) fnd::log::info("running headless");
    }
    ui::Application& app = ui::Application::shared();
    auto delegate = std::make_shared<zorvan::AppDelegate>();
    app.setDelegate(delegate);
    app.launch();
    app.becomeActive();
    // When the first frame reached the screen and when the first one showing the launched
    // screens did (headless: when the launched program first waited), on the system's monotonic
    // clock, so that whoever started the program can tell its start-up time (logged at the info
    // level).
    fnd::RunLoop::SourceId firstFrameObserver = loop.addBeforeWaitObserver(
        [host = window.get(), reportedFirst = false, reportedScreens = false]() mutable {
            const auto logAt = [](const char* what, double at) {
                fnd::log::info("%@ at monotonic %@ s", std::string(what), std::to_string(at));
            };
            if (!host) {
                if (reportedFirst) return;
                reportedFirst = true;
                logAt("launched and waiting",
                      std::chrono::duration<double>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
                return;
            }
            if (!reportedFirst && host->framesPresented() > 0) {
                reportedFirst = true;
                logAt("first frame presented", host->firstFrameSeconds());
            }
            if (!reportedScreens && host->firstWindowsFrameSeconds() >= 0) {
                reportedScreens = true;
                logAt("launched screens presented", host->firstWindowsFrameSeconds());
            }
        });
    // An open-ended run also leaves a screenshot once launched, for whoever waits on it.
    bool screenshotFailed = false;
    if (!options.screenshot.empty() && options.runFor < 0)
        loop.post([&] { screenshotFailed = !saveScreenshot(options.screenshot); });
    loop.run();
    loop.removeBeforeWaitObserver(firstFrameObserver);
    loop.removeSource(stopSource);
    // The screenshot shows where the run got to.
    if (!options.screenshot.empty()) screenshotFailed = !saveScreenshot(options.screenshot);
    window.reset();
    app.terminate();
    delegate->join_start_thread();
    fnd::UserDefaults::standard().synchronize();
    // The screens end here, while what they use at their end still exists, not among the
    // statics at exit, whose order is not theirs. What their ending posts runs too.
    app.setDelegate(nullptr);
    delegate.reset();
    for (int turn = 0; turn < 100 && loop.runOnce(0); ++turn) {
    }
    fnd::log::info("zorvan stopped");
    return screenshotFailed ? 1 : 0;
}
