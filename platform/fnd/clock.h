#pragma once

#include <memory>
#include <mutex>

namespace fnd {

// The time every timer, delayed perform, animation and stamp reads, in seconds since 1970.
// Production uses the system clock; tests install a VirtualClock and step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }

    static Clock& current();
    static double nowSeconds() { return current().now(); }
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock that only moves when told. advance() steps through every main run loop timer that
// falls due on the way, in time order, firing each at its own time; it must be called on the
// main run loop's thread.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 1.7e9);
    double now() const override;
    bool isVirtual() const override { return true; }
    void advance(double seconds);
    // Runs the main queue and timers that are already due without moving time.
    void settle();

    // Installs a fresh virtual clock and returns it.
    static std::shared_ptr<VirtualClock> installNew(double start = 1.7e9);

private:
    mutable std::mutex mutex_;
    double now_;
};

}  // namespace fnd
