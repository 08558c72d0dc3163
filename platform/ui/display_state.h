#pragma once

#include <cstddef>
#include <cstdint>

// What a window host needs to know to draw only when something changed: a generation that
// moves with every change that may alter what is on screen (layer values, the view tree,
// layout, content a view draws itself, input), and how many layer animations are running.
// Both are cheap to read; the host compares the generation with the one it last drew.
namespace ui::display {

std::uint64_t generation();
// Something visible may have changed. Any thread (background work only posts, but a stray
// call must not race).
void markChanged();

// Layer animations now running (begun and not yet ended or removed); while any runs, each
// frame differs from the last.
std::size_t runningAnimations();
void animationBegan();
void animationEnded();

}  // namespace ui::display
