#pragma once

#include <memory>

#include "fnd/notification_center.h"
#include "fnd/object.h"
#include "net/reachability.h"

namespace zorvan {

// Answers the two questions every request path asks before it goes to the network: is there
// any network, and is the device on Wi-Fi. Both answer from the state the monitors' watcher
// keeps up to date (no file is read per call, as every request asks) and may be asked from any
// thread. One instance per process.
class NetworkUnit : public fnd::Object {
  public:
    static std::shared_ptr<NetworkUnit> sharedInstance();

    // YES when the internet monitor reports no route out.
    bool isNetworkDisable() const;
    // YES when the local Wi-Fi monitor reports Wi-Fi.
    bool isWifiEnable() const;
    // Whether the host monitor needs a connection first; NO without a host monitor.
    bool isHostReach() const;
    // Stops and starts again the notifiers of the internet and Wi-Fi monitors.
    void restartNotififier();
    // Observer of "NetworkReachabilityChangedNotification"; only logs.
    void reachabilityChanged(const fnd::Notification& notification);

    const std::shared_ptr<net::Reachability>& internetReach() const { return internetReach_; }
    const std::shared_ptr<net::Reachability>& wifiReach() const { return wifiReach_; }
    // Never created: stays empty.
    const std::shared_ptr<net::Reachability>& hostReach() const { return hostReach_; }

  private:
    void setUp();

    std::shared_ptr<net::Reachability> internetReach_;
    std::shared_ptr<net::Reachability> wifiReach_;
    std::shared_ptr<net::Reachability> hostReach_;
};

}  // namespace zorvan
