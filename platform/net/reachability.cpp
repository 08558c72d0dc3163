/*
 * Answers how the machine reaches the network by reading the Linux route tables and a
 * /sys/class/net-like folder, with a test override taking precedence over both. Every monitor
 * shares one process-wide registry guarded by one mutex. startNotifier adds a monitor and, when no
 * watcher runs, starts a thread that waits on a netlink socket and an eventfd. Each burst of
 * netlink messages posts checkForChanges to the main run loop, which re-reads the machine, keeps
 * the reading while the watcher runs, and posts a notification for each monitor whose status
 * moved. stopNotifier on the last monitor writes the eventfd and joins the thread.
 */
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
#include "fnd/thread.h"

namespace net {
namespace {

// Bits of the hexadecimal flags column in both route tables; a route counts only with kRouteUp set
// and kRouteReject clear.
constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

// One running notifier. key finds the monitor without owning it, monitor is locked only to compute
// and post, and last is the status last reported, so checkForChanges posts only on a change.
struct Watched {
    const Reachability* key;
    std::weak_ptr<Reachability> monitor;
    Reachability::Status last;
};

// Defaults are the real machine files; setMachineFiles replaces all three together.
struct MachineFiles {
    std::string ipv4Routes = "/proc/net/route";
    std::string ipv6Routes = "/proc/net/ipv6_route";
    std::string netClass = "/sys/class/net";
};

// Process-wide: the test override, the monitors whose notifiers run, and the netlink watcher.
struct Registry {
    std::mutex mutex;
    std::optional<NetworkState> override;
    std::vector<Watched> watched;
    std::thread watcher;
    int stopFd = -1;
    MachineFiles files;
    // The machine's state as last read, kept only while the watcher listens to netlink (every
    // change then leads to a new reading); otherwise each question reads the files afresh.
    std::optional<Reachability::Probe> machine;
    // Counts watcher starts and stops, so a reading begun under an earlier watcher is not kept.
    std::uint64_t generation = 0;
};

Registry& registry() {
    static Registry* r = new Registry;  // outlives every monitor, even at exit
    return *r;
}

Reachability::Probe readMachine(const MachineFiles& files) {
    return Reachability::probe(files.ipv4Routes, files.ipv6Routes, files.netClass);
}

// An override carries no separate Wi-Fi link: the link counts as up only for WiFi, so a LocalWiFi
// monitor reports ReachableViaWiFi for WiFi and NotReachable for None or Mobile.
Reachability::Probe overridden(NetworkState state) {
    Reachability::Probe p;
    p.internet = state;
    p.wifiLinkUp = state == NetworkState::WiFi;
    return p;
}

// The state every monitor reports now; the caller holds the registry's lock.
Reachability::Probe knownStateLocked(const Registry& r) {
    // Order of precedence: the override, then the kept reading (set only while the watcher listens
    // to netlink), then a file read done under the lock.
    if (r.override) return overridden(*r.override);
    if (r.machine) return *r.machine;
    return readMachine(r.files);
}

// Wireless when netClass/<interface> has a wireless or phy80211 entry; a name that fails
// isSafeName is never joined onto the folder and counts as not wireless.
bool isWireless(const std::string& netClass, const std::string& interface) {
    if (!fnd::file::isSafeName(interface)) return false;
    std::string dir = fnd::file::join(netClass, interface);
    return fnd::file::exists(fnd::file::join(dir, "wireless")) ||
           fnd::file::exists(fnd::file::join(dir, "phy80211"));
}

// The interface of the IPv4 default route with the lowest metric, if any.
std::optional<std::string> ipv4DefaultInterface(const std::string& path) {
    // A missing or unreadable file yields no lines and so no interface. Columns are read as Iface,
    // Destination, Gateway, Flags, RefCnt, Use, Metric, Mask; a line too short for all eight is
    // skipped.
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
        // A default route has an all-zero destination and mask; loopback is never taken as the way
        // out.
        if (dest != "00000000" || mask != "00000000" || iface == "lo") continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (!(f & kRouteUp) || (f & kRouteReject)) continue;
        // The metric is decimal in this table. With eth0 at 100 and wlan0 at 600, eth0 wins; on
        // equal metrics the earlier line stays, because only a strictly lower one replaces it.
        long m = std::strtol(metric.c_str(), nullptr, 10);
        if (m < bestMetric) {
            bestMetric = m;
            best = iface;
        }
    }
    return best;
}

// The IPv6 table has no title line, so every line is parsed. A line too short for all ten columns
// is skipped, and a missing file gives no interface.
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
        // Only ::/0 counts: a destination of 32 zero hex digits with prefix length 00; loopback is
        // excluded.
        if (dest != std::string(32, '0') || plen != "00" || iface == "lo") continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (!(f & kRouteUp) || (f & kRouteReject)) continue;
        // Unlike the IPv4 table, the metric here is hexadecimal.
        unsigned long m = std::strtoul(metric.c_str(), nullptr, 16);
        if (m < bestMetric) {
            bestMetric = m;
            best = iface;
        }
    }
    return best;
}

