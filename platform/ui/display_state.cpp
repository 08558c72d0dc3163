/*
 * Keeps the process-wide change state that a window host polls. An atomic generation counter is
 * bumped by every change, and an atomic count tracks running layer animations. A mutex guards the
 * pending damage, which only widens: from none, to one rectangle of one root, to everything.
 * takeDamage hands the damage over and clears it.
 */
#include "ui/display_state.h"

#include <atomic>
#include <mutex>

namespace ui::display {

namespace {
std::atomic<std::uint64_t> displayGenerationCounter{1};
std::atomic<std::size_t> displayRunningAnimations{0};

std::mutex& damageMutex() {
    // Allocated and never freed, so the mutex and the damage stay usable even from calls made
    // during static destruction.
    static auto* m = new std::mutex();
    return *m;
}
Damage& pendingDamage() {
    // Starts as Everything, the struct's default, so the first take redraws the whole screen.
    static auto* d = new Damage();
    return *d;
}
}  // namespace

std::uint64_t generation() {
    return displayGenerationCounter.load(std::memory_order_relaxed);
}

void markChanged() {
    {
        std::lock_guard lock(damageMutex());
        pendingDamage().kind = Damage::Kind::Everything;
    }
    displayGenerationCounter.fetch_add(1, std::memory_order_relaxed);
}

void markChangedOffScreen() {
    displayGenerationCounter.fetch_add(1, std::memory_order_relaxed);
}

void markChangedWithin(const void* root, const gfx::Rect& rect) {
    {
        std::lock_guard lock(damageMutex());
        Damage& d = pendingDamage();
        // None becomes this rectangle, and another rectangle of the same root widens it through
        // unionWith. A rectangle of a different root gives up to Everything, and Everything stays
        // as it is.
        if (d.kind == Damage::Kind::None) {
            d = {Damage::Kind::Within, root, rect};
        } else if (d.kind == Damage::Kind::Within) {
            if (d.root == root)
                d.rect = d.rect.unionWith(rect);
            else
                d.kind = Damage::Kind::Everything;
        }
    }
    displayGenerationCounter.fetch_add(1, std::memory_order_relaxed);
}

Damage takeDamage() {
    std::lock_guard lock(damageMutex());
    Damage taken = pendingDamage();
    // Clears to None rather than to the default Everything, so two takes with nothing between them
    // leave nothing to draw.
    pendingDamage() = {Damage::Kind::None, nullptr, {}};
    return taken;
}

std::size_t runningAnimations() {
    return displayRunningAnimations.load(std::memory_order_relaxed);
}

void animationBegan() {
    displayRunningAnimations.fetch_add(1, std::memory_order_relaxed);
    // The whole screen is marked, since a starting or ending animation changes what is drawn.
    markChanged();
}

void animationEnded() {
    // Never below zero, whatever order layers die in.
    std::size_t n = displayRunningAnimations.load(std::memory_order_relaxed);
    // When compare_exchange_weak fails it reloads n, so a concurrent change is retried; at zero
    // the loop stops instead of wrapping the unsigned count.
    while (n > 0 &&
           !displayRunningAnimations.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
    }
    markChanged();
}

}  // namespace ui::display
