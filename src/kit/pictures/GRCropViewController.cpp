/*
 * Hosts the crop view and turns its back and confirm presses into answers to a weakly held
 * delegate. create sizes the crop view to the main screen and becomes its delegate. On confirm,
 * the choose frame is converted into picture points, checked against the picture's bounds, passed
 * through cropThrough640Rule, and only a non-null result is reported.
 */
#include "kit/pictures/GRCropViewController.h"

#include <cmath>

#include "fnd/object.h"
#include "kit/pictures/crop_scale_rule.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

constexpr float kCropTolerance = 0.01f;

}  // namespace

std::shared_ptr<GRCropViewController> GRCropViewController::create(gfx::ImagePtr image, int shape) {
    auto controller = fnd::make<GRCropViewController>();
    controller->image_ = image;
    controller->shape_ = shape;
    gfx::Rect frame = ui::Screen::main().bounds();
    // Below system major version 7, the frame is 20 points shorter at the bottom.
    if (ui::Screen::main().systemMajorVersion() < 7)
        frame = {frame.x(), frame.y(), frame.width(), frame.height() - 20};
    controller->cropView_ = GRCropView::create(frame, std::move(image), shape);
    controller->cropView_->setDelegate(
        std::static_pointer_cast<GRCropViewController>(controller->shared_from_this()));
    controller->setView(controller->cropView_);
    return controller;
}

void GRCropViewController::cropViewBack(ui::Button&) {
    // Holds a strong reference so this object outlives the delegate call.
    auto self = shared_from_this();  // the caller may release us in the callback
    if (auto delegate = delegate_.lock()) delegate->cropControllerDidCancel(*this);
}

gfx::Rect GRCropViewController::pixelRectOfImage(gfx::Size picture, const gfx::Rect& pictureFrame,
                                                 const gfx::Rect& chooseFrame) {
    if (pictureFrame.width() <= 0) return {};
    // k is the number of picture points per on-screen point. A 1000-wide picture shown 500 wide
    // gives 2.
    const float k = picture.width / pictureFrame.width();
    // The offsets are truncated toward zero before scaling. A picture at x 10 and a choose frame
    // at x 40 give dx -30, so rx becomes -60 at k = 2.
    const float dx = std::trunc(pictureFrame.x() - chooseFrame.x());
    const float dy = std::trunc(pictureFrame.y() - chooseFrame.y());
    return {k * dx, k * dy, k * chooseFrame.width(), k * chooseFrame.height()};
}

bool GRCropViewController::isCropRectValid(const gfx::Rect& r, gfx::Size picture) {
    if (r.width() <= 0 || r.height() <= 0) return false;
    // The origin must be at most 0.01, and the far edge, measured as size minus origin, must not
    // pass the picture by more than 0.01. For example, rx -60 with width 400 gives 460, which fits
    // a 1000-wide picture.
    return r.x() <= kCropTolerance && (r.width() - r.x()) - picture.width <= kCropTolerance &&
           r.y() <= kCropTolerance && (r.height() - r.y()) - picture.height <= kCropTolerance;
}

void GRCropViewController::cropViewCrop(ui::Button&) {
    if (!image_) return;
    const gfx::Rect rect =
        pixelRectOfImage(image_->size(), cropView_->imageView()->frame(), cropView_->chooseFrame());
    if (!isCropRectValid(rect, image_->size())) return;
    auto result = cropThrough640Rule(image_, rect);
    // A null crop result reports nothing.
    if (!result) return;
    auto self = shared_from_this();  // the caller may release us in the callback
    if (auto delegate = delegate_.lock())
        delegate->cropController_didFinishWithImage(*this, result);
}

}  // namespace zorvan
