/*
 * Pages through an in-memory list of pictures in a sideways table. setPictures stores the pictures
 * and sizes the base class's row list to match. cellForRow hands each page its picture. turnTo and
 * scrollViewDidScroll keep current_ in step with the page on show and tell idx_delegate each time
 * it changes. current_ is shared by the arrow buttons and the drag tracking.
 */
#include "sections/chat/scan_pick_img_tbl.h"

#include <cmath>
#include <numbers>

#include "kit/GRImageZoomHandler.h"
#include "ui/table_view.h"

namespace zorvan {

void scan_pick_img_cell::showPicture(const gfx::ImagePtr& picture) {
    refreshUI();
    if (imageZoomHandler()) imageZoomHandler()->setImage(picture);
}

std::shared_ptr<scan_pick_img_tbl> scan_pick_img_tbl::create(
    const gfx::Rect& frame, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
    std::shared_ptr<GRTableViewHandlerModel> data) {
    auto table = fnd::make<scan_pick_img_tbl>();
    table->setUp(frame, std::move(delegate), std::move(data));
    return table;
}

void scan_pick_img_tbl::setPictures(std::vector<gfx::ImagePtr> pictures) {
    pictures_ = std::move(pictures);
    // A new list starts at page 0, and the delegate is not told of it here.
    current_ = 0;
    // The base pages by row count; the rows show the pictures themselves.
    setImageArr(std::vector<std::string>(pictures_.size()));
}

std::shared_ptr<ui::TableViewCell> scan_pick_img_tbl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<scan_pick_img_cell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = fnd::make<scan_pick_img_cell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
        // Each new cell's content is turned a quarter turn once, at creation; reused cells keep
        // that turn.
        cell->contentView()->setTransform(
            gfx::AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    }
    const int row = path.row;
    // Rows outside the picture list come back as blank cells.
    if (row < 0 || row >= static_cast<int>(pictures_.size())) return cell;
    cell->set_image_zoom_delegate(std::static_pointer_cast<scan_pick_img_tbl>(shared_from_this()));
    cell->setSize(bounds().size);
    // The zoom area is set to the table's bounds on every use, since a reused cell may have been
    // laid out before.
    if (cell->imageZoomHandler()) cell->imageZoomHandler()->setNewFrame({{0, 0}, bounds().size});
    cell->showPicture(pictures_[static_cast<std::size_t>(row)]);
    cell->setTag(row + 100);
    return cell;
}

void scan_pick_img_tbl::turnTo(int index) {
    // current_ and the delegate change at once, before the animated scroll has moved.
    current_ = index;
    if (auto d = idx_delegate.lock()) d->img_change_idx(current_);
    tableView()->setContentOffset_animated({0, index * pageLength()}, true);
}

void scan_pick_img_tbl::scroll_to_left() {
    // At the first page, left does nothing.
    if (current_ >= 1) turnTo(current_ - 1);
}

void scan_pick_img_tbl::scroll_to_right() {
    // At the last page, right does nothing.
    if (current_ + 1 < static_cast<int>(pictures_.size())) turnTo(current_ + 1);
}

void scan_pick_img_tbl::scrollViewDidScroll(ui::ScrollView& scroll) {
    auto d = idx_delegate.lock();
    if (!d || pictures_.empty()) return;
    const float width = bounds().width();
    if (width <= 0) return;
    // The offset is truncated: with 320-point pages, an offset of 639 is still page 1 and 640 is
    // page 2, so a change is reported once the offset reaches the new page's start.
    const int page = static_cast<int>(scroll.contentOffset().y / width);
    if (page == current_ || page < 0 || page >= static_cast<int>(pictures_.size())) return;
    current_ = page;
    d->img_change_idx(current_);
}

}  // namespace zorvan
