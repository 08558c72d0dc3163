/*
 * Drags scroll views with one simulated finger and taps table rows. dragWith serves both drags: it
 * sizes the steps from the drag length and times them either at 1/60 s or to match the asked
 * speed. It then either rests before the lift or lifts while still moving.
 */
#include "ui/testing_scroll.h"

#include <algorithm>
#include <cmath>

#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace ui::testing {

namespace {

bool dragWith(ScrollView& view, gfx::Point distance, float speed) {
    Window* window = view.window();
    if (!window) return false;
    // Keeps the scroll view alive while the events run.
    auto keep = view.weak_from_this().lock();
    const gfx::Rect& b = view.bounds();
    gfx::Point start{b.midX(), b.midY()};
    gfx::Point startInWindow = view.convertPoint_toView(start, nullptr);
    float length = std::hypot(distance.x, distance.y);
    // One step per 8 points, at least 6: 100 points takes 13 steps, and at 500 points per second
    // each is 100/13/500 ≈ 0.015 s.
    int steps = std::max(6, int(std::ceil(length / 8)));
    double interval = kStepSeconds;
    if (speed > 0 && length > 0) interval = double(length) / steps / speed;

    Fingers finger(*window);
    finger.down({startInWindow});
    const auto& touches = finger.touches();
    bool landed = !touches.empty() && touches.front()->view() &&
                  touches.front()->view()->isDescendantOfView(&view);
    for (int i = 1; i <= steps; ++i) {
        advance(interval);
        float t = float(i) / float(steps);
        gfx::Point p{start.x + distance.x * t, start.y + distance.y * t};
        // The content moves under the finger, so the point is taken in the first frame of
        // reference: window coordinates fixed at touch-down.
        gfx::Point moved = view.convertPoint_toView(p, nullptr);
        gfx::Point origin = view.convertPoint_toView(start, nullptr);
        // The offset from the start, converted through the view as it is now, is added to the
        // touch-down point, so scrolling content does not carry the finger along.
        finger.move({{startInWindow.x + moved.x - origin.x, startInWindow.y + moved.y - origin.y}});
    }
    if (speed <= 0) {
        // Resting before the lift leaves no speed to carry the content on.
        advance(0.1);
        finger.move({touches.empty() ? startInWindow : touches.front()->locationInWindow()});
    }
    finger.up();
    return landed;
}

}  // namespace

bool dragScrollView(ScrollView& view, gfx::Point distance) {
    return dragWith(view, distance, 0);
}

bool flickScrollView(ScrollView& view, gfx::Point distance, float speed) {
    // A speed of at least 1 always takes the moving-lift path of dragWith, never the rest.
    return dragWith(view, distance, std::max(speed, 1.0f));
}

bool tapTableRow(TableView& table, const IndexPath& path) {
    gfx::Rect row = table.rectForRowAtIndexPath(path);
    if (row.isEmpty()) return false;
    if (!table.bounds().contains(row)) {
        table.scrollToRowAtIndexPath_atScrollPosition_animated(path, TableViewScrollPosition::None,
                                                               false);
        table.layoutIfNeeded();
    }
    return tap(table, {row.midX(), row.midY()});
}

}  // namespace ui::testing
