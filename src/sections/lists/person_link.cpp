/*
 * Chooses which of a person's two addresses to open, counting empty strings as missing; one rule
 * defers to general_fun's filter, the other prefers the Wi-Fi address.
 */
#include "sections/lists/person_link.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "kit/general_fun.h"

namespace zorvan {

namespace {

// Turns "" into nullopt so empty addresses count as missing.
std::optional<std::string> nonEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> person_link_for_network(const std::string& url,
                                                   const std::string& wifiUrl) {
    return general_fun::filter_network_state_url_with_wifi_url(nonEmpty(url), nonEmpty(wifiUrl));
}

std::optional<std::string> rank_person_link(const std::string& url, const std::string& wifiUrl) {
    auto network = NetworkUnit::sharedInstance();
    // Off Wi-Fi with the network disabled nothing opens; otherwise a non-empty Wi-Fi address wins
    // even off Wi-Fi.
    if (!network->isWifiEnable() && network->isNetworkDisable()) return std::nullopt;
    if (!wifiUrl.empty()) return wifiUrl;
    return nonEmpty(url);
}

}  // namespace zorvan
