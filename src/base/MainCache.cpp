/*
 * Keeps a process-wide map from string keys to objects, created once under call_once. Every read
 * and write takes mutex_, and a replaced or removed object is destroyed only after the lock is
 * released.
 */
#include "base/MainCache.h"

namespace zorvan {

std::shared_ptr<MainCache> MainCache::sharedMainCache() {
    static std::once_flag once;
    static std::shared_ptr<MainCache> instance;
    std::call_once(once, [] { instance = fnd::make<MainCache>(); });
    return instance;
}

std::shared_ptr<fnd::Object> MainCache::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = cacheDic_.find(key);
    return it == cacheDic_.end() ? nullptr : it->second;
}

void MainCache::setObject_forKey(std::shared_ptr<fnd::Object> object, const std::string& key) {
    // Declared before the lock, so it is destroyed after the lock_guard lets go; the old object's
    // destructor then runs unlocked and may call back into the cache.
    std::shared_ptr<fnd::Object> replaced;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = cacheDic_.find(key);
    if (it != cacheDic_.end()) replaced = std::move(it->second);
    if (object)
        cacheDic_[key] = std::move(object);
    else if (it != cacheDic_.end())
        cacheDic_.erase(it);
}

void MainCache::removeObjectForKey(const std::string& key) {
    setObject_forKey(nullptr, key);
}

void MainCache::removeAllObjects() {
    // Same order as in setObject_forKey: the swapped-out entries are destroyed after the lock is
    // released.
    std::map<std::string, std::shared_ptr<fnd::Object>> removed;
    std::lock_guard lock(mutex_);
    removed.swap(cacheDic_);
}

}  // namespace zorvan
