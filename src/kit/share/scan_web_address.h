#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "fnd/json.h"
#include "fnd/url.h"

namespace zorvan {

// A scanned web address, compared with the service's hosts by its authority, so a look-alike text
// elsewhere in the address does not count.
struct scan_web_address {
    static constexpr const char* kNotOpenedNotice = "此网址未在浏览器中打开：";

    // "host" or "host:port" of an http or https address, lower case; "" for anything else.
    static std::string authority(const std::string& address) {
        auto url = fnd::URL::parse(address);
        if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty())
            return "";
        return url->port() ? url->host() + ":" + std::to_string(*url->port()) : url->host();
    }

    // Whether a host of a settings role (its normal or Wi-Fi variant) has this authority.
    static bool isHostOfRole(const nlohmann::json& role, const std::string& authority) {
        if (authority.empty() || !role.is_object()) return false;
        for (const char* variant : {"normal", "wifi"})
            if (scan_web_address::authority(fnd::json::text(role, variant)) == authority)
                return true;
        return false;
    }

    // Hands the address to the system's browser. Where the desktop does not take web addresses
    // ($ZORVAN_OPEN_URLS not "1"), the log and a notice say it was not opened. Main thread.
    static void openOutside(const std::string& address);
};

}  // namespace zorvan
