#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The parts of a top bar built by layout_top_bar.
struct top_bar_parts {
    std::shared_ptr<ui::ImageView> background;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Button> left;
    std::shared_ptr<ui::Button> right;
};

// Lays out a top bar in `bar`: the light grey band 88 design units high, the title, up to two
// picture buttons sending "close_btn" and "ok_btn" to the bar (a null picture leaves that side
// without one; the right one is `rightWidth` wide) and, from system version 7, a band of the
// same colour over the status bar area. The bar does not clip.
top_bar_parts layout_top_bar(ui::View& bar, const gfx::Rect& frame, gfx::ImagePtr left,
                             gfx::ImagePtr l_over, gfx::ImagePtr right, gfx::ImagePtr r_over,
                             const std::string& title, float rightWidth);

}  // namespace zorvan
