#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gfx/geometry.h"
#include "ui/flags.h"
#include "ui/responder.h"

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };

enum class RemoteNotificationType : std::uint32_t {
    None = 0,
    Badge = 1u << 0,
    Sound = 1u << 1,
    Alert = 1u << 2,
    NewsstandContentAvailability = 1u << 3,
};
UI_FLAGS(RemoteNotificationType)

enum class StatusBarStyle { Default, LightContent };
enum class StatusBarAnimation { None, Fade, Slide };

// Posted (object: the application) after the delegate has been told.
inline constexpr const char* kApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

// The application's delegate. Methods that answer return nullopt when the delegate does not
// implement them.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool application_didFinishLaunchingWithOptions(Application&, const nlohmann::json&) {
        return true;
    }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    // Another application opened a URL of ours; the second form (with the source application)
    // is asked first, the first only when the second does not answer.
    virtual std::optional<bool> application_handleOpenURL(Application&, const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> application_openURL_sourceApplication_annotation(
        Application&, const std::string&, const std::string&, const nlohmann::json&) {
        return std::nullopt;
    }
    // The device token is raw bytes (see Application::deviceTokenDescription).
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                              const std::string&) {}
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(Application&,
                                                                              const std::string&) {}
    virtual void application_didRegisterUserNotificationSettings(Application&,
                                                                 RemoteNotificationType) {}
    virtual void application_didReceiveRemoteNotification(Application&, const nlohmann::json&) {}
};

// The running application: its delegate and lifecycle, windows, badge, status bar, outside
// URLs and remote-notification registration. The lifecycle is driven by the program (or a
// test): launch, becomeActive, resignActive, enterBackground, enterForeground, terminate; each
// tells the delegate and then posts the matching notification. Main thread only.
class Application : public Responder {
  public:
    static Application& shared();
    static std::shared_ptr<Application> sharedPointer();
    // A fresh application (tests): no delegate, state, records or key window.
    static void resetShared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    ApplicationState applicationState() const { return state_; }
    bool isLaunched() const { return launched_; }
    // Returns the delegate's answer; a second launch does nothing and returns false.
    bool launch();
    bool launch(const nlohmann::json& options);
    void becomeActive();
    void resignActive();
    // Resigns active first when active.
    void enterBackground();
    // Back to inactive; becomeActive follows.
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();

    // Outside URLs. Every call is recorded. http and https can always be opened, and are
    // handed to the desktop (xdg-open) when $ZORVAN_OPEN_URLS is "1"; other schemes only when
    // set as installed.
    bool openURL(const std::string& url);
    // Whether openURL hands http and https addresses to the desktop.
    static bool opensWebAddressesOnDesktop();
    bool canOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    const std::vector<std::string>& canOpenQueries() const { return queried_; }
    void setSchemeInstalled(const std::string& scheme, bool installed);
    // Another application opens a URL of ours: asks the delegate (see ApplicationDelegate).
    bool deliverURL(const std::string& url, const std::string& sourceApplication = "");
    bool deliverURL(const std::string& url, const std::string& sourceApplication,
                    const nlohmann::json& annotation);

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number < 0 ? 0 : number; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    // The status bar's rectangle; no height while hidden.
    gfx::Rect statusBarFrame() const;
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkIndicator_ = visible; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    std::vector<std::shared_ptr<Window>> windows() const;
    // While ignoring, windows drop touch events (calls nest).
    void beginIgnoringInteractionEvents() { ++ignoring_; }
    void endIgnoringInteractionEvents() { ignoring_ = ignoring_ > 0 ? ignoring_ - 1 : 0; }
    bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

    // Remote notifications. Registration answers the delegate on the next turn of the main
    // loop: with the scripted device token, or with a failure (there is no push service here).
    void registerForRemoteNotificationTypes(RemoteNotificationType types);
    void registerUserNotificationSettings(RemoteNotificationType types);
    void registerForRemoteNotifications();
    // Whether registerUserNotificationSettings exists on this system (version 8 and later).
    bool supportsUserNotificationSettings() const;
    RemoteNotificationType enabledRemoteNotificationTypes() const { return enabledTypes_; }
    int remoteNotificationRegistrations() const { return registrations_; }
    void setRemoteNotificationDeviceToken(std::optional<std::string> token) {
        token_ = std::move(token);
    }
    // The token as the platform printed it: "<" hex in groups of four bytes ">".
    static std::string deviceTokenDescription(const std::string& token);

  private:
    friend class Window;

    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    std::vector<std::string> opened_;
    std::vector<std::string> queried_;
    std::map<std::string, bool> installed_;
    int badge_ = 0;
    std::atomic<bool> statusBarHidden_{false};  // read by Screen from any thread
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool networkIndicator_ = false;
    bool idleTimerDisabled_ = false;
    std::weak_ptr<Window> keyWindow_;
    int ignoring_ = 0;
    RemoteNotificationType enabledTypes_ = RemoteNotificationType::None;
    int registrations_ = 0;
    std::optional<std::string> token_;
};

}  // namespace ui
