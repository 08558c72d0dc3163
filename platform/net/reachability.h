#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"

namespace net {

// The machine's network state: no network, a network that is not Wi-Fi (a phone's mobile data;
// on a Linux machine also a wired link), or Wi-Fi.
enum class NetworkState { None, Mobile, WiFi };

// A monitor of how the internet (the default route) or the local Wi-Fi link can be reached.
// Status is read from the machine at the moment it is asked, unless tests set the state.
// While its notifier runs, a monitor whose status changes posts
// "NetworkReachabilityChangedNotification" with itself as the object.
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
    Status currentStatus() const;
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

    // Re-reads every running monitor and posts for those whose status changed.
    static void checkForChanges();

  private:
    Status statusFor(NetworkState internet, bool wifiLinkUp) const;

    Kind kind_;
};

}  // namespace net
