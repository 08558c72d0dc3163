/*
 * Tests the NetworkUnit singleton's answers to isNetworkDisable, isWifiEnable and isHostReach. The
 * network state is forced either with Reachability::setOverride or by pointing Reachability at
 * fake route and interface files in a temporary folder. Fake files only take effect once
 * Reachability::checkForChanges runs. Other tests check that the instance holds an internet
 * monitor and a Wi-Fi monitor but no host monitor, and that both monitors keep posting change
 * notifications after restartNotififier.
 */
#include "base/upload/uploadlib/drosk/NetworkUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using net::NetworkState;
using net::Reachability;

class NetworkUnitTest : public AppTest {
  protected:
    // Both Reachability resets run before the base TearDown, so the next test inherits neither the
    // forced state nor the fake file paths.
    void TearDown() override {
        Reachability::clearOverride();
        Reachability::setMachineFiles();
        AppTest::TearDown();
    }

    // A fake machine with one wireless interface, wlan0.
    void setMachine(bool defaultRoute, const std::string& wifiOperstate) {
        // The route table uses tab-separated columns. A line with destination 00000000 and mask
        // 00000000 is a default route through wlan0, and it is written only when defaultRoute is
        // true.
        std::string route = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
        if (defaultRoute) route += "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\n";
        // The "wireless" folder under net/wlan0 marks wlan0 as a wireless interface.
        ASSERT_TRUE(fnd::file::createDirectories(machine_.file("net/wlan0/wireless")));
        ASSERT_TRUE(fnd::file::writeAtomic(machine_.file("net/wlan0/operstate"), wifiOperstate));
        ASSERT_TRUE(fnd::file::writeAtomic(machine_.file("route"), route));
        // An empty IPv6 route file lists no IPv6 routes.
        ASSERT_TRUE(fnd::file::writeAtomic(machine_.file("ipv6_route"), ""));
    }

    // Holds the fake machine files; file() gives a path inside it.
    TempDir machine_;
};

TEST_F(NetworkUnitTest, AnswersForEachNetworkState) {
    auto unit = NetworkUnit::sharedInstance();
    struct Case {
        const char* name;
        NetworkState state;
        bool disabled, wifi;
    };
    // The answers are read at each call, so one instance follows every change.
    std::vector<Case> cases = {
        {"flight mode", NetworkState::None, true, false},
        {"mobile network only", NetworkState::Mobile, false, false},
        {"wifi", NetworkState::WiFi, false, true},
        {"back to flight mode", NetworkState::None, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reachability::setOverride(c.state);
        EXPECT_EQ(unit->isNetworkDisable(), c.disabled);
        EXPECT_EQ(unit->isWifiEnable(), c.wifi);
        // With no host monitor, host reachability is false in every state.
        EXPECT_FALSE(unit->isHostReach());
    }
}

TEST_F(NetworkUnitTest, OneInstanceWithTwoWatchingMonitorsAndNoHostMonitor) {
    auto unit = NetworkUnit::sharedInstance();
    EXPECT_EQ(NetworkUnit::sharedInstance(), unit);
    ASSERT_NE(unit->internetReach(), nullptr);
    ASSERT_NE(unit->wifiReach(), nullptr);
    EXPECT_EQ(unit->internetReach()->kind(), Reachability::Kind::Internet);
    EXPECT_EQ(unit->wifiReach()->kind(), Reachability::Kind::LocalWiFi);
    EXPECT_EQ(unit->hostReach(), nullptr);
    // Both monitors are already watching right after sharedInstance, with no restart needed.
    EXPECT_TRUE(unit->internetReach()->notifierRunning());
    EXPECT_TRUE(unit->wifiReach()->notifierRunning());
}

TEST_F(NetworkUnitTest, RestartedNotifiersStillReportChanges) {
    auto unit = NetworkUnit::sharedInstance();
    Reachability::setOverride(NetworkState::Mobile);
    unit->restartNotififier();
    EXPECT_TRUE(unit->internetReach()->notifierRunning());
    EXPECT_TRUE(unit->wifiReach()->notifierRunning());
    // Collects the sender of each change notification, so the test can check which monitors posted
    // and in what order.
    std::vector<const fnd::Object*> senders;
    auto observer = fnd::make<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, "NetworkReachabilityChangedNotification",
        [&](const fnd::Notification& n) { senders.push_back(n.object.get()); });
    Reachability::setOverride(NetworkState::WiFi);
    // The single change from Mobile to WiFi is expected to produce exactly two notifications, from
    // the internet monitor first and then the Wi-Fi monitor.
    EXPECT_EQ(senders, (std::vector<const fnd::Object*>{unit->internetReach().get(),
                                                        unit->wifiReach().get()}));
    EXPECT_TRUE(unit->isWifiEnable());
}

TEST_F(NetworkUnitTest, AnswersFromTheWatchedStateNotFromEveryCall) {
    auto unit = NetworkUnit::sharedInstance();
    setMachine(true, "up");
    // Points Reachability at the fake route and interface files instead of the machine's own.
    Reachability::setMachineFiles(machine_.file("route"), machine_.file("ipv6_route"),
                                  machine_.file("net"));
    EXPECT_FALSE(unit->isNetworkDisable());
    EXPECT_TRUE(unit->isWifiEnable());

    // Flight mode: the answers stay until the watcher has seen the change.
    setMachine(false, "down");
    EXPECT_FALSE(unit->isNetworkDisable());
    EXPECT_TRUE(unit->isWifiEnable());
    // Only after this call does the watcher read the changed files, and then both answers flip.
    Reachability::checkForChanges();
    EXPECT_TRUE(unit->isNetworkDisable());
    EXPECT_FALSE(unit->isWifiEnable());
}

}  // namespace
}  // namespace zorvan::testing
