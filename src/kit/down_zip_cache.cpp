/*
 * Runs two kinds of background work. The first checks for a new offline web package: start_check
 * lets only one check run at a time through the inThread_ flag and runs start_down_zip_url on the
 * global queue. That check installs a package whose version differs from the local one and posts
 * end_thread to the main queue, which clears the flag. The second refreshes chat partners: a
 * kIconRequest notice or init passes ids to refresh_in_background, and start_down_icon_info then
 * fetches contacts and head pictures off the main thread. The list of downloaded picture
 * addresses, imgUrls_, is guarded by listMutex_ and stored in Documents by syn_obj_for_file.
 */
#include "kit/down_zip_cache.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "kit/contacts_answer.h"
#include "kit/general_fun.h"
#include "net/http_client.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"
#include "service/picture_http.h"
#include "service/request_envelope.h"
#include "service/service_call.h"
#include "service/service_host.h"
#include "service/web_package_installer.h"

namespace zorvan {

namespace {

// Timeout for the contact query and for each head picture, passed through
// request_envelope::effective_timeout.
constexpr double kIconTimeoutSeconds = 5;

// Gives nullopt when there is no path, the file can't be read, the JSON is not an object or it
// lacks "currentVer"; otherwise the member is converted to text.
std::optional<std::string> versionIn(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    auto bytes = fnd::file::read(*path);
    if (!bytes) return std::nullopt;
    auto value = fnd::json::parse(*bytes);
    if (!value || !value->is_object() || !value->contains("currentVer")) return std::nullopt;
    return fnd::json::textValue((*value)["currentVer"]);
}

// When no address can be built, or it is empty, no request is sent. The ids are joined with commas
// and percent-escaped into drosk_id. A failed or non-200 reply gives nullopt; otherwise the result
// is whatever contacts_answer::read gives.
std::optional<std::vector<contacts_answer::contact>> fetchContacts(
    const std::vector<std::string>& ids) {
    service_call::Endpoint endpoint;
    endpoint.path = down_zip_cache::kIconPath;
    endpoint.host = service_call::HostChoice::Reachability;
    auto address = service_call::address(endpoint);
    if (!address || address->empty()) return std::nullopt;
    std::string query = fnd::str::percentEscape(fnd::str::join(ids, ","), ",");
    auto request = net::Request::get(*address + "?drosk_id=" + query);
    request.timeoutSeconds = request_envelope::effective_timeout(kIconTimeoutSeconds);
    const net::Response response = net::HttpClient::shared().send(request);
    if (!response.ok() || response.status != 200) return std::nullopt;
    return contacts_answer::read(response.body);
}

// The picture's bytes, or nullopt when the address gave no picture.
std::optional<std::string> fetchPicture(const std::string& address) {
    auto request = net::Request::get(address);
    request.timeoutSeconds = request_envelope::effective_timeout(kIconTimeoutSeconds);
    const net::Response response = picture_http::client().send(request);
    if (!response.ok() || response.status != 200) return std::nullopt;
    // A 200 reply whose body is not image data counts as no picture, so such a body is never
    // written into Documents.
    if (!gfx::Image::isImageData(response.body)) return std::nullopt;
    return response.body;
}

}  // namespace

std::optional<std::string> down_zip_cache::get_current_version() {
    std::string local =
        fnd::file::join(fnd::Sandbox::documentsPath("app_cache_support_dir"), "cacheConfig.json");
    // The unpacked copy wins. The bundle's config is used only when the local file is missing or
    // has no readable version.
    if (auto version = versionIn(local)) return version;
    return versionIn(fnd::Bundle::main().pathForResource("cacheConfig.json"));
}

down_zip_cache::~down_zip_cache() {
    // Unregisters before destruction so no notice reaches this object afterwards.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void down_zip_cache::init() {
    inIconThread_ = false;
    init_obj_from_file();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Each return to the foreground calls start_check; the compare-exchange there drops the call
    // while a check is running.
    center.observe(self<down_zip_cache>(), notification_names::kApplicationEnterForeNotify,
                   &down_zip_cache::start_check);
    start_check();
    auto ownId = net_work_fun::net_fun_instance()->_send_client_id();
    // Only a signed-in user has partners to refresh; their ids come from the last-message table.
    if (ownId) refresh_in_background(chet_info_db::chet_last_message_table_get_id(*ownId));
    // The observer is added before the post below, so get_icon_info receives that first request.
    center.addObserver(self(), kIconRequest,
                       fnd::bindWeak(self<down_zip_cache>(), &down_zip_cache::get_icon_info));
    center.postValue(kIconRequest, chet_info_db::return_chat_list_info_with_rec_id(ownId));
}

std::string down_zip_cache::package_check_path() {
    nlohmann::json debug = fnd::UserDefaults::standard().object(defaults_keys::kDebug);
    // A missing or non-object debug setting selects the release path. For example,
    // {"debug":1,"cache_onoff":0} also gives the release path.
    bool beta = debug.is_object() && fnd::json::intValue(debug, "debug") == 1 &&
                fnd::json::intValue(debug, "cache_onoff") == 1;
    return beta ? kBetaPath : kReleasePath;
}

void down_zip_cache::start_check() {
    // Counts every request, including those dropped because a check is running.
    ++checks_;
    bool idle = false;
    // Only a caller that swaps false to true proceeds. While a check runs the flag is true, so the
    // call returns. Only end_thread clears the flag.
    if (!inThread_.compare_exchange_strong(idle, true)) return;
    ++startedChecks_;
    // Read once per check. It chooses both the host role and the reply member that holds the
    // package address.
    const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // Both hosts are the settings' https addresses: the reply names the package to install.
    const std::string address = service_host::url(
        wifi ? service_host::Role::WifiApi : service_host::Role::Api, package_check_path());
    // Holds self strongly so the cache lives until the check has posted its end marker.
    fnd::dispatch::async_global([self = self<down_zip_cache>(), address, wifi] {
        self->start_down_zip_url(address, wifi ? "packageUrl" : "no_wifi_packageUrl");
    });
}

void down_zip_cache::start_down_zip_url(const std::string& address,
                                        const std::string& packageMember) {
    nlohmann::json info = general_fun::get_device_general_info();
    auto request = net::Request::postForm(address, {{"appver", fnd::json::text(info, "appver")},
                                                    {"osver", fnd::json::text(info, "osver")},
                                                    {"modelver", fnd::json::text(info, "model")}});
    request.timeoutSeconds = request_envelope::effective_timeout(kCheckTimeoutSeconds);
    const net::Response response = net::HttpClient::shared().send(request);
    std::optional<nlohmann::json> reply;
    // A failed, non-200 or unparsable reply leaves reply empty, so the check just ends.
    if (response.ok() && response.status == 200) reply = fnd::json::parse(response.body);
    if (reply && reply->is_object() && reply->contains("packageVer") &&
        reply->contains(packageMember)) {
        const std::string offered = fnd::json::text(*reply, "packageVer");
        const auto current = get_current_version();
        // Any difference triggers an install, not only a higher version. For example, current "12"
        // and offered "11" still installs, as does a missing local version.
        if (!current || *current != offered) {
            auto outcome = web_package_installer::install_from_url(
                fnd::json::text(*reply, packageMember), fnd::Sandbox::documentsPath(kPackageFolder),
                request_envelope::effective_timeout(kCheckTimeoutSeconds),
                web_package_installer::default_limits());
            if (outcome == web_package_installer::Outcome::Installed) {
                {
                    // zip_dic may read zipDic_ from another thread, hence the lock; zipDic_
                    // changes only after an install succeeds.
                    std::lock_guard lock(zipMutex_);
                    zipDic_ = *reply;
                }
                // The notice shows nothing, so the check need not wait for it.
                if (fnd::json::text(*reply, "isShowAppTips") == "1")
                    fnd::dispatch::async_main([self = self<down_zip_cache>(),
                                               tips = fnd::json::text(*reply, "appUpdateTips")] {
                        self->show_new_info(tips);
                    });
            } else {
                fnd::log::warn("web package: not installed (%@)",
                               std::to_string(static_cast<int>(outcome)));
            }
        }
    }
    // Posted on every path, failures included. Without it inThread_ would stay set and no later
    // check would start.
    fnd::dispatch::async_main([self = self<down_zip_cache>()] { self->end_thread(); });
}

nlohmann::json down_zip_cache::zip_dic() const {
    std::lock_guard lock(zipMutex_);
    return zipDic_;
}

void down_zip_cache::show_new_info(const std::string&) {}

void down_zip_cache::end_thread() {
    inThread_ = false;
    // Counted after the flag clears, so ended_checks never exceeds started_checks once the marker
    // has run.
    ++endedChecks_;
}

void down_zip_cache::get_icon_info(const fnd::Notification& notification) {
    // Any non-array value is ignored. Each element is converted to text before the refresh.
    if (!notification.value.is_array()) return;
    std::vector<std::string> ids;
    for (const auto& id : notification.value)
        ids.push_back(fnd::json::textValue(id));
    refresh_in_background(std::move(ids));
}

void down_zip_cache::refresh_in_background(std::vector<std::string> ids) {
    // An empty list schedules no background work.
    if (ids.empty()) return;
    fnd::dispatch::async_global(
        [self = self<down_zip_cache>(), ids = std::move(ids)] { self->start_down_icon_info(ids); });
}

void down_zip_cache::start_down_icon_info(const std::vector<std::string>& ids) {
    inIconThread_ = true;
    // An empty list sends no request and goes straight to the end marker.
    auto contacts = ids.empty() ? std::nullopt : fetchContacts(ids);
    if (contacts) {
        bool listChanged = false;
        const auto ownId = net_work_fun::net_fun_instance()->_send_client_id();
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const auto& [id, info, icon] : *contacts) {
            // Partner info is merged into the peer cache only while a user is signed in.
            if (ownId) general_fun::syn_info_with_droskid_with_send_id_with_dic(id, *ownId, info);
            // An empty picture address downloads nothing, but the id is still announced below.
            if (!icon.empty()) {
                const std::string path = fnd::Sandbox::documentsPath(id);
                bool listed = false;
                {
                    std::lock_guard lock(listMutex_);
                    // Only the lookup is locked; the download runs outside the lock so other
                    // threads are not held up by the network.
                    listed = std::find(imgUrls_.begin(), imgUrls_.end(), icon) != imgUrls_.end();
                }
                // Downloads when the address is not yet listed, or when it is listed but
                // Documents/<id> is missing. The list is keyed by address but the file by id, so a
                // listed address for an id with no file is fetched again.
                if (!listed || !fnd::file::exists(path)) {
                    // Recorded only after the write, so a failed picture is tried next time.
                    auto bytes = fetchPicture(icon);
                    if (bytes &&
                        fnd::file::writeAtomic(path, *bytes, 0644, fnd::file::Durability::cache)) {
                        std::lock_guard lock(listMutex_);
                        // Checked again under the lock because an overlapping refresh may have
                        // added the address since the first lookup, so the list keeps no
                        // duplicates.
                        if (std::find(imgUrls_.begin(), imgUrls_.end(), icon) == imgUrls_.end()) {
                            imgUrls_.push_back(icon);
                            listChanged = true;
                        }
                    }
                }
            }
            // Posted for every answered id, whether or not a picture was fetched.
            center.postValue(kIconDownloaded, id);
        }
        // The file is rewritten only when the list grew.
        if (listChanged) syn_obj_for_file();
    }
    // The end marker runs even when the query failed. It is bound weakly, so it does not keep the
    // cache alive.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<down_zip_cache>(), &down_zip_cache::icon_down_over));
}

std::vector<std::string> down_zip_cache::downloaded_addresses() const {
    std::lock_guard lock(listMutex_);
    return imgUrls_;
}

void down_zip_cache::init_obj_from_file() {
    // A missing or non-array file leaves the list empty, and non-string entries are skipped.
    auto stored = fnd::plist::unarchive(fnd::Sandbox::documentsPath(kDownloadedFile));
    std::lock_guard lock(listMutex_);
    imgUrls_.clear();
    if (!stored || !stored->is_array()) return;
    for (const auto& address : *stored) {
        if (address.is_string()) imgUrls_.push_back(address.get<std::string>());
    }
}

void down_zip_cache::syn_obj_for_file() {
    // Written under the list's lock, so overlapping refreshes cannot put an older snapshot
    // over a newer one.
    std::lock_guard lock(listMutex_);
    fnd::plist::archive(nlohmann::json(imgUrls_), fnd::Sandbox::documentsPath(kDownloadedFile));
}

void down_zip_cache::icon_down_over() {
    // Clears the refresh flag before counting the finished refresh.
    inIconThread_ = false;
    ++iconRefreshes_;
}

}  // namespace zorvan
