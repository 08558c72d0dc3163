/*
 * Builds a tappable picture tile. initWithFrame_target_action sets the frame, adds a tap
 * recognizer only when an action is given, then builds a white clipping box with the placeholder
 * under the picture view. setImage and setIsDeleteImg both drive the placeholder's visibility; the
 * address and text fields are only stored for the owner.
 */
#include "sections/card/PicturesShowIcon.h"

#include "ui/image_view.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

PicturesShowIcon::~PicturesShowIcon() {
    // Pairs with the recognizer added in init; none exists when no action was given.
    if (tap_) removeGestureRecognizer(tap_.get());
}

void PicturesShowIcon::initWithFrame_target_action(const gfx::Rect& frame,
                                                   std::weak_ptr<fnd::Object> target,
                                                   Action action) {
    setFrame(frame);
    setUserInteractionEnabled(true);
    if (action) {
        tap_ = fnd::make<ui::TapGestureRecognizer>();
        tap_->addTarget(std::move(target), fnd::bindWeak(self<PicturesShowIcon>(), action));
        addGestureRecognizer(tap_);
    }
    initContentView();
}

void PicturesShowIcon::initContentView() {
    const gfx::Rect box = bounds();
    auto container = fnd::make<ui::View>(box);
    container->setBackgroundColor(gfx::Color::whiteColor());
    container->setClipsToBounds(true);
    addSubview(container);
    defaultImgView_ = fnd::make<ui::ImageView>(box);
    defaultImgView_->setImage(gfx::Image::named("defaultSmallPicImg.png"));
    defaultImgView_->setContentMode(ui::ContentMode::Center);
    defaultImgView_->setHidden(true);
    container->addSubview(defaultImgView_);
    smallPicImgView_ = fnd::make<ui::ImageView>(box);
    smallPicImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    smallPicImgView_->setClipsToBounds(true);
    container->addSubview(smallPicImgView_);
}

void PicturesShowIcon::setImage(gfx::ImagePtr image) {
    defaultImgView_->setHidden(image != nullptr);
    smallPicImgView_->setImage(std::move(image));
}

void PicturesShowIcon::setIsDeleteImg(bool deleted) {
    // Calling setImage(nullptr) and then setIsDeleteImg(true) hides both image views, leaving only
    // the white box.
    defaultImgView_->setHidden(deleted);
}

}  // namespace zorvan
