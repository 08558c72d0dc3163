#pragma once

#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The service's hosts by role and the choice between an address and its Wi-Fi twin. Every base
// address comes from the settings ("hosts/<role>/normal" and "hosts/<role>/wifi"); nothing is
// compiled in. All operations read the settings at each call and are safe on any thread.
class service_host : public fnd::Object {
  public:
    enum class Role { Api, WifiApi, Web, Account, DeviceToken };

    // The base address of a role ("" when the settings lack it).
    static std::string base(Role role);
    static std::string url(Role role, const std::string& path);

    // The Wi-Fi twin of a listed service address while the device is on Wi-Fi; any other
    // address, or any address off Wi-Fi, comes back unchanged. Account addresses are their own
    // twins; API and web addresses move to the Wi-Fi API host with the same path.
    static std::string get_wifi_url_str_by_key(const std::string& url);
    // The twin whatever the network (nullopt for an address outside the table).
    static std::optional<std::string> wifi_twin(const std::string& url);

    // The version every envelope carries: "88.8.8" while the user defaults hold
    // "bs_debug_version" (any value), else the bundle's short version.
    static std::string get_version();
    // The application name of the protocol ("protocol/app_name").
    static std::string app_name();
};

}  // namespace zorvan