// A socket subscribed to route, link and address changes, or -1.
int openNetlink() {
    // SOCK_CLOEXEC keeps the descriptor out of child processes. Binding with nl_groups set
    // subscribes to those multicast groups; a failed bind closes the socket so the caller only
    // ever gets -1 or a bound descriptor.
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR |
                     RTMGRP_IPV6_IFADDR;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void watchNetlink(int stopFd, int fd) {
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
        // With no netlink socket only the stop eventfd is polled, so the thread just waits to be
        // stopped; a timeout of -1 waits without end.
        int n = poll(fds, fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        // Any poll error other than an interruption, or a write to the stop eventfd, ends the
        // loop.
        if (n < 0 || (fds[0].revents & POLLIN)) break;
        if (fd >= 0 && (fds[1].revents & POLLIN)) {
            char buffer[8192];
            // The messages are never parsed: all waiting ones are drained without blocking, so a
            // burst of changes leads to one posted check per wake-up rather than one per message.
            while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
            }
            // Monitors are read and notified on the main run loop, never on this thread.
            fnd::RunLoop::main().post([] { Reachability::checkForChanges(); });
        }
    }
    // The thread owns the netlink socket; the eventfd is closed by stopNotifier after the join.
    if (fd >= 0) close(fd);
}

// The caller holds the registry's lock.
void startWatcherLocked(Registry& r) {
    // Subscribed before the first reading, so no change between the two goes unseen.
    int fd = openNetlink();
    // Without an eventfd the thread could never be stopped, so none is started. watcher then stays
    // unjoinable, and the next startNotifier tries again.
    r.stopFd = eventfd(0, EFD_CLOEXEC);
    if (r.stopFd < 0) {
        if (fd >= 0) close(fd);
        return;
    }
    // Bumped so that a reading checkForChanges began before this start is not stored as the kept
    // state.
    ++r.generation;
    // The state is kept only when netlink works; with no socket nothing would prompt a refresh, so
    // knownStatus keeps reading the files.
    if (fd >= 0) r.machine = readMachine(r.files);
    r.watcher = fnd::startThread([stop = r.stopFd, fd] { watchNetlink(stop, fd); });
}

}  // namespace

Reachability::Reachability(Kind kind) : kind_(kind) {}

// Removes this monitor from the notifier list if it is there, and stops the watcher when it was
// the last one.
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
    // The IPv4 default route wins, and the IPv6 table is read only when IPv4 has none. With no
    // default route, internet stays None; a default route through a wired eth0 gives Mobile.
    Probe result;
    auto iface = ipv4DefaultInterface(ipv4Routes);
    if (!iface) iface = ipv6DefaultInterface(ipv6Routes);
    if (iface)
        result.internet = isWireless(netClass, *iface) ? NetworkState::WiFi : NetworkState::Mobile;
    // wifiLinkUp is separate from the route: any wireless interface whose operstate trims to "up"
    // sets it, even when the default route leaves through another interface.
    for (const auto& name : fnd::file::list(netClass)) {
        if (!isWireless(netClass, name)) continue;
        auto state = fnd::file::read(fnd::file::join(fnd::file::join(netClass, name), "operstate"));
        if (state && fnd::str::trim(*state) == "up") result.wifiLinkUp = true;
    }
    return result;
}

NetworkState Reachability::currentState() {
    // The files are copied under the lock and read after it, so file I/O never holds the
    // registry's mutex.
    MachineFiles files;
    {
        std::lock_guard lock(registry().mutex);
        if (registry().override) return *registry().override;
        files = registry().files;
    }
    return readMachine(files).internet;
}

Reachability::Status Reachability::statusFor(const Probe& state) const {
    // A LocalWiFi monitor looks only at the Wi-Fi link; an Internet monitor maps None, Mobile and
    // WiFi onto the three statuses.
    if (kind_ == Kind::LocalWiFi)
        return state.wifiLinkUp ? Status::ReachableViaWiFi : Status::NotReachable;
    switch (state.internet) {
        case NetworkState::None:
            return Status::NotReachable;
        case NetworkState::Mobile:
            return Status::ReachableViaWWAN;
        case NetworkState::WiFi:
            return Status::ReachableViaWiFi;
    }
    // Reached only for a value outside the enumerators.
    return Status::NotReachable;
}

