#include "fnd/notification_center.h"

#include "fnd/notification.h"

#include <algorithm>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/selector_table.h"

namespace fnd {

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();  // outlives every observer
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::shared_ptr<Object>& observer,
                                                          const std::string& name, Handler handler,
                                                          const Object* object) {
    if (!observer || !handler) return 0;
    std::lock_guard lock(mutex_);
    // Drop entries whose observers have died since the last registration.
    std::erase_if(entries_, [](const Entry& e) { return e.observer.expired(); });
    Token token = nextToken_++;
    entries_.push_back(Entry{token, observer, observer.get(), name, object, std::move(handler),
                             std::make_shared<std::atomic<bool>>(false)});
    return token;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::shared_ptr<Object>& observer,
                                                          const std::string& name,
                                                          const std::string& selector,
                                                          const Object* object) {
    if (!observer || !observer->respondsToSelector(selector)) return 0;
    // The notification goes by address: the selector table takes a const Notification*.
    auto perform = [](Object& target, const std::string& chosen, const Notification& n) {
        target.performSelector(chosen, &n);
    };
    return addObserver(observer, name, bindWeak(observer, perform, selector), object);
}

void NotificationCenter::removeObserver(const Object* observer) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.observerKey != observer) return false;
        *e.removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const Object* observer, const std::string& name) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.observerKey != observer || e.name != name) return false;
        *e.removed = true;
        return true;
    });
}

void NotificationCenter::removeToken(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.token != token) return false;
        *e.removed = true;
        return true;
    });
}

void NotificationCenter::post(const Notification& notification) {
    struct Call {
        std::shared_ptr<Object> observer;
        Handler handler;
        std::shared_ptr<std::atomic<bool>> removed;
    };
    std::vector<Call> calls;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_) {
            if (!e.name.empty() && e.name != notification.name) continue;
            if (e.object && e.object != notification.object.get()) continue;
            // Holding the observer for the call keeps it alive while it runs.
            if (auto strong = e.observer.lock())
                calls.push_back({std::move(strong), e.handler, e.removed});
        }
    }
    for (const Call& call : calls) {
        // An observer removed by an earlier observer of this post is not called.
        if (*call.removed) continue;
        call.handler(notification);
    }
    // Observers are mostly views and controllers. One whose last owner let go during a post from
    // another thread would die here on that thread; its reference goes to the main queue instead.
    // That also wakes the main loop for whoever waits there for the delivery.
    if (calls.empty() || RunLoop::main().isCurrent()) return;
    std::vector<std::shared_ptr<Object>> observers;
    observers.reserve(calls.size());
    for (Call& call : calls)
        observers.push_back(std::move(call.observer));
    dispatch::async_main([observers = std::move(observers)] {});
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> object) {
    post(name, std::move(object), nullptr);
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> object,
                              nlohmann::json userInfo) {
    post(Notification{name, std::move(object), nullptr, std::move(userInfo)});
}

void NotificationCenter::postValue(const std::string& name, nlohmann::json value) {
    postValue(name, std::move(value), nullptr);
}

void NotificationCenter::postValue(const std::string& name, nlohmann::json value,
                                   nlohmann::json userInfo) {
    post(Notification{name, nullptr, std::move(value), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return !e.observer.expired(); });
}

void NotificationCenter::reset() {
    std::vector<Entry> old;
    {
        std::lock_guard lock(mutex_);
        for (Entry& e : entries_)
            *e.removed = true;
        old.swap(entries_);
    }
}

}  // namespace fnd
