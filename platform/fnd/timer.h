#pragma once

#include <functional>
#include <memory>

#include "fnd/object.h"
#include "fnd/run_loop.h"

namespace fnd {

// A timer on the main run loop, one-shot or repeating. The run loop keeps a scheduled timer alive
// until it is invalidated (a one-shot timer invalidates itself after firing).
class Timer : public Object {
  public:
    using Callback = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);
    // Calls the target's method (as fnd::bindWeak binds it) while the target lives; the first
    // firing after it has gone invalidates the timer, so a repeating one does not tick forever.
    template <class T, class Method, class... Bound>
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::weak_ptr<T> target,
                                            Method method, Bound&&... bound) {
        return scheduled(
            interval, repeats,
            [target, call = bindWeak(target, method, std::forward<Bound>(bound)...)](Timer& timer) {
                if (target.expired())
                    timer.invalidate();
                else
                    call(timer);
            });
    }

    void invalidate();
    bool isValid() const { return valid_; }
    // Fires now without changing the schedule (a one-shot timer is then invalid).
    void fire();
    double interval() const { return interval_; }
    double fireDate() const { return fireDate_; }

    Timer(double interval, bool repeats, Callback callback);

  private:
    void arm(double when);

    double interval_;
    bool repeats_;
    Callback callback_;
    bool valid_ = true;
    double fireDate_ = 0;
    RunLoop::TimerId id_ = 0;
};

}  // namespace fnd
