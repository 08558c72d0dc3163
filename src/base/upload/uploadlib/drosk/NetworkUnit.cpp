/*
 * Keeps one process-wide monitor of network reachability. sharedInstance builds it once and calls
 * setUp, which registers the change observer and then creates and starts the internet and local
 * Wi-Fi monitors. The status queries read each monitor's knownStatus. setUp creates no host
 * monitor.
 */
#include "base/upload/uploadlib/drosk/NetworkUnit.h"

#include "fnd/log.h"

namespace zorvan {

std::shared_ptr<NetworkUnit> NetworkUnit::sharedInstance() {
    // Request threads and the main thread may race to the first call; a local static is
    // created exactly once.
    static const std::shared_ptr<NetworkUnit> instance = [] {
        auto unit = fnd::make<NetworkUnit>();
        // setUp runs after construction because it calls shared_from_this on the new instance.
        unit->setUp();
        return unit;
    }();
    return instance;
}

void NetworkUnit::setUp() {
    NetworkUnit* self = this;
    fnd::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), net::Reachability::kChangedNotification,
        [self](const fnd::Notification& n) { self->reachabilityChanged(n); });
    internetReach_ = net::Reachability::forInternetConnection();
    internetReach_->startNotifier();
    wifiReach_ = net::Reachability::forLocalWiFi();
    wifiReach_->startNotifier();
}

bool NetworkUnit::isNetworkDisable() const {
    return internetReach_->knownStatus() == net::Reachability::Status::NotReachable;
}

bool NetworkUnit::isWifiEnable() const {
    return wifiReach_->knownStatus() == net::Reachability::Status::ReachableViaWiFi;
}

bool NetworkUnit::isHostReach() const {
    // A null host monitor answers false before connectionRequired is reached.
    return hostReach_ && hostReach_->connectionRequired();
}

void NetworkUnit::restartNotififier() {
    // Each notifier is stopped before it is started again.
    internetReach_->stopNotifier();
    internetReach_->startNotifier();
    wifiReach_->stopNotifier();
    wifiReach_->startNotifier();
}

void NetworkUnit::reachabilityChanged(const fnd::Notification&) {
    fnd::log::info("network status is chang");
}

}  // namespace zorvan
