/*
 * Tests Reachability, which derives the network state from IPv4 and IPv6 route tables and a folder
 * of per-interface entries, and the monitors that report that state. The fixture builds a fake
 * machine in a temporary directory: addInterface creates interface folders holding an operstate
 * file and an optional wireless marker, and probe writes both route files and runs the static
 * probe on them. Other tests set the state through the static override and check what monitors
 * report and when running notifiers post. Because the override and the machine file paths are
 * process-wide, TearDown resets both. A death test runs a concurrency case in a child process.
 */
#include "net/reachability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "net_fixture.h"

namespace zorvan::testing {
namespace {

using net::NetworkState;
using net::Reachability;
using Status = net::Reachability::Status;

// The header row of the IPv4 table, which the probe has to skip; the "no routes" case consists of
// this line alone.
constexpr const char* kRouteTitles =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one tab-separated IPv4 row: interface, destination, a fixed gateway, flags, two zero
// counters, metric, mask, then three zero columns.
std::string route(const std::string& iface, const std::string& dest, const std::string& flags,
                  int metric, const std::string& mask) {
    return iface + "\t" + dest + "\t0100A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) +
           "\t" + mask + "\t0\t0\t0\n";
}

// Builds one space-separated IPv6 row with all-zero destination and source, a fixed next hop and
// metric fields, and the given flags and interface.
std::string route6(const std::string& iface, const std::string& flags) {
    return std::string(32, '0') + " 00 " + std::string(32, '0') +
           " 00 fe800000000000000000000000000001 00000400 00000001 00000000 " + flags + " " +
           iface + "\n";
}

class ReachabilityTest : public AppTest {
  protected:
    void TearDown() override {
        // Both calls reset static state; without them the next test would inherit this test's
        // override or fake file paths.
        Reachability::clearOverride();
        Reachability::setMachineFiles();
        AppTest::TearDown();
    }

    // A fake machine: route tables and a /sys/class/net folder.
    void addInterface(const std::string& name, bool wireless, const std::string& operstate,
                      const char* marker = "wireless") {
        // Interfaces live under net/<name>, the same folder that probe passes as its third
        // argument.
        std::string dir = dir_.file("net/" + name);
        fnd::file::createDirectories(dir);
        // The marker name is a parameter because the wlp2s0 case shows that a phy80211 entry also
        // marks an interface as wireless.
        if (wireless) fnd::file::createDirectories(dir + "/" + marker);
        fnd::file::writeAtomic(dir + "/operstate", operstate + "\n");
    }
    Reachability::Probe probe(const std::string& v4, const std::string& v6 = "") {
        // Created even when no interface was added, so the folder argument always exists.
        fnd::file::createDirectories(dir_.file("net"));
        fnd::file::writeAtomic(dir_.file("route"), v4);
        fnd::file::writeAtomic(dir_.file("ipv6_route"), v6);
        // Both route files are overwritten on every call, so each case sees only its own rows.
        return Reachability::probe(dir_.file("route"), dir_.file("ipv6_route"), dir_.file("net"));
    }

