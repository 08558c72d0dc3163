#include "net/reachability.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"

namespace net {
namespace {

constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

struct Watched {
    const Reachability* key;
    std::weak_ptr<Reachability> monitor;
    Reachability::Status last;
};

// Process-wide: the test override, the monitors whose notifiers run, and the netlink watcher.
struct Registry {
    std::mutex mutex;
    std::optional<NetworkState> override;
    std::vector<Watched> watched;
    std::thread watcher;
    int stopFd = -1;
};

Registry& registry() {
    static Registry* r = new Registry;  // outlives every monitor, even at exit
    return *r;
}

bool isWireless(const std::string& netClass, const std::string& interface) {
    if (!fnd::file::isSafeName(interface)) return false;
    std::string dir = fnd::file::join(netClass, interface);
    return fnd::file::exists(fnd::file::join(dir, "wireless")) ||
           fnd::file::exists(fnd::file::join(dir, "phy80211"));
}

// The interface of the IPv4 default route with the lowest metric, if any.
std::optional<std::string> ipv4DefaultInterface(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // column titles
    std::optional<std::string> best;
    long bestMetric = LONG_MAX;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask))
            continue;
        if (dest != "00000000" || mask != "00000000" || iface == "lo") continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (!(f & kRouteUp) || (f & kRouteReject)) continue;
        long m = std::strtol(metric.c_str(), nullptr, 10);
        if (m < bestMetric) {
            bestMetric = m;
            best = iface;
        }
    }
    return best;
}

std::optional<std::string> ipv6DefaultInterface(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::optional<std::string> best;
    unsigned long bestMetric = ULONG_MAX;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dest, plen, src, splen, hop, metric, refcnt, use, flags, iface;
        if (!(fields >> dest >> plen >> src >> splen >> hop >> metric >> refcnt >> use >> flags >>
              iface))
            continue;
        if (dest != std::string(32, '0') || plen != "00" || iface == "lo") continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (!(f & kRouteUp) || (f & kRouteReject)) continue;
        unsigned long m = std::strtoul(metric.c_str(), nullptr, 16);
        if (m < bestMetric) {
            bestMetric = m;
            best = iface;
        }
    }
    return best;
}

void watchNetlink(int stopFd) {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd >= 0) {
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR |
                         RTMGRP_IPV6_IFADDR;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
        int n = poll(fds, fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (fds[0].revents & POLLIN)) break;
        if (fd >= 0 && (fds[1].revents & POLLIN)) {
            char buffer[8192];
            while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
            }
            // Monitors are read and notified on the main run loop, never on this thread.
            fnd::RunLoop::main().post([] { Reachability::checkForChanges(); });
        }
    }
    if (fd >= 0) close(fd);
}

}  // namespace

Reachability::Reachability(Kind kind) : kind_(kind) {}

Reachability::~Reachability() {
    stopNotifier();
}

std::shared_ptr<Reachability> Reachability::forInternetConnection() {
    return fnd::make<Reachability>(Kind::Internet);
}

std::shared_ptr<Reachability> Reachability::forLocalWiFi() {
    return fnd::make<Reachability>(Kind::LocalWiFi);
}

Reachability::Probe Reachability::probe(const std::string& ipv4Routes,
                                        const std::string& ipv6Routes,
                                        const std::string& netClass) {
    Probe result;
    auto iface = ipv4DefaultInterface(ipv4Routes);
    if (!iface) iface = ipv6DefaultInterface(ipv6Routes);
    if (iface)
        result.internet = isWireless(netClass, *iface) ? NetworkState::WiFi : NetworkState::Mobile;
    for (const auto& name : fnd::file::list(netClass)) {
        if (!isWireless(netClass, name)) continue;
        auto state = fnd::file::read(fnd::file::join(fnd::file::join(netClass, name), "operstate"));
        if (state && fnd::str::trim(*state) == "up") result.wifiLinkUp = true;
    }
    return result;
}

NetworkState Reachability::currentState() {
    {
        std::lock_guard lock(registry().mutex);
        if (registry().override) return *registry().override;
    }
    return probe().internet;
}

Reachability::Status Reachability::statusFor(NetworkState internet, bool wifiLinkUp) const {
    if (kind_ == Kind::LocalWiFi)
        return wifiLinkUp ? Status::ReachableViaWiFi : Status::NotReachable;
    switch (internet) {
        case NetworkState::None:
            return Status::NotReachable;
        case NetworkState::Mobile:
            return Status::ReachableViaWWAN;
        case NetworkState::WiFi:
            return Status::ReachableViaWiFi;
    }
    return Status::NotReachable;
}

Reachability::Status Reachability::currentStatus() const {
    std::optional<NetworkState> state;
    {
        std::lock_guard lock(registry().mutex);
        state = registry().override;
    }
    if (state) return statusFor(*state, *state == NetworkState::WiFi);
    Probe p = probe();
    return statusFor(p.internet, p.wifiLinkUp);
}

bool Reachability::startNotifier() {
    auto self = std::static_pointer_cast<Reachability>(weak_from_this().lock());
    if (!self) return false;
    Status now = currentStatus();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& w : r.watched) {
        if (w.key == this) return true;
    }
    r.watched.push_back({this, self, now});
    if (!r.watcher.joinable()) {
        r.stopFd = eventfd(0, EFD_CLOEXEC);
        if (r.stopFd >= 0) r.watcher = std::thread(watchNetlink, r.stopFd);
    }
    return true;
}

void Reachability::stopNotifier() {
    Registry& r = registry();
    std::thread watcher;
    int stopFd = -1;
    {
        std::lock_guard lock(r.mutex);
        auto it = std::remove_if(r.watched.begin(), r.watched.end(),
                                 [this](const Watched& w) { return w.key == this; });
        r.watched.erase(it, r.watched.end());
        if (!r.watched.empty() || !r.watcher.joinable()) return;
        watcher = std::move(r.watcher);
        stopFd = r.stopFd;
        r.stopFd = -1;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(stopFd, &one, sizeof one);
    watcher.join();
    close(stopFd);
}

bool Reachability::notifierRunning() const {
    std::lock_guard lock(registry().mutex);
    return std::any_of(registry().watched.begin(), registry().watched.end(),
                       [this](const Watched& w) { return w.key == this; });
}

void Reachability::setOverride(NetworkState state) {
    {
        std::lock_guard lock(registry().mutex);
        registry().override = state;
    }
    checkForChanges();
}

void Reachability::clearOverride() {
    {
        std::lock_guard lock(registry().mutex);
        registry().override.reset();
    }
    checkForChanges();
}

void Reachability::checkForChanges() {
    Registry& r = registry();
    std::optional<NetworkState> state;
    {
        std::lock_guard lock(r.mutex);
        if (r.watched.empty()) return;
        state = r.override;
    }
    Probe p;
    if (state) {
        p.internet = *state;
        p.wifiLinkUp = *state == NetworkState::WiFi;
    } else {
        p = probe();
    }
    std::vector<std::shared_ptr<Reachability>> changed;
    {
        std::lock_guard lock(r.mutex);
        for (auto& w : r.watched) {
            auto monitor = w.monitor.lock();
            if (!monitor) continue;
            Status now = monitor->statusFor(p.internet, p.wifiLinkUp);
            if (now == w.last) continue;
            w.last = now;
            changed.push_back(std::move(monitor));
        }
    }
    for (auto& monitor : changed) {
        fnd::NotificationCenter::defaultCenter().post(kChangedNotification, monitor);
    }
}

}  // namespace net
