/*
 * Runs the application's launch sequence and life-cycle callbacks. Launch installs the URL cache,
 * builds the window with its root controller, and clears the shared web package. It then runs
 * init_setup_app_info and asks for notification permission, recording each step's name in steps_
 * under a mutex. The first activation starts a thread running init_app, which creates the web
 * package once under webPackageMutex, and the destructor joins that thread. Device tokens,
 * background and foreground changes and incoming URLs go to the session, the notification center
 * and the partner router.
 */
#include "app/AppDelegate.h"

#include <csignal>
#include <nlohmann/json.hpp>

#include "app/CrashController.h"
#include "app/ViewController.h"
#include "app/web_view_controller.h"
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/thread.h"
#include "fnd/user_defaults.h"
#include "kit/down_zip_cache.h"
#include "kit/general_fun.h"
#include "kit/share/partner_url_router.h"
#include "net/url_cache.h"
#include "sdk/weibo_sdk.h"
#include "sdk/wx_api.h"
#include "sections/web/individual_cache.h"
#include "sections/web/js_web_view.h"
#include "service/GRRequestUtility.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/mtqq_fun.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace zorvan {

namespace {

// Guards webPackageHolder, which the start thread writes and web_package reads from any thread.
std::mutex webPackageMutex;
std::shared_ptr<down_zip_cache> webPackageHolder;

// Created under Documents at launch when absent; existing folders are left as they are.
const char* const kAppDocumentsFolders[] = {"near_collision_doc_support_dir",
                                            "near_collision_img_web_support_dir",
                                            "near_collision_support_dir"};

}  // namespace

// A thread that was never started is not joinable, so this does nothing then.
AppDelegate::~AppDelegate() {
    join_start_thread();
}

void AppDelegate::step(const char* name) {
    std::lock_guard lock(stepsMutex_);
    steps_.emplace_back(name);
}

// Copied under the lock, so the caller's vector is not changed by later steps.
std::vector<std::string> AppDelegate::steps() const {
    std::lock_guard lock(stepsMutex_);
    return steps_;
}

std::shared_ptr<ViewController> AppDelegate::rootController() const {
    // Null when there is no window yet or its root is not a ViewController.
    return window_ ? std::dynamic_pointer_cast<ViewController>(window_->rootViewController())
                   : nullptr;
}

std::shared_ptr<down_zip_cache> AppDelegate::web_package() {
    std::lock_guard lock(webPackageMutex);
    return webPackageHolder;
}

bool AppDelegate::application_didFinishLaunchingWithOptions(ui::Application& app,
                                                            const nlohmann::json&) {
    // Set before the window is built, so the cache is in place when the root controller loads.
    net::URLCache::setShared(js_web_view::return_share_instance_cache());
    step("url_cache");
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    // Installing the root controller loads its view: the sections, intro pages and launch
    // picture are in place before the preparation below.
    window_->setRootViewController(std::make_shared<ViewController>());
    window_->makeKeyAndVisible();
    step("window");
    {
        std::lock_guard lock(webPackageMutex);
        // Each launch starts with no web package; init_app creates it at the first activation.
        webPackageHolder.reset();
    }
    // Reset so that the next activation starts the start thread.
    isOver_ = false;
    init_setup_app_info();

    const std::string version = ui::Screen::main().systemVersion();
    const auto types = ui::RemoteNotificationType::Badge | ui::RemoteNotificationType::Sound |
                       ui::RemoteNotificationType::Alert;
    // Only a system version beginning with "8" goes through notification settings, with device
    // registration following in application_didRegisterUserNotificationSettings. Other versions
    // register the types directly.
    if (fnd::str::hasPrefix(version, "8")) {
        if (app.supportsUserNotificationSettings()) app.registerUserNotificationSettings(types);
    } else {
        app.registerForRemoteNotificationTypes(types);
    }
    step("remote_notifications");
    return true;
}

