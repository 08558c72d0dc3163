#pragma once

namespace ui {

// The escape gesture on the topmost visible window: asks the responder chain from the view in
// front (the one under the centre of the screen, or the window's frontmost subview when the
// centre hits the window itself, as outside an alert's box) whether it leaves, and stops at
// the first that does. Returns whether one did. Main thread only.
bool performEscape();

}  // namespace ui
