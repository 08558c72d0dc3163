#include "fnd/timer.h"

#include <algorithm>
#include <cmath>

#include "fnd/clock.h"

namespace fnd {

Timer::Timer(double interval, bool repeats, Callback callback)
    : interval_(std::max(0.0, interval)), repeats_(repeats), callback_(std::move(callback)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
    auto timer = make<Timer>(interval, repeats, std::move(callback));
    timer->arm(Clock::nowSeconds() + timer->interval_);
    return timer;
}

void Timer::arm(double when) {
    fireDate_ = when;
    // The run loop's task holds the timer: a scheduled timer lives until it is invalidated.
    id_ = RunLoop::main().schedule(when, [self = std::static_pointer_cast<Timer>(shared_from_this())] {
        self->id_ = 0;
        if (!self->valid_) return;
        if (self->repeats_) {
            // A repeating timer keeps its phase; missed firings are skipped, as on the phone.
            double step = std::max(self->interval_, 1e-3);
            double now = Clock::nowSeconds();
            double next = self->fireDate_ + step;
            if (next <= now) next += std::ceil((now - next) / step) * step;
            if (next <= now) next += step;
            self->arm(next);
        }
        self->fire();
    });
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = std::static_pointer_cast<Timer>(shared_from_this());
    if (!repeats_) valid_ = false;
    // A copy: the callback may invalidate the timer, which drops callback_.
    if (Callback callback = callback_) callback(*this);
    if (!valid_) callback_ = nullptr;  // drop captured objects once the timer is done
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (id_) RunLoop::main().cancel(id_);
    id_ = 0;
    callback_ = nullptr;
}

}  // namespace fnd
