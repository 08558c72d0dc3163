#pragma once

#include <optional>
#include <string>

namespace zorvan {

// The address a person of a result list or of the recommended panel opens: on Wi-Fi the Wi-Fi
// address, else the normal one; off Wi-Fi nothing without a network, else the normal address,
// else the Wi-Fi one. An empty address counts as missing; nullopt when there is nothing to open.
std::optional<std::string> person_link_for_network(const std::string& url,
                                                   const std::string& wifiUrl);

// The ranking list's rule: nothing without any network; otherwise the Wi-Fi address whenever
// it is not empty, on any connection, else the normal one.
std::optional<std::string> rank_person_link(const std::string& url, const std::string& wifiUrl);

}  // namespace zorvan
