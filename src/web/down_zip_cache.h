#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fnd/notification.h"
#include "fnd/object.h"

namespace zorvan {

// The offline web package manager. It checks for a newer package when created and again on
// every return to the foreground; the check and the download come with the web subsystem, so
// far it counts the checks it was asked for.
//
// It also keeps the chat partners' names and head pictures current: each refresh asks the
// service about a list of user ids, merges the answers into the peer info cache and stores the
// head pictures in Documents under the bare id, which the chat screens read.
class down_zip_cache : public fnd::Object {
  public:
    static constexpr const char* kIconRequest = "application_get_new_icon_information";
    static constexpr const char* kIconDownloaded = "application_get_new_icon_down_information";
    static constexpr const char* kIconPath = "/mobile_app/user/app_get_user_icon.php";
    // Documents file of the head picture addresses already downloaded.
    static constexpr const char* kDownloadedFile = "img_url_file_infor_array";

    ~down_zip_cache() override;
    // Loads the downloaded list, starts observing the foreground and the partner refresh
    // requests, asks for the first check and, for a signed-in user, refreshes the partners.
    void init();
    int checks() const { return checks_; }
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
    void check_package();
    void init_obj_from_file();
    void syn_obj_for_file();
    void icon_down_over();
    void refresh_in_background(std::vector<std::string> ids);

    std::atomic<int> checks_{0};
    std::atomic<int> iconRefreshes_{0};
    std::atomic<bool> inIconThread_{false};
    mutable std::mutex listMutex_;
    std::vector<std::string> imgUrls_;
};

}  // namespace zorvan
