#pragma once

#include "gfx/geometry.h"
#include "ui/index_path.h"

namespace ui {
class ScrollView;
class TableView;
}  // namespace ui

// Simulated drags of scroll views and taps on table rows, through Window::sendEvent and hit
// testing like every ui::testing finger. The moves are timed on the installed virtual clock
// (without one the release carries no speed).
namespace ui::testing {

// A finger lands at the middle of the scroll view's visible area, moves by `distance` (in the
// scroll view's own axes) in steps 1/60 s apart, rests for a tenth of a second and lifts, so
// the content does not fling (it may still bounce back inside or settle on a page). False
// when the finger did not land on the scroll view or inside it, or it is in no window.
bool dragScrollView(ScrollView& view, gfx::Point distance);
// The same, but the finger lifts while moving along the drag at `speed` points per second.
bool flickScrollView(ScrollView& view, gfx::Point distance, float speed);
// Taps the middle of a row, scrolling it into view first when it is not wholly visible.
bool tapTableRow(TableView& table, const IndexPath& path);

}  // namespace ui::testing
