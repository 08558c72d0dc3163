/*
 * Counts wrong codes per phone number in a sliding window. Each call first drops old times under
 * the lock and removes numbers left with none. allowed() then compares only recent failures with
 * kMostWrong.
 */
#include "demo/code_attempts.h"

#include "fnd/clock.h"

namespace zorvan::demo {

bool CodeAttempts::allowed(const std::string& phone) {
    std::lock_guard lock(mutex_);
    expire(fnd::Clock::nowSeconds());
    auto found = wrong_.find(phone);
    return found == wrong_.end() || found->second.size() < kMostWrong;
}

void CodeAttempts::wrong(const std::string& phone) {
    std::lock_guard lock(mutex_);
    const double now = fnd::Clock::nowSeconds();
    expire(now);
    wrong_[phone].push_back(now);
}

void CodeAttempts::expire(double now) {
    for (auto it = wrong_.begin(); it != wrong_.end();) {
        auto& times = it->second;
        // A time exactly kWindowSeconds old already counts as gone.
        while (!times.empty() && times.front() <= now - kWindowSeconds)
            times.pop_front();
        it = times.empty() ? wrong_.erase(it) : std::next(it);
    }
}

}  // namespace zorvan::demo
