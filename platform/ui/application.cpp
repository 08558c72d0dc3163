/*
 * Implements the process-wide Application: a replaceable shared instance and a lifecycle state
 * machine. Each lifecycle step tells the delegate and then posts a notification. URL queries and
 * opens are recorded. Web addresses may be handed to the desktop through a spawned xdg-open, while
 * other schemes answer from a table. Registration calls answer the delegate on a later turn of the
 * main run loop, holding the application weakly.
 */
#include "ui/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/thread.h"
#include "ui/screen.h"
#include "ui/view_controller.h"
#include "ui/window.h"

extern char** environ;

namespace ui {

namespace {

std::shared_ptr<Application>& instance() {
    // Created on first use and replaced by resetShared; callers of sharedPointer keep the previous
    // object alive after a reset.
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return app;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    // A missing colon or an empty scheme yields an empty string; lowercasing makes "Mail:x" and
    // "mail:x" hit the same table entry.
    if (colon == std::string::npos || colon == 0) return "";
    return fnd::str::lower(url.substr(0, colon));
}

bool isWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// Hands a web address to the desktop: no shell, the address is one argument of its own.
void openOnDesktop(const std::string& url) {
    std::string program = "xdg-open";
    // posix_spawnp wants non-const argument strings; the address travels as one argument, so
    // spaces or quotes in it are never split.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        fnd::log::warn("could not start xdg-open");
        return;
    }
    // Reaping the child on a detached thread keeps it from lingering as a zombie without blocking
    // the caller.
    fnd::startThread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

void warnOfMemory(ViewController& controller) {
    controller.didReceiveMemoryWarning();
}

}  // namespace

Application& Application::shared() {
    return *instance();
}

std::shared_ptr<Application> Application::sharedPointer() {
    return instance();
}

void Application::resetShared() {
    instance() = std::make_shared<Application>();
}

void Application::post(const char* name) {
    // shared_from_this needs the application to be owned by a shared_ptr, which instance()
    // provides.
    fnd::NotificationCenter::defaultCenter().post(name, shared_from_this());
}

bool Application::launch() {
    return launch(nullptr);
}

bool Application::launch(const nlohmann::json& options) {
    // launched_ is set before the delegate runs, so a launch from inside the delegate returns
    // false.
    if (launched_) return false;
    launched_ = true;
    state_ = ApplicationState::Inactive;
    // The local copy keeps the delegate alive even if the callback replaces it through
    // setDelegate.
    auto delegate = delegate_;
    bool answer =
        delegate ? delegate->application_didFinishLaunchingWithOptions(*this, options) : true;
    post(kApplicationDidFinishLaunchingNotification);
    return answer;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active || terminated_) return;
    state_ = ApplicationState::Active;
    if (auto delegate = delegate_) delegate->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    // The delegate and observers run while the state still reads Active; it turns Inactive only
    // afterwards.
    if (state_ != ApplicationState::Active) return;
    if (auto delegate = delegate_) delegate->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    // From Active this yields will-resign, then did-enter-background, in that order.
    resignActive();
    if (state_ == ApplicationState::Background) return;
    state_ = ApplicationState::Background;
    if (auto delegate = delegate_) delegate->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    if (auto delegate = delegate_) delegate->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Inactive;
}

void Application::terminate() {
    if (terminated_) return;
    // terminated_ is set before the delegate runs, so becomeActive during applicationWillTerminate
    // does nothing; the state stays as resignActive left it.
    resignActive();
    terminated_ = true;
    if (auto delegate = delegate_) delegate->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    if (auto delegate = delegate_) delegate->applicationDidReceiveMemoryWarning(*this);
    // Only windows with a root view controller are warned, and only that root controller directly.
    for (const auto& window : windows())
        if (auto root = window->rootViewController()) warnOfMemory(*root);
    post(kApplicationDidReceiveMemoryWarningNotification);
}

bool Application::canOpenURL(const std::string& url) {
    // Recorded before any check, even for URLs without a scheme.
    queried_.push_back(url);
    std::string scheme = schemeOf(url);
    if (isWeb(scheme)) return true;
    auto it = installed_.find(scheme);
    // A scheme set as not installed stays in the table but answers false, like an unknown one.
    return it != installed_.end() && it->second;
}

