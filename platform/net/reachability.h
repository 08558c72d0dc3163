#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"

namespace net {

// The machine's network state: no network, a network that is not Wi-Fi (a phone's mobile data;
// on a Linux machine also a wired link), or Wi-Fi.
enum class NetworkState { None, Mobile, WiFi };

// A monitor of how the internet (the default route) or the local Wi-Fi link can be reached.
// While any notifier runs, one watcher thread listens for route and link changes (netlink) and
// the machine's state is read again on the main run loop after each; a monitor whose status
// changes then posts "NetworkReachabilityChangedNotification" with itself as the object. Tests
// set the state with an override instead.
class Reachability : public fnd::Object {
  public:
    enum class Status { NotReachable, ReachableViaWWAN, ReachableViaWiFi };
    enum class Kind { Internet, LocalWiFi };
    static constexpr const char* kChangedNotification = "NetworkReachabilityChangedNotification";

    explicit Reachability(Kind kind);
    ~Reachability() override;

    static std::shared_ptr<Reachability> forInternetConnection();
    static std::shared_ptr<Reachability> forLocalWiFi();

    Kind kind() const { return kind_; }
    // Read from the machine files at the moment of the call (or the override).
    Status currentStatus() const;
    // From the state the watcher keeps while any notifier runs, so asking reads no file; a
    // fresh reading when none runs. The override wins. Thread safe.
    Status knownStatus() const;
    // Whether a link must first be brought up (on-demand links); never on this platform.
    bool connectionRequired() const { return false; }

    // Starts watching the machine for changes (routes and links, through netlink).
    bool startNotifier();
    void stopNotifier();
    bool notifierRunning() const;

    // The state every monitor reports until cleared (tests); changes post to running notifiers.
    static void setOverride(NetworkState state);
    static void clearOverride();
    // The machine's state, or the override.
    static NetworkState currentState();

    // What the machine files say: the default route's interface from the IPv4 and IPv6 route
    // tables, and whether an interface is wireless, under a /sys/class/net-like folder.
    struct Probe {
        NetworkState internet = NetworkState::None;
        bool wifiLinkUp = false;
    };
    static Probe probe(const std::string& ipv4Routes = "/proc/net/route",
                       const std::string& ipv6Routes = "/proc/net/ipv6_route",
                       const std::string& netClass = "/sys/class/net");

    // The files the machine is read from (tests point them at a fake machine); re-reads them.
    static void setMachineFiles(std::string ipv4Routes = "/proc/net/route",
                                std::string ipv6Routes = "/proc/net/ipv6_route",
                                std::string netClass = "/sys/class/net");

    // Re-reads the machine (or the override), keeps it for knownStatus() and posts for every
    // running monitor whose status changed. The watcher calls it on the main run loop.
    static void checkForChanges();

  private:
    Status statusFor(const Probe& state) const;

    Kind kind_;
};

}  // namespace net
