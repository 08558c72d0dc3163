#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fnd/object.h"
#include "ui/application.h"

namespace ui {
class Window;
}

namespace zorvan {

class ViewController;
class down_zip_cache;

// The application delegate: builds the window with the root controller, prepares the
// Documents folders and first-run defaults, registers with the partners, creates the chat
// database, prepares the picture client and usage reporting, asks for remote notifications,
// stores the push token, starts the long-lived services once at the first activation, turns
// background and foreground into notifications, and routes URLs other applications open.
// Main thread, except init_app, which runs once on a thread of its own.
class AppDelegate : public fnd::Object, public ui::ApplicationDelegate {
  public:
    ~AppDelegate() override;

    bool application_didFinishLaunchingWithOptions(ui::Application& app,
                                                   const nlohmann::json& options) override;
    void init_setup_app_info();
    void applicationDidBecomeActive(ui::Application& app) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void application_didRegisterUserNotificationSettings(ui::Application& app,
                                                         ui::RemoteNotificationType types) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        ui::Application& app, const std::string& token) override;
    std::optional<bool> application_handleOpenURL(ui::Application& app,
                                                  const std::string& url) override;
    std::optional<bool> application_openURL_sourceApplication_annotation(
        ui::Application& app, const std::string& url, const std::string& source,
        const nlohmann::json& annotation) override;

    // Body of the once-only start thread.
    void init_app();
    // Waits for the start thread, when it was started (tests, shutdown).
    void join_start_thread();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    std::shared_ptr<ViewController> rootController() const;
    bool is_over() const { return isOver_; }
    // The offline web package manager the start thread made (nullptr before).
    static std::shared_ptr<down_zip_cache> web_package();
    // The launch steps in the order they ran, for checking the order.
    std::vector<std::string> steps() const;

  private:
    void step(const char* name);

    std::shared_ptr<ui::Window> window_;
    bool isOver_ = false;
    std::thread startThread_;
    mutable std::mutex stepsMutex_;
    std::vector<std::string> steps_;
};

}  // namespace zorvan
