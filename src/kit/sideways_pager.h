#pragma once

#include <memory>

#include "gfx/geometry.h"

namespace ui {
class TableView;
class View;
}  // namespace ui

namespace zorvan {

// A paging table turned a quarter anticlockwise over `box` (in its superview's points), so its
// rows run from left to right, without separators or scroll indicators. Its cells stand upright
// with turn_upright.
std::shared_ptr<ui::TableView> make_sideways_pager(const gfx::Rect& box);
// Turns a cell of a sideways pager back a quarter, so its content stands upright.
void turn_upright(ui::View& cell);

}  // namespace zorvan
