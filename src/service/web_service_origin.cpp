/*
 * Tells whether an address belongs to the service by comparing its https origin with the origins
 * named in the bundle's host settings, and turns those origins into host-wide address patterns.
 */
#include "service/web_service_origin.h"

#include <algorithm>
#include <mutex>

#include "fnd/bundle.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "ui/web/web_address.h"

namespace zorvan {

std::string web_service_origin::origin_of(const std::string& url) {
    std::string origin = ui::web_address::origin(url);
    // Any origin that is not https counts as none, so such addresses never match.
    return fnd::str::hasPrefix(origin, "https://") ? origin : std::string();
}

// Every bridge message asks: the list is made again only when the settings were replaced.
std::vector<std::string> web_service_origin::origins() {
    static std::mutex mutex;
    // The address of the settings object the cached list was made from; a different address means
    // the settings were replaced.
    static const void* madeFrom = nullptr;
    static std::vector<std::string> made;
    const void* settings = &fnd::Bundle::main().settings();
    std::lock_guard lock(mutex);
    if (settings != madeFrom) {
        made = originsIn();
        madeFrom = settings;
    }
    return made;
}

std::vector<std::string> web_service_origin::originsIn() {
    std::vector<std::string> out;
    // Three roles with two variants each give at most six origins; empty and repeated ones are
    // left out.
    for (const char* role : {"web", "api", "account"})
        for (const char* variant : {"normal", "wifi"}) {
            std::string origin = origin_of(
                fnd::Bundle::main().setting(std::string("hosts/") + role + "/" + variant));
            if (!origin.empty() && std::find(out.begin(), out.end(), origin) == out.end())
                out.push_back(origin);
        }
    return out;
}

bool web_service_origin::is_service_address(const std::string& url) {
    std::string origin = origin_of(url);
    if (origin.empty()) return false;
    auto all = origins();
    return std::find(all.begin(), all.end(), origin) != all.end();
}

std::vector<std::string> web_service_origin::address_patterns() {
    std::vector<std::string> out;
    for (const auto& origin : origins()) {
        auto parsed = fnd::URL::parse(origin);
        if (!parsed) continue;
        // The pattern keeps only the host, so origins that share a host give one pattern, hence
        // the duplicate check.
        std::string pattern = "https://" + parsed->host() + "/*";
        if (std::find(out.begin(), out.end(), pattern) == out.end()) out.push_back(pattern);
    }
    return out;
}

}  // namespace zorvan
