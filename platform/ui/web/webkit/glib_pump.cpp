#include "ui/web/webkit/glib_pump.h"

#include <glib.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "ui/web/webkit/engine_host.h"

namespace ui::glib_pump {

namespace {

struct Pump {
    int epoll = -1;
    int timer = -1;
    bool armed = false;  // the timer holds a time not yet reached
    std::vector<GPollFD> polled;
    std::vector<GPollFD> lastPolled;       // what `watched` was made from
    std::map<int, std::uint32_t> watched;  // descriptor -> epoll events
};

Pump& pump() {
    static Pump instance;
    return instance;
}

std::uint32_t epollEvents(gushort events) {
    std::uint32_t out = 0;
    if (events & G_IO_IN) out |= EPOLLIN;
    if (events & G_IO_OUT) out |= EPOLLOUT;
    if (events & G_IO_PRI) out |= EPOLLPRI;
    return out;
}

bool samePolled(const std::vector<GPollFD>& a, const std::vector<GPollFD>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fd != b[i].fd || a[i].events != b[i].events) return false;
    return true;
}

void watch(Pump& p) {
    // GLib asks for the same descriptors on nearly every turn: the epoll set stays as it is.
    if (samePolled(p.polled, p.lastPolled)) return;
    p.lastPolled = p.polled;
    std::map<int, std::uint32_t> wanted;
    for (const auto& fd : p.polled)
        wanted[fd.fd] |= epollEvents(fd.events);
    for (auto it = p.watched.begin(); it != p.watched.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        epoll_ctl(p.epoll, EPOLL_CTL_DEL, it->first, nullptr);
        it = p.watched.erase(it);
    }
    for (const auto& [fd, events] : wanted) {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        auto found = p.watched.find(fd);
        if (found == p.watched.end()) {
            if (epoll_ctl(p.epoll, EPOLL_CTL_ADD, fd, &event) == 0) p.watched[fd] = events;
        } else if (found->second != events) {
            epoll_ctl(p.epoll, EPOLL_CTL_MOD, fd, &event);
            found->second = events;
        }
    }
}

void arm(Pump& p, gint timeoutMs) {
    // Nothing to wait for and nothing armed: the timer is left alone.
    if (timeoutMs < 0 && !p.armed) return;
    p.armed = timeoutMs >= 0;
    itimerspec when{};
    if (timeoutMs >= 0) {
        // A zero it_value disarms a timerfd; "now" is the smallest time instead.
        long ns = timeoutMs > 0 ? static_cast<long>(timeoutMs % 1000) * 1000000L : 1;
        when.it_value.tv_sec = timeoutMs / 1000;
        when.it_value.tv_nsec = ns;
    }
    timerfd_settime(p.timer, 0, &when, nullptr);
}

// Before the run loop sleeps: what GLib waits for becomes what the loop waits for.
void prepareWait() {
    Pump& p = pump();
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;
    gint priority = 0;
    bool ready = g_main_context_prepare(context, &priority);
    gint timeout = -1;
    int count = static_cast<int>(p.polled.size());
    int needed = 0;
    while ((needed = g_main_context_query(context, priority, &timeout, p.polled.data(), count)) >
           count) {
        p.polled.resize(static_cast<std::size_t>(needed));
        count = needed;
    }
    p.polled.resize(static_cast<std::size_t>(needed));
    for (auto& fd : p.polled)
        fd.revents = 0;
    // Closes the prepare/query cycle; nothing was polled, so only time-outs can be due.
    if (g_main_context_check(context, priority, p.polled.data(), needed)) ready = true;
    g_main_context_release(context);
    watch(p);
    arm(p, ready ? 0 : timeout);
}

}  // namespace

void dispatchReady() {
    GMainContext* context = g_main_context_default();
    // Bounded so a source that is always ready cannot starve the run loop.
    for (int i = 0; i < 64 && g_main_context_iteration(context, FALSE); ++i) {
    }
}

void install() {
    Pump& p = pump();
    if (p.epoll >= 0) return;
    p.epoll = epoll_create1(EPOLL_CLOEXEC);
    p.timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    WebEngineHost& host = engine_host::get();
    host.watch(p.epoll, [] { dispatchReady(); });
    host.watch(p.timer, [] {
        std::uint64_t expirations = 0;
        if (read(pump().timer, &expirations, sizeof expirations) < 0) {
        }
        pump().armed = false;
        dispatchReady();
    });
    host.beforeWait(prepareWait);
}

}  // namespace ui::glib_pump
