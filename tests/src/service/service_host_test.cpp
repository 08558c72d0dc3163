/*
 * Checks service_host: on Wi-Fi, get_wifi_url_str_by_key swaps some addresses for their Wi-Fi
 * twins, and on mobile it leaves every address unchanged. A further test reads the settings file
 * in the source tree and checks the shipped host and signing entries.
 */
#include "service/service_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Role = service_host::Role;

class ServiceHostTest : public ServiceTest {};

TEST_F(ServiceHostTest, WifiTwins) {
    struct Case {
        const char* name;
        std::string address;
        std::string onWifi;
    };
    // On Wi-Fi, a listed API path and the web address used here move to the WifiApi host. Account
    // addresses, unlisted paths, the listed path on the Web host and the empty string come back
    // unchanged.
    const std::vector<Case> cases = {
        {"listed API address", service_host::url(Role::Api, "/mobile_app/event/search.php"),
         service_host::url(Role::WifiApi, "/mobile_app/event/search.php")},
        {"web address moves to the Wi-Fi API host",
         service_host::url(Role::Web, "/mobile_app/user/my.php"),
         service_host::url(Role::WifiApi, "/mobile_app/user/my.php")},
        {"account address is its own twin", service_host::url(Role::Account, "/app/login.php"),
         service_host::url(Role::Account, "/app/login.php")},
        {"unlisted address", service_host::url(Role::Api, "/mobile_app/event/check_page_show.php"),
         service_host::url(Role::Api, "/mobile_app/event/check_page_show.php")},
        {"listed path on another host",
         service_host::url(Role::Web, "/mobile_app/event/search.php"),
         service_host::url(Role::Web, "/mobile_app/event/search.php")},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both network states are set in every case, so each address is checked on mobile, where
        // it must never change, and on Wi-Fi.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        EXPECT_EQ(service_host::get_wifi_url_str_by_key(c.address), c.address);
        net::Reachability::setOverride(net::NetworkState::WiFi);
        EXPECT_EQ(service_host::get_wifi_url_str_by_key(c.address), c.onWifi);
    }
}

TEST_F(ServiceHostTest, ShippedSettingsUseHttpsForEveryHostAndCarryTheKeys) {
    // Reads the file from the source tree rather than the test bundle, so the checks apply to what
    // ships.
    auto text = fnd::file::read(std::string(ZORVAN_SOURCE_DIR) + "/resources/settings.json");
    ASSERT_TRUE(text);
    auto settings = fnd::json::parse(*text);
    ASSERT_TRUE(settings);
    // Every role must use https for both its normal and its wifi host.
    for (const char* role : {"api", "web", "account", "device_token"})
        for (const char* variant : {"normal", "wifi"}) {
            SCOPED_TRACE(std::string(role) + "/" + variant);
            std::string host = fnd::json::text((*settings)["hosts"][role], variant);
            EXPECT_TRUE(fnd::str::hasPrefix(host, "https://")) << host;
        }
    // Only the key lengths are checked, five and four characters, never their values.
    EXPECT_EQ(fnd::json::text((*settings)["protocol"], "sign_prefix").size(), 5u);
    EXPECT_EQ(fnd::json::text((*settings)["protocol"], "sign_suffix").size(), 4u);
}

}  // namespace
}  // namespace zorvan::testing
