/*
 * Builds sideways paging tables and turns their cells back upright.
 */
#include "kit/sideways_pager.h"

#include <numbers>

#include "fnd/object.h"
#include "gfx/affine_transform.h"
#include "ui/table_view.h"

namespace zorvan {

std::shared_ptr<ui::TableView> make_sideways_pager(const gfx::Rect& box) {
    // Width and height are swapped so that, centred on box and turned a quarter, the table covers
    // box: a 320 by 100 box gets a 100 by 320 table.
    auto table = fnd::make<ui::TableView>(gfx::Rect{0, 0, box.height(), box.width()},
                                          ui::TableViewStyle::Plain);
    table->setCenter(box.center());
    table->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi_v<float> / 2));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setPagingEnabled(true);
    table->setShowsVerticalScrollIndicator(false);
    table->setShowsHorizontalScrollIndicator(false);
    return table;
}

void turn_upright(ui::View& cell) {
    cell.setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
}

}  // namespace zorvan
