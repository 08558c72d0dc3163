#pragma once

#include <cstddef>
#include <functional>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace zorvan {

// The picture pickers' dress for the photo library's first two screens: the screen's title in
// the accent colour, the pickers' own cancel on the right, and on the second screen (depth 2) a
// back button on the left (an empty one elsewhere, so the library's own never shows). Main
// thread; the callbacks should hold their owner weakly.
void dress_picker_library_screen(ui::NavigationController& library, ui::ViewController& shown,
                                 std::size_t depth, std::function<void()> cancel,
                                 std::function<void()> back);

}  // namespace zorvan
