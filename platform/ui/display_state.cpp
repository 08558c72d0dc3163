#include "ui/display_state.h"

#include <atomic>

namespace ui::display {

namespace {
std::atomic<std::uint64_t> displayGenerationCounter{1};
std::atomic<std::size_t> displayRunningAnimations{0};
}  // namespace

std::uint64_t generation() {
    return displayGenerationCounter.load(std::memory_order_relaxed);
}

void markChanged() {
    displayGenerationCounter.fetch_add(1, std::memory_order_relaxed);
}

std::size_t runningAnimations() {
    return displayRunningAnimations.load(std::memory_order_relaxed);
}

void animationBegan() {
    displayRunningAnimations.fetch_add(1, std::memory_order_relaxed);
    markChanged();
}

void animationEnded() {
    // Never below zero, whatever order layers die in.
    std::size_t n = displayRunningAnimations.load(std::memory_order_relaxed);
    while (n > 0 &&
           !displayRunningAnimations.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
    }
    markChanged();
}

}  // namespace ui::display
