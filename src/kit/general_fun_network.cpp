// General helpers: service addresses, device facts and the sign-in phone number.

#include "base/defaults_keys.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/url.h"
#include "fnd/user_defaults.h"
#include "kit/down_zip_cache.h"
#include "kit/general_fun.h"
#include "service/net_work_fun.h"
#include "service/service_host.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Derives the debugmode field from the stored debug settings. Anything other than an object whose
// "debug" reads as 1 gives "release". With debug on, a nonzero "cache_onoff" gives "preview" and
// zero gives "debugurl".
std::string debugMode() {
    nlohmann::json debug = fnd::UserDefaults::standard().object(defaults_keys::kDebug);
    if (!debug.is_object() || fnd::json::intValue(debug, "debug") != 1) return "release";
    return fnd::json::intValue(debug, "cache_onoff") != 0 ? "preview" : "debugurl";
}

}  // namespace

std::string general_fun::get_wifi_url_str_by_key(const std::string& url) {
    return service_host::get_wifi_url_str_by_key(url);
}

// The Wi-Fi check comes first. On Wi-Fi the Wi-Fi address wins and the plain one is the fallback.
// With no network the result is empty whatever is passed. Otherwise the plain address wins.
// Example: connected without Wi-Fi and given only a Wi-Fi address, that address is returned.
std::optional<std::string> general_fun::filter_network_state_url_with_wifi_url(
    const std::optional<std::string>& url, const std::optional<std::string>& wifiUrl) {
    auto network = NetworkUnit::sharedInstance();
    if (network->isWifiEnable()) return wifiUrl ? wifiUrl : url;
    if (network->isNetworkDisable()) return std::nullopt;
    return url ? url : wifiUrl;
}

// Returns only the host part of the API base address, using the Wi-Fi role while Wi-Fi is on. A
// base that does not parse gives an empty string.
std::string general_fun::get_qiv_us_url() {
    bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    auto base = fnd::URL::parse(
        service_host::base(wifi ? service_host::Role::WifiApi : service_host::Role::Api));
    return base ? base->host() : std::string();
}

std::string general_fun::get_version() {
    return service_host::get_version();
}

// The os and is_developer values are fixed, the versions come from the system and the bundle, and
// machinecode and cachever are added only when a push token or a current cache version is present.
nlohmann::json general_fun::get_device_general_info() {
    auto& defaults = fnd::UserDefaults::standard();
    nlohmann::json info = nlohmann::json::object();
    info["os"] = "ios";
    info["osver"] = ui::Screen::main().systemVersion();
    info["appver"] = fnd::Bundle::main().infoString("CFBundleShortVersionString");
    info["is_developer"] = "ent_pro";
    if (auto token = defaults.string(net_work_fun::kPushTokenKey)) info["machinecode"] = *token;
    if (auto version = down_zip_cache::get_current_version()) info["cachever"] = *version;
    info["debugmode"] = debugMode();
    info["model"] = CLReporting::deviceHardwareModel();
    return info;
}

// Maps the role in the user's info to one letter: "model" gives "M", any other non-empty role
// gives "P", and a missing or empty role gives an empty string.
std::string general_fun::getIdentityWithUserId(const std::string& userId) {
    nlohmann::json mine = net_work_fun::net_fun_instance()->get_my_info_by_id(userId);
    std::string role = fnd::json::text(mine, "role");
    if (role.empty()) return "";
    return role == "model" ? "M" : "P";
}

void general_fun::archivePhoneNumber(const std::string& phone) {
    // The session owns the archive and its lock; a sign-in storing the user id meanwhile must
    // not lose either key.
    net_work_fun::net_fun_instance()->set_object_key(phone, net_work_fun::kPhoneNumberKey);
}

}  // namespace zorvan
