#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "fnd/notification.h"
#include "fnd/object.h"

namespace zorvan {

// The offline web package manager. It checks for a newer package when created and again on
// every return to the foreground, one check at a time, on the global queue: the service names
// the newest package and its address, and a package whose version differs from the unpacked
// one is downloaded and installed into Documents/app_cache_support_dir (web_package_installer).
// Any failure leaves the unpacked package as it was; the next check tries again.
//
// It also keeps the chat partners' names and head pictures current: each refresh asks the
// service about a list of user ids, merges the answers into the peer info cache and stores the
// head pictures in Documents under the bare id, which the chat screens read.
class down_zip_cache : public fnd::Object {
  public:
    static constexpr const char* kIconRequest =
        notification_names::kApplicationGetNewIconInformation;
    static constexpr const char* kIconDownloaded = "application_get_new_icon_down_information";
    static constexpr const char* kIconPath = "/mobile_app/user/app_get_user_icon.php";
    // Documents file of the head picture addresses already downloaded.
    static constexpr const char* kDownloadedFile = "img_url_file_infor_array";
    static constexpr const char* kPackageFolder = "app_cache_support_dir";
    static constexpr const char* kReleasePath = "/mobile/package/ios_package.php";
    static constexpr const char* kBetaPath = "/mobile/package/beta_info.php";
    static constexpr double kCheckTimeoutSeconds = 60;

    ~down_zip_cache() override;
    // Loads the downloaded list, starts observing the foreground and the partner refresh
    // requests, asks for the first check and, for a signed-in user, refreshes the partners.
    void init();
    // Checks asked for (at start and on each foreground return), and those that ran (one
    // asked while another runs does nothing).
    int checks() const { return checks_; }
    int started_checks() const { return startedChecks_; }
    // Checks that have ended (their end marker has reached the main thread).
    int ended_checks() const { return endedChecks_; }

    // Starts a package check on the global queue unless one is running. Main thread.
    void start_check();
    // The check path: the beta path while the debug settings have "debug" 1 and "cache_onoff"
    // 1, else the release path.
    static std::string package_check_path();
    // One check against the address, on the calling thread (never the main thread); the
    // package address is the reply's member of that name. The end marker goes to the main
    // queue.
    void start_down_zip_url(const std::string& address, const std::string& packageMember);
    // The last check reply whose package was installed.
    nlohmann::json zip_dic() const;
    // Refreshes finished (their end marker has reached the main thread).
    int icon_refreshes() const { return iconRefreshes_; }

    // "currentVer" of Documents/app_cache_support_dir/cacheConfig.json, else of the bundle's
    // cacheConfig.json; nullopt when neither file is a JSON object with that member.
    static std::optional<std::string> get_current_version();

    // Observer of kIconRequest: a non-empty array of ids is refreshed on the global queue.
    void get_icon_info(const fnd::Notification& notification);
    // One refresh, on the calling thread (never the main thread: it blocks on the network).
    // Posts kIconDownloaded with each answered id; the end marker goes to the main queue.
    void start_down_icon_info(const std::vector<std::string>& ids);
    // The head picture addresses already downloaded.
    std::vector<std::string> downloaded_addresses() const;

  private:
    void show_new_info(const std::string& tips);
    void end_thread();
    void init_obj_from_file();
    void syn_obj_for_file();
    void icon_down_over();
    void refresh_in_background(std::vector<std::string> ids);

    std::atomic<int> checks_{0};
    std::atomic<int> startedChecks_{0};
    std::atomic<int> endedChecks_{0};
    std::atomic<bool> inThread_{false};
    mutable std::mutex zipMutex_;
    nlohmann::json zipDic_;
    std::atomic<int> iconRefreshes_{0};
    std::atomic<bool> inIconThread_{false};
    mutable std::mutex listMutex_;
    std::vector<std::string> imgUrls_;
};

}  // namespace zorvan
