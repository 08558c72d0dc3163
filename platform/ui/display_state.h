#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/geometry.h"

// What a window host needs to know to draw only when something changed: a generation that
// moves with every change that may alter what is on screen (layer values, the view tree,
// layout, content a view draws itself, input), and how many layer animations are running.
// Both are cheap to read; the host compares the generation with the one it last drew.
namespace ui::display {

std::uint64_t generation();
// Something visible may have changed. Any thread (background work only posts, but a stray
// call must not race).
void markChanged();

// Something changed that no window shows (a view not yet added to one): the generation moves,
// so pictures kept of it are drawn again, but no part of the screen is marked. Any thread.
void markChangedOffScreen();

// Something visible changed only inside a rectangle of the tree whose root is `root` (in the
// root's coordinates): a host may then draw that rectangle alone. Any thread.
void markChangedWithin(const void* root, const gfx::Rect& rect);

// What changed since the last call, which starts a new count: nothing, one rectangle of one
// tree (`root`, `rect`), or anything at all. Main thread (the host that draws).
struct Damage {
    enum class Kind { None, Within, Everything };
    Kind kind = Kind::Everything;
    const void* root = nullptr;
    gfx::Rect rect;
};
Damage takeDamage();

// Layer animations now running (begun and not yet ended or removed); while any runs, each
// frame differs from the last.
std::size_t runningAnimations();
void animationBegan();
void animationEnded();

}  // namespace ui::display
