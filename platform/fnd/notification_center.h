#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "fnd/object.h"

namespace fnd {

struct Notification;  // fnd/notification.h

// Named notifications delivered synchronously on the posting thread. Observers are held weakly:
// one that has died is never called and is dropped. While a post delivers, the centre holds its
// observers; after a post from another thread it lets go of them on the main queue, so an
// observer whose owner released it meanwhile is destroyed on the main thread.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification; a non-null object filters by sender.
    Token addObserver(const std::shared_ptr<Object>& observer, const std::string& name,
                      Handler handler, const Object* object = nullptr);
    // Calls the observer's selector (taking a const Notification&, or nothing) by name.
    Token addObserver(const std::shared_ptr<Object>& observer, const std::string& name,
                      const std::string& selector, const Object* object = nullptr);
    // Calls target's method (taking a const Notification&, or nothing) while the target lives.
    // The centre holds the target weakly; the method runs on the posting thread. (A name of its
    // own: as an addObserver overload, a method pointer would be tried against Handler, which
    // needs Notification complete.)
    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method> Token
    observe(const std::shared_ptr<T>& target, const std::string& name, Method method,
            const Object* object = nullptr) {
        return addObserver(target, name, Handler(bindWeak(target, method)), object);
    }

    void removeObserver(const Object* observer);
    void removeObserver(const Object* observer, const std::string& name);
    void removeToken(Token token);

    void post(const Notification& notification);
    void post(const std::string& name, std::shared_ptr<Object> object = nullptr);
    void post(const std::string& name, std::shared_ptr<Object> object, nlohmann::json userInfo);
    void postValue(const std::string& name, nlohmann::json value);
    void postValue(const std::string& name, nlohmann::json value, nlohmann::json userInfo);

    std::size_t observerCount() const;
    // Removes every observer (test isolation).
    void reset();

  private:
    struct Entry {
        Token token;
        std::weak_ptr<Object> observer;
        const Object* observerKey;
        std::string name;
        const Object* object;
        Handler handler;
        std::shared_ptr<std::atomic<bool>> removed;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
};

}  // namespace fnd