bool Application::openURL(const std::string& url) {
    opened_.push_back(url);
    std::string scheme = schemeOf(url);
    if (isWeb(scheme)) {
        if (opensWebAddressesOnDesktop())
            openOnDesktop(url);
        else
            fnd::log::warn(
                "%@ was not opened (ZORVAN_OPEN_URLS=1 hands web addresses to the desktop)", url);
        // Web addresses report success whether or not they were handed to the desktop.
        return true;
    }
    auto it = installed_.find(scheme);
    return it != installed_.end() && it->second;
}

bool Application::opensWebAddressesOnDesktop() {
    const char* allow = std::getenv("ZORVAN_OPEN_URLS");
    // Only the exact value "1" enables it.
    return allow && std::string(allow) == "1";
}

void Application::setSchemeInstalled(const std::string& scheme, bool installed) {
    installed_[fnd::str::lower(scheme)] = installed;
}

bool Application::deliverURL(const std::string& url, const std::string& sourceApplication) {
    return deliverURL(url, sourceApplication, nullptr);
}

bool Application::deliverURL(const std::string& url, const std::string& sourceApplication,
                             const nlohmann::json& annotation) {
    auto delegate = delegate_;
    if (!delegate) return false;
    // Any answer from the annotated form, even false, is final. handleOpenURL is asked only when
    // that form gives nullopt, and its own nullopt counts as false.
    if (auto answer = delegate->application_openURL_sourceApplication_annotation(
            *this, url, sourceApplication, annotation))
        return *answer;
    return delegate->application_handleOpenURL(*this, url).value_or(false);
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) {
    statusBarHidden_ = hidden;
}

gfx::Rect Application::statusBarFrame() const {
    Screen& screen = Screen::main();
    float width = screen.bounds().width();
    return {0, 0, width, statusBarHidden_ ? 0 : screen.statusBarHeight()};
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    return Window::allWindows();
}

void Application::registerForRemoteNotificationTypes(RemoteNotificationType types) {
    enabledTypes_ = types;
    registerForRemoteNotifications();
}

void Application::registerUserNotificationSettings(RemoteNotificationType types) {
    enabledTypes_ = types;
    std::weak_ptr<Application> weak = std::static_pointer_cast<Application>(shared_from_this());
    // If the application was reset or destroyed before the loop runs this, the lock fails and
    // nothing is called.
    fnd::RunLoop::main().post([weak, types] {
        auto app = weak.lock();
        if (!app) return;
        if (auto delegate = app->delegate_)
            delegate->application_didRegisterUserNotificationSettings(*app, types);
    });
}

void Application::registerForRemoteNotifications() {
    ++registrations_;
    std::weak_ptr<Application> weak = std::static_pointer_cast<Application>(shared_from_this());
    fnd::RunLoop::main().post([weak] {
        auto app = weak.lock();
        if (!app) return;
        auto delegate = app->delegate_;
        if (!delegate) return;
        // The token is read when the task runs, so a token set after the call but before the next
        // loop turn still succeeds.
        if (app->token_)
            delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(*app,
                                                                                   *app->token_);
        else
            delegate->application_didFailToRegisterForRemoteNotificationsWithError(
                *app, "remote notifications are not supported on this system");
    });
}

bool Application::supportsUserNotificationSettings() const {
    return Screen::main().systemMajorVersion() >= 8;
}

std::string Application::deviceTokenDescription(const std::string& token) {
    std::string out = "<";
    for (std::size_t i = 0; i < token.size(); ++i) {
        // A space precedes every fourth byte except the first. Example: bytes 01 02 03 04 05 06
        // give "<01020304 0506>", and an empty token gives "<>".
        if (i > 0 && i % 4 == 0) out += ' ';
        char hex[3];
        // The unsigned char cast keeps bytes of 0x80 and above to two digits; hex holds those two
        // digits plus the terminator.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(token[i]));
        out += hex;
    }
    return out + ">";
}

}  // namespace ui