void AppDelegate::init_setup_app_info() {
    // A broken connection is not a crash. SIGABRT and SIGSEGV keep their actions for the crash
    // capture (and the sanitizers), which the last step installs.
    std::signal(SIGPIPE, SIG_IGN);
    step("signals");

    // A missing cache folder marks a first run: the default sound setting is written once, then
    // the folder is created so later launches skip this.
    const std::string cacheDir = fnd::Sandbox::documentsPath("app_cache_support_dir");
    if (!fnd::file::isDirectory(cacheDir)) {
        general_fun::init_default_sound_setting();
        fnd::file::createDirectories(cacheDir);
    }
    step("first_run");

    auto& defaults = fnd::UserDefaults::standard();
    // Only a missing value is seeded; a value already stored is never overwritten.
    if (!defaults.has(net_word_img_down_load::kLocationKey)) {
        defaults.set(net_word_img_down_load::kLocationKey, "101029001");
        defaults.synchronize();
    }
    step("location");

    for (const char* folder : kAppDocumentsFolders) {
        std::string path = fnd::Sandbox::documentsPath(folder);
        if (!fnd::file::isDirectory(path)) fnd::file::createDirectories(path);
    }
    step("folders");

    sdk::WeiboSDK::enableDebugMode(true);
    sdk::WeiboSDK::registerApp(partner_url_router::weiboKey());
    step("weibo");

    // Cleared at each launch and set again only when a device token arrives and is stored.
    net_work_fun::net_fun_instance()->syn_remove_stand_obj_for_key("kitrel_token_key_static");
    step("token_flag");

    chet_info_db::create_chet_db();
    step("chat_db");

    net_word_img_down_load::share_instance()->start_time_fun();
    step("pictures");

    CLReporting::sharedInstance()->registerApp(CLReporting::appKeySetting());
    step("reporting");

    // Its handlers take over SIGABRT and SIGSEGV from here on.
    CrashController::sharedInstance()->check_crash();
    step("crash_check");
}

void AppDelegate::application_didRegisterUserNotificationSettings(ui::Application& app,
                                                                  ui::RemoteNotificationType) {
    app.registerForRemoteNotifications();
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::string& token) {
    // An empty token, or one that is empty after stripping, is not stored and reports no login.
    if (token.empty()) return;
    std::string text = ui::Application::deviceTokenDescription(token);
    // Removes angle brackets and spaces: a description "<ab12 cd34>" becomes "ab12cd34".
    for (const char* drop : {"<", " ", ">"})
        text = fnd::str::replace(text, drop, "");
    if (text.empty()) return;
    auto session = net_work_fun::net_fun_instance();
    session->syn_set_stand_obj_key(text, net_work_fun::kPushTokenKey);
    session->syn_set_stand_obj_key(true, "kitrel_token_key_static");
    // Runs only after both the token and the flag are stored.
    GRRequestUtility::reportLogin();
}

void AppDelegate::applicationDidBecomeActive(ui::Application& app) {
    // Each activation clears the badge and, four seconds later, shows the status bar again.
    app.setApplicationIconBadgeNumber(0);
    fnd::dispatch::after(4.0, [] { ui::Application::shared().setStatusBarHidden(false); });
    // Set before the thread starts, so later activations start no second thread until a launch
    // resets it.
    if (!isOver_) {
        isOver_ = true;
        // The destructor joins the thread, so it may use this object.
        startThread_ = fnd::startThread([this] { init_app(); });
    }
    CLReporting::sharedInstance()->reportStartInfo();
}

// Returns at once when the package already exists, so a repeated run does no partner registration
// or token refresh.
void AppDelegate::init_app() {
    {
        std::lock_guard lock(webPackageMutex);
        if (webPackageHolder) return;
        // web_package waits on the same lock, so it never returns a package whose init has not
        // finished.
        mtqq_fun::share_instance();
        webPackageHolder = std::make_shared<down_zip_cache>();
        webPackageHolder->init();
    }
    sdk::WXApi::registerApp(partner_url_router::wechatId());
    net_word_img_down_load::refresh_token();
}

void AppDelegate::join_start_thread() {
    if (startThread_.joinable()) startThread_.join();
}

void AppDelegate::applicationDidEnterBackground(ui::Application&) {
    // Pending reporting events are sent before listeners hear of the change to background.
    CLReporting::sharedInstance()->reportEvents();
    fnd::NotificationCenter::defaultCenter().post(
        notification_names::kApplicationEnterBackgroundNotify);
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
    fnd::NotificationCenter::defaultCenter().post(notification_names::kApplicationEnterForeNotify);
}

std::optional<bool> AppDelegate::application_handleOpenURL(ui::Application&,
                                                           const std::string& url) {
    // The router calls back with a link to open in the shared web container; if there is no
    // container, the link is dropped. The router's answer is returned as it is.
    return partner_url_router::handleOpenURL(url, [](const std::string& link) {
        if (auto container = web_view_controller::shareInstant()) container->open_zorvan_url(link);
    });
}

std::optional<bool> AppDelegate::application_openURL_sourceApplication_annotation(
    ui::Application&, const std::string& url, const std::string& source, const nlohmann::json&) {
    // Same as application_handleOpenURL, except that the router also receives the source
    // application.
    return partner_url_router::openURL(url, source, [](const std::string& link) {
        if (auto container = web_view_controller::shareInstant()) container->open_zorvan_url(link);
    });
}

}  // namespace zorvan
