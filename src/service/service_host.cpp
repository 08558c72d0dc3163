/*
 * Builds service addresses from per-role base addresses in the bundle settings and maps listed
 * addresses to their Wi-Fi twins. base joins the role's settings key with a "normal" or "wifi"
 * variant, and url appends a path. wifi_twin scans the fixed table, comparing each entry's full
 * address as it is built now, and get_wifi_url_str_by_key applies the twin only while on Wi-Fi.
 * get_version and app_name read the version and the protocol name that envelopes carry.
 */
#include "service/service_host.h"

#include <array>
#include <utility>

#include "base/defaults_keys.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/user_defaults.h"

namespace zorvan {

namespace {

using Role = service_host::Role;

// The listed addresses: the normal host of each path. Everything listed on the API or web host
// has its twin on the Wi-Fi API host; the account paths map to themselves.
constexpr std::array<std::pair<Role, const char*>, 27> kWifiTable = {{
    {Role::Api, "/mobile_app/event/get_comment_list.php"},
    {Role::Api, "/mobile_app/share/share_callback.php"},
    {Role::Web, "/mobile_app/user/get_balance.php"},
    {Role::Account, "/app/token.php"},
    {Role::Api, "/mobile_app/event/get_location.php"},
    {Role::Web, "/mobile_app/user/my.php"},
    {Role::Api, "/mobile_app/event/get_hot_ad.php"},
    {Role::Api, "/mobile_app/event/get_hot_data.php"},
    {Role::Api, "/mobile_app/event/get_hot_list.php"},
    {Role::Api, "/mobile_app/event/get_find_index.php"},
    {Role::Api, "/mobile_app/event/search.php"},
    {Role::Web, "/mobile_app/user/get_fiend_total.php"},
    {Role::Web, "/mobile_app/user/get_fiend_list.php"},
    {Role::Api, "/mobile_app/event/search_tag.php"},
    {Role::Api, "/mobile_app/event/get_detail_info.php"},
    {Role::Api, "/mobile_app/user/set_user_follow.php"},
    {Role::Api, "/mobile_app/user/get_user_by_follow.php"},
    {Role::Api, "/mobile_app/user/get_user_follow.php"},
    {Role::Api, "/mobile_app/event/get_waipai_list.php"},
    {Role::Api, "/mobile_app/user/edit_user.php"},
    {Role::Api, "/mobile_app/event/get_hot_top.php"},
    {Role::Account, "/app/login.php"},
    {Role::Api, "/mobile_app/event/verify_phone_code.php"},
    {Role::Account, "/app/reg.php"},
    {Role::Api, "/mobile_app/user/edit_user_post.php"},
    {Role::Account, "/app/reset.php"},
    {Role::Api, "/mobile_app/user/mobile_ac.php"},
}};

// Api and WifiApi share the "api" key, and base tells them apart by the variant: WifiApi reads
// "hosts/api/wifi" and Api reads "hosts/api/normal".
const char* roleKey(Role role) {
    switch (role) {
        case Role::Api:
        case Role::WifiApi:
            return "api";
        case Role::Web:
            return "web";
        case Role::Account:
            return "account";
        case Role::DeviceToken:
            return "device_token";
    }
    // Reached only for a Role value outside the enum.
    return "api";
}

}  // namespace

std::string service_host::base(Role role) {
    std::string variant = role == Role::WifiApi ? "wifi" : "normal";
    return fnd::Bundle::main().setting(std::string("hosts/") + roleKey(role) + "/" + variant);
}

std::string service_host::url(Role role, const std::string& path) {
    return base(role) + path;
}

std::optional<std::string> service_host::wifi_twin(const std::string& address) {
    for (const auto& [role, path] : kWifiTable) {
        // Whole addresses are compared, so an address with extra text or another host never
        // matches; the first matching entry wins.
        if (address != url(role, path)) continue;
        // Account paths are their own twins.
        if (role == Role::Account) return address;
        // Example: base(Web) plus "/mobile_app/user/my.php" gives base(WifiApi) plus the same
        // path.
        return url(Role::WifiApi, path);
    }
    return std::nullopt;
}

std::string service_host::get_wifi_url_str_by_key(const std::string& address) {
    // Off Wi-Fi the table is not scanned at all.
    if (!NetworkUnit::sharedInstance()->isWifiEnable()) return address;
    return wifi_twin(address).value_or(address);
}

std::string service_host::get_version() {
    // Only the key's presence counts, not its value.
    if (fnd::UserDefaults::standard().has(defaults_keys::kBusinessDebugVersion)) return "88.8.8";
    return fnd::Bundle::main().infoString("CFBundleShortVersionString");
}

std::string service_host::app_name() {
    return fnd::Bundle::main().setting("protocol/app_name");
}

}  // namespace zorvan