Reachability::Status Reachability::currentStatus() const {
    std::optional<NetworkState> state;
    MachineFiles files;
    {
        std::lock_guard lock(registry().mutex);
        state = registry().override;
        files = registry().files;
    }
    // Unlike knownStatus, this ignores the kept state and reads the files whenever no override is
    // set.
    return statusFor(state ? overridden(*state) : readMachine(files));
}

Reachability::Status Reachability::knownStatus() const {
    std::optional<Probe> known;
    MachineFiles files;
    {
        std::lock_guard lock(registry().mutex);
        const Registry& r = registry();
        if (r.override)
            known = overridden(*r.override);
        else
            known = r.machine;
        // The files are copied only when a read must follow outside the lock.
        if (!known) files = r.files;
    }
    return statusFor(known ? *known : readMachine(files));
}

bool Reachability::startNotifier() {
    // Only a monitor owned by a shared_ptr can be watched, because the registry keeps a weak
    // reference to it; for any other monitor the lock yields null and this returns false.
    auto self = std::static_pointer_cast<Reachability>(weak_from_this().lock());
    if (!self) return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& w : r.watched) {
        // Starting twice returns true and keeps a single entry.
        if (w.key == this) return true;
    }
    if (!r.watcher.joinable()) startWatcherLocked(r);
    // The starting status is recorded so the first notification comes only on a real change.
    r.watched.push_back({this, self, statusFor(knownStateLocked(r))});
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
        // The watcher stays while any monitor still watches. A monitor that never started finds
        // nothing to remove and returns here.
        if (!r.watched.empty() || !r.watcher.joinable()) return;
        watcher = std::move(r.watcher);
        stopFd = r.stopFd;
        r.stopFd = -1;
        // Nobody follows the machine any more.
        r.machine.reset();
        // Bumped so a checkForChanges already reading the files cannot store its result after the
        // stop.
        ++r.generation;
    }
    // The write and the join happen outside the lock, so other registry callers are not held up
    // while the thread exits; the write makes the thread's poll return.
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
    // Running notifiers whose status the override changes post right away; with none running,
    // checkForChanges returns at once.
    checkForChanges();
}

void Reachability::clearOverride() {
    {
        std::lock_guard lock(registry().mutex);
        registry().override.reset();
    }
    checkForChanges();
}

void Reachability::setMachineFiles(std::string ipv4Routes, std::string ipv6Routes,
                                   std::string netClass) {
    {
        std::lock_guard lock(registry().mutex);
        // When no override is set, the check below reads the new files and, while the watcher
        // runs, replaces the kept state with them.
        registry().files = {std::move(ipv4Routes), std::move(ipv6Routes), std::move(netClass)};
    }
    checkForChanges();
}

void Reachability::checkForChanges() {
    Registry& r = registry();
    std::optional<NetworkState> state;
    MachineFiles files;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(r.mutex);
        // With no monitor running there is nobody to notify and no kept state to refresh.
        if (r.watched.empty()) return;
        state = r.override;
        files = r.files;
        generation = r.generation;
    }
    // The files are read outside the lock; the lock is taken again only to store the result and
    // compare statuses.
    Probe p = state ? overridden(*state) : readMachine(files);
    // Every monitor is held until the lock is released: one whose last outside owner lets go
    // meanwhile dies when these go, and its destructor takes the lock to stop its notifier.
    std::vector<std::shared_ptr<Reachability>> alive;
    std::vector<std::shared_ptr<Reachability>> changed;
    {
        std::lock_guard lock(r.mutex);
        // Stored only when no override is set, a kept state exists because the watcher listens,
        // and no watcher start or stop came in between. Example: generation 3 at the copy and 4
        // here, after a stop, drops the reading.
        if (!state && r.machine && r.generation == generation) r.machine = p;
        for (auto& w : r.watched) {
            auto monitor = w.monitor.lock();
            // A monitor already being destroyed is skipped; its destructor removes its own entry.
            if (!monitor) continue;
            Status now = monitor->statusFor(p);
            if (now != w.last) {
                w.last = now;
                changed.push_back(monitor);
            }
            alive.push_back(std::move(monitor));
        }
    }
    // Notifications are posted after the lock is released, so observers may call back into
    // Reachability.
    for (auto& monitor : changed) {
        fnd::NotificationCenter::defaultCenter().post(kChangedNotification, monitor);
    }
}

}  // namespace net