    TempDir dir_;
};

TEST_F(ReachabilityTest, ProbeReadsTheDefaultRouteAndWhetherItIsWireless) {
    addInterface("eth0", false, "up");
    addInterface("wlan0", true, "up");
    addInterface("wlp2s0", true, "dormant", "phy80211");
    addInterface("lo", false, "unknown");
    std::string any = "00000000";
    struct Case {
        std::string name, v4, v6;
        NetworkState internet;
    };
    // As these cases show, a default route over a non-wireless interface gives Mobile and one over
    // a wireless interface gives WiFi. When several default routes exist, the lowest metric
    // decides: eth0 at 100 beats wlan0 at 600, giving Mobile. Flags 0002 and a non-default
    // destination both give None. An interface name with path parts still counts as a default
    // route and, not being wireless, reports Mobile.
    std::vector<Case> cases = {
        {"no routes", kRouteTitles, "", NetworkState::None},
        {"only a local network",
         std::string(kRouteTitles) + route("eth0", "0000A8C0", "0001", 0, "00FFFFFF"), "",
         NetworkState::None},
        {"default over ethernet", std::string(kRouteTitles) + route("eth0", any, "0003", 100, any),
         "", NetworkState::Mobile},
        {"default over wifi", std::string(kRouteTitles) + route("wlan0", any, "0003", 600, any), "",
         NetworkState::WiFi},
        {"lowest metric wins",
         std::string(kRouteTitles) + route("wlan0", any, "0003", 600, any) +
             route("eth0", any, "0003", 100, any),
         "", NetworkState::Mobile},
        {"route that is down", std::string(kRouteTitles) + route("wlan0", any, "0002", 0, any), "",
         NetworkState::None},
        {"phy80211 marks wifi", std::string(kRouteTitles) + route("wlp2s0", any, "0003", 0, any),
         "", NetworkState::WiFi},
        {"ipv6 only", kRouteTitles, route6("wlan0", "00000003"), NetworkState::WiFi},
        {"ipv6 reject route", kRouteTitles, route6("lo", "00200201"), NetworkState::None},
        {"garbage lines",
         std::string(kRouteTitles) + "junk\n\t\t\n" + route("../../etc", any, "0003", 0, any), "",
         NetworkState::Mobile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = probe(c.v4, c.v6);
        EXPECT_EQ(p.internet, c.internet);
        // The interfaces are created once before the loop and wifiLinkUp comes from them, not from
        // the routes, so it holds even in the cases that report None.
        EXPECT_TRUE(p.wifiLinkUp);  // wlan0 is up in every case
    }
    // With none of the files present, the probe reports no network and no wifi link rather than
    // failing.
    auto missing =
        Reachability::probe("/nonexistent/route", "/nonexistent/ipv6", "/nonexistent/net");
    EXPECT_EQ(missing.internet, NetworkState::None);
    EXPECT_FALSE(missing.wifiLinkUp);
}

TEST_F(ReachabilityTest, OverrideSetsWhatBothMonitorsReport) {
    auto internet = Reachability::forInternetConnection();
    auto wifi = Reachability::forLocalWiFi();
    struct Case {
        NetworkState state;
        Status internet, wifi;
    };
    // The local-WiFi monitor is reachable only in the WiFi state; with Mobile it stays
    // NotReachable while the internet monitor reports WWAN.
    std::vector<Case> cases = {
        {NetworkState::None, Status::NotReachable, Status::NotReachable},
        {NetworkState::Mobile, Status::ReachableViaWWAN, Status::NotReachable},
        {NetworkState::WiFi, Status::ReachableViaWiFi, Status::ReachableViaWiFi},
    };
    for (const auto& c : cases) {
        Reachability::setOverride(c.state);
        EXPECT_EQ(internet->currentStatus(), c.internet);
        EXPECT_EQ(wifi->currentStatus(), c.wifi);
        EXPECT_EQ(Reachability::currentState(), c.state);
        EXPECT_FALSE(internet->connectionRequired());
    }
}

TEST_F(ReachabilityTest, RunningNotifiersPostWhenTheirStatusChanges) {
    // Set before the monitors are created, so their starting status is Mobile and the second
    // Mobile override below counts as no change.
    Reachability::setOverride(NetworkState::Mobile);
    auto internet = Reachability::forInternetConnection();
    auto wifi = Reachability::forLocalWiFi();
    // Never started, so it must never appear among the senders even though its status changes too.
    auto silent = Reachability::forInternetConnection();  // no notifier
    ASSERT_TRUE(internet->startNotifier());
    ASSERT_TRUE(wifi->startNotifier());
    std::vector<const fnd::Object*> senders;
    auto observer = fnd::make<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, Reachability::kChangedNotification,
        [&](const fnd::Notification& n) { senders.push_back(n.object.get()); });

    Reachability::setOverride(NetworkState::Mobile);  // no change
    EXPECT_TRUE(senders.empty());
    Reachability::setOverride(NetworkState::WiFi);  // both change
    // Both running monitors post, in the order they were created, each naming itself as the
    // notification's object.
    EXPECT_EQ(senders, (std::vector<const fnd::Object*>{internet.get(), wifi.get()}));
    senders.clear();
    Reachability::setOverride(NetworkState::None);
    EXPECT_EQ(senders.size(), 2u);
    senders.clear();
    wifi->stopNotifier();
    EXPECT_FALSE(wifi->notifierRunning());
    Reachability::setOverride(NetworkState::Mobile);
    // Only the internet monitor posts now, because the wifi monitor's notifier was stopped.
    EXPECT_EQ(senders, (std::vector<const fnd::Object*>{internet.get()}));
    internet.reset();  // a dead monitor stops its notifier
    senders.clear();
    Reachability::setOverride(NetworkState::WiFi);
    // After the last reference is gone nothing posts: the internet monitor is destroyed, wifi is
    // stopped and silent was never started.
    EXPECT_TRUE(senders.empty());
}

TEST_F(ReachabilityTest, KnownStatusIsTheWatchersStateUntilItSeesAChange) {
    addInterface("wlan0", true, "up");
    const std::string any = "00000000";
    const std::string viaWifi = std::string(kRouteTitles) + route("wlan0", any, "0003", 600, any);
    // Called only for its side effect of writing the fake files; the probe result is discarded.
    probe(viaWifi);  // writes the fake machine's files
    // Points the process-wide monitors at the fake files; TearDown restores the defaults by
    // calling this with no arguments.
    Reachability::setMachineFiles(dir_.file("route"), dir_.file("ipv6_route"), dir_.file("net"));
    auto internet = Reachability::forInternetConnection();
    ASSERT_TRUE(internet->startNotifier());
    // Starting the notifier takes a first reading, and knownStatus returns that reading.
    EXPECT_EQ(internet->knownStatus(), Status::ReachableViaWiFi);

    // The default route goes; asking reads no file until the watcher has seen a change.
    ASSERT_TRUE(fnd::file::writeAtomic(dir_.file("route"), kRouteTitles));
    // currentStatus reads the files on each call, so it already sees that the default route is
    // gone.
    EXPECT_EQ(internet->currentStatus(), Status::NotReachable);
    // knownStatus returns the watcher's cached value, which is still WiFi.
    EXPECT_EQ(internet->knownStatus(), Status::ReachableViaWiFi);
    Reachability::checkForChanges();  // what a netlink message leads to
    EXPECT_EQ(internet->knownStatus(), Status::NotReachable);

    Reachability::setOverride(NetworkState::Mobile);
    // The override wins over the cached value; once it is cleared, the last checked state,
    // NotReachable, comes back.
    EXPECT_EQ(internet->knownStatus(), Status::ReachableViaWWAN);
    Reachability::clearOverride();
    EXPECT_EQ(internet->knownStatus(), Status::NotReachable);

    // With no notifier running nothing follows the machine, so every question reads it.
    internet->stopNotifier();
    ASSERT_TRUE(fnd::file::writeAtomic(dir_.file("route"), viaWifi));
    EXPECT_EQ(internet->knownStatus(), Status::ReachableViaWiFi);
}

// The change check holds each monitor while it compares statuses. When another thread drops the
// last outside reference meanwhile, the check's reference is the last one, and the monitor's
// destructor stops its notifier. That must happen after the registry's lock is released. A
// regression deadlocks, so the churn runs in a child process that gives up after a bounded wait
// (and without a fixture, since the child ends without tearing one down).
TEST(ReachabilityDeathTest, MonitorReleasedDuringAChangeCheckDoesNotDeadlock) {
    // The threadsafe style starts the child by re-running the test binary, so the child does not
    // inherit the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto churn = [] {
        Reachability::setOverride(NetworkState::Mobile);
        auto keeper = Reachability::forInternetConnection();  // keeps the watcher running
        keeper->startNotifier();
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::atomic<bool> churning{true};
        std::thread checker([&] {
            // Checks run back to back on their own thread so that they overlap with the owners'
            // releases.
            while (churning)
                Reachability::checkForChanges();
        });
        std::thread supervisor([&] {
            // Several owners make it likely that the check catches one in the act.
            std::vector<std::thread> owners;
            for (int t = 0; t < 3; ++t)
                owners.emplace_back([] {
                    // Each call creates a monitor, starts its notifier and drops the only outside
                    // reference when the statement ends, so the checker may end up holding the
                    // last one.
                    for (int i = 0; i < 100000; ++i)
                        Reachability::forLocalWiFi()->startNotifier();
                });
            for (auto& owner : owners)
                owner.join();
            churning = false;
            checker.join();
            // done is set under the mutex so that the main thread's wait predicate cannot miss it.
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
        std::unique_lock lock(mutex);
        // The wait is bounded at sixty seconds; when the threads are stuck, the child exits with 1
        // and the test fails instead of hanging.
        if (!finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fputs("stuck on the registry's lock\n", stderr);
            // _Exit ends the child without joining the stuck threads or running destructors.
            std::_Exit(1);
        }
        lock.unlock();
        supervisor.join();
        std::_Exit(0);
    };
    // Only the exit code is checked; the empty pattern accepts any output on stderr.
    EXPECT_EXIT(churn(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zorvan::testing
