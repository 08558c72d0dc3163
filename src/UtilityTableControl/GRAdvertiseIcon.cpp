/*
 * Gives the icon its frame and one image view covering it from 0,0 in the icon's own coordinates.
 * setIconImage uses that view, so initWithFrame must come first.
 */
#include "UtilityTableControl/GRAdvertiseIcon.h"

namespace zorvan {

void GRAdvertiseIcon::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    imageView_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, frame.width(), frame.height()});
    addSubview(imageView_);
}

void GRAdvertiseIcon::setIconImage(gfx::ImagePtr image) {
    imageView_->setImage(std::move(image));
}

}  // namespace zorvan
