/*
 * Lays out the advertisement icon as one image view that fills the frame given at creation. create
 * builds and lays out the icon in one step, and the destructor clears the picture on show.
 */
#include "sections/lists/GRAdvertiseIcon.h"

#include "ui/image_view.h"

namespace zorvan {

void GRAdvertiseIcon::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    iconImageView_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, frame.width(), frame.height()));
    addSubview(iconImageView_);
}

std::shared_ptr<GRAdvertiseIcon> GRAdvertiseIcon::create(const gfx::Rect& frame) {
    auto icon = fnd::make<GRAdvertiseIcon>();
    icon->initWithFrame(frame);
    return icon;
}

GRAdvertiseIcon::~GRAdvertiseIcon() {
    if (iconImageView_) iconImageView_->setImage(nullptr);
}

void GRAdvertiseIcon::setIconImage(gfx::ImagePtr image) {
    iconImageView_->setImage(std::move(image));
}

}  // namespace zorvan
