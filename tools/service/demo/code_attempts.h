#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace zorvan::demo {

// Wrong SMS codes by phone number: a number that gave kMostWrong wrong codes within the last
// kWindowSeconds (of fnd::Clock) is refused every code, right or wrong, until the oldest of
// them leaves the window. Kept in memory: the code is new with every run. Thread safe.
class CodeAttempts {
  public:
    static constexpr std::size_t kMostWrong = 5;
    static constexpr double kWindowSeconds = 600;

    // True when the number may try a code now.
    bool allowed(const std::string& phone);
    // Counts a wrong code of the number.
    void wrong(const std::string& phone);

  private:
    // Forgets what left the window; the caller holds the lock.
    void expire(double now);

    std::mutex mutex_;
    std::map<std::string, std::deque<double>> wrong_;
};

}  // namespace zorvan::demo
