/*
 * Checks the shared network unit against overridden reachability states. For each state it reads
 * the disabled, Wi-Fi and host answers. It also confirms that one instance holds an internet
 * monitor and a local Wi-Fi monitor, both with running notifiers and no host monitor. After a
 * notifier restart, a state change must post one reachability notification from each monitor. The
 * override is process-wide, so the fixture clears it after every test.
 */
#include "upload/uploadlib/drosk/NetworkUnit.h"

#include <gtest/gtest.h>

#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using net::NetworkState;
using net::Reachability;

class NetworkUnitTest : public AppTest {
  protected:
    void TearDown() override {
        // Clears the override so a state set here does not carry into later tests that read
        // reachability.
        Reachability::clearOverride();
        AppTest::TearDown();
    }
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
        // The host answer is expected false even on Wi-Fi; this matches the unit having no host
        // monitor, which the next test checks.
        EXPECT_FALSE(unit->isHostReach());
    }
}

TEST_F(NetworkUnitTest, OneInstanceWithTwoWatchingMonitorsAndNoHostMonitor) {
    auto unit = NetworkUnit::sharedInstance();
    // A second call must return the same pointer, so every caller shares one unit and its two
    // monitors.
    EXPECT_EQ(NetworkUnit::sharedInstance(), unit);
    ASSERT_NE(unit->internetReach(), nullptr);
    ASSERT_NE(unit->wifiReach(), nullptr);
    EXPECT_EQ(unit->internetReach()->kind(), Reachability::Kind::Internet);
    EXPECT_EQ(unit->wifiReach()->kind(), Reachability::Kind::LocalWiFi);
    EXPECT_EQ(unit->hostReach(), nullptr);
    EXPECT_TRUE(unit->internetReach()->notifierRunning());
    EXPECT_TRUE(unit->wifiReach()->notifierRunning());
}

TEST_F(NetworkUnitTest, RestartedNotifiersStillReportChanges) {
    auto unit = NetworkUnit::sharedInstance();
    Reachability::setOverride(NetworkState::Mobile);
    // The restart happens while the state is Mobile, so the switch to WiFi below is a real change
    // the restarted notifiers must report.
    unit->restartNotififier();
    EXPECT_TRUE(unit->internetReach()->notifierRunning());
    EXPECT_TRUE(unit->wifiReach()->notifierRunning());
    std::vector<const fnd::Object*> senders;
    auto observer = fnd::make<fnd::Object>();
    // The observer records each notification's sender. The expected list holds exactly two
    // entries, the internet monitor then the Wi-Fi monitor, so a missing, doubled or reordered
    // post fails.
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, "NetworkReachabilityChangedNotification",
        [&](const fnd::Notification& n) { senders.push_back(n.object.get()); });
    // Senders are compared right after this call with no run-loop turn, so both notifications must
    // be posted inside setOverride.
    Reachability::setOverride(NetworkState::WiFi);
    EXPECT_EQ(senders, (std::vector<const fnd::Object*>{unit->internetReach().get(),
                                                        unit->wifiReach().get()}));
    EXPECT_TRUE(unit->isWifiEnable());
}

}  // namespace
}  // namespace zorvan::testing
