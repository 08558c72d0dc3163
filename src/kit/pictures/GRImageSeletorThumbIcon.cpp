/*
 * Builds one thumbnail of the picker bar: a square background as wide as the frame, and a
 * thumbnail view inset 5 points on every side, both clipped to 5-point corners and stretched to
 * fill. For a frame 100 wide that is a 100 × 100 background under a 90 × 90 thumbnail at (5, 5).
 * Both constructors set the frame before build runs, since build takes every size from the frame's
 * width. Only the constructor given an action adds a tap.
 */
#include "kit/pictures/GRImageSeletorThumbIcon.h"

#include "ui/layer.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

GRImageSeletorThumbIcon::GRImageSeletorThumbIcon(const gfx::Rect& frame) : ImageView(frame) {
    build();
}

GRImageSeletorThumbIcon::GRImageSeletorThumbIcon(
    const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
    std::function<void(GRImageSeletorThumbIcon&)> action)
    : ImageView(frame), target_(std::move(target)), action_(std::move(action)) {
    build();
}

void GRImageSeletorThumbIcon::build() {
    setUserInteractionEnabled(true);
    const float w = frame().width();
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, w, w});
    thumbnailView_ = std::make_shared<ui::ImageView>(gfx::Rect{5, 5, w - 10, w - 10});
    for (const auto& v : {background, thumbnailView_}) {
        v->setClipsToBounds(true);
        v->layer().setCornerRadius(5);
        v->setContentMode(ui::ContentMode::ScaleToFill);
        addSubview(v);
    }
    if (!action_) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The recogniser lives in this view, so it refers to it weakly.
    tap->addAction([this, target = target_](ui::GestureRecognizer&) {
        // A tap after the target is gone does nothing.
        if (!target.lock()) return;
        // The icon is held as shared for the length of the action, so it stays alive even if the
        // action takes it out of the bar; shared_from_this needs the icon to be owned by a shared
        // pointer by then.
        auto keep = std::static_pointer_cast<GRImageSeletorThumbIcon>(shared_from_this());
        action_(*keep);
    });
    addGestureRecognizer(tap);
}

void GRImageSeletorThumbIcon::setThumbnailImage(gfx::ImagePtr image) {
    thumbnailImage_ = image;
    thumbnailView_->setImage(std::move(image));
}

}  // namespace zorvan
