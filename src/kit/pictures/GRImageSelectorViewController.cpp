/*
 * Drives the album picker in one of two styles. initWithSelectorStyle creates the photo-library
 * picker, loadView picks a plain view or, for style 1, a GRImageSelectorView.
 * showImageSelectorView embeds the picker as a child, leaving room for the bar in style 1. In any
 * other style, each pick is appended and the whole array is reported at once. In style 1, picks
 * accumulate up to kMaxPictures, and every add or delete rebuilds the thumbnail bar from
 * imageSelectedArray_. Delegate calls hold a strong reference to this controller for their
 * duration.
 */
#include "kit/pictures/GRImageSelectorViewController.h"

#include <algorithm>

#include "kit/create_active_factory.h"
#include "kit/general_deal_fun.h"
#include "kit/pictures/GRImageSelectorView.h"
#include "kit/pictures/GRImageSeletorThumbIcon.h"
#include "kit/pictures/GRImageTool.h"
#include "ui/navigation_bar.h"
#include "ui/screen.h"

namespace zorvan {

void GRImageSelectorViewController::initWithSelectorStyle(int style) {
    selectorStyle_ = style;
    picker_ = fnd::make<media::ImagePickerController>();
    picker_->setSourceType(media::ImagePickerSourceType::PhotoLibrary);
    picker_->setAllowsEditing(false);
    picker_->setPickerDelegate(self<GRImageSelectorViewController>());
    picker_->navigationBar()->setTintColor(gfx::Color::rgba(0.3f, 0.5f, 1.0f));
}

void GRImageSelectorViewController::loadView() {
    const gfx::Rect frame = ui::Screen::main().bounds();
    if (selectorStyle_ == 1)
        setView(std::make_shared<GRImageSelectorView>(frame,
                                                      weakSelf<GRImageSelectorViewController>()));
    else
        setView(std::make_shared<ui::View>(frame));
}

std::shared_ptr<GRImageSelectorView> GRImageSelectorViewController::selectorView() const {
    return std::dynamic_pointer_cast<GRImageSelectorView>(viewIfLoaded());
}

void GRImageSelectorViewController::showImageSelectorView() {
    if (!picker_) init();
    auto pickerView = picker_->view();
    gfx::Rect frame = view()->bounds();
    // Style 1 shortens the picker by the bar height so the bar stays visible below it.
    if (selectorStyle_ == 1) frame.size.height -= design_units(GRImageSelectorView::kBarHeight);
    pickerView->setFrame(frame);
    // The child is added before its view is inserted, and didMoveToParentViewController follows
    // last.
    addChildViewController(picker_);
    view()->addSubview(pickerView);
    picker_->didMoveToParentViewController(this);
}

void GRImageSelectorViewController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController&, const media::ImagePickerMediaInfo& info) {
    auto keep = shared_from_this();
    auto picture = GRImageTool::correctImageOrientionWithImage(info.originalImage);
    // A picture whose orientation cannot be corrected is dropped without notice.
    if (!picture) return;
    if (selectorStyle_ != 1) {
        // The array is not cleared between picks, so each report carries every picture picked so
        // far.
        imageSelectedArray_.push_back(std::move(picture));
        fnd::withDelegate(delegate_, [&](GRImageSelectorDelegate& d) {
            d.imageSelectorController_didFinsihWithImageArray(*this, imageSelectedArray_);
        });
        return;
    }
    // At the limit, the pick is refused with an alert and the array is left unchanged.
    if (int(imageSelectedArray_.size()) >= kMaxPictures) {
        notice("最多只能选择7张图", kTooManyTag);
        return;
    }
    imageSelectedArray_.push_back(std::move(picture));
    updateThumbnailBar();
}

void GRImageSelectorViewController::imagePickerControllerDidCancel(media::ImagePickerController&) {
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_,
                      [&](GRImageSelectorDelegate& d) { d.imageSelectorDidCancel(*this); });
}

void GRImageSelectorViewController::finishSelect() {
    if (imageSelectedArray_.empty()) {
        notice("至少选择一张图", kNoneChosenTag);
        return;
    }
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_, [&](GRImageSelectorDelegate& d) {
        d.imageSelectorController_didFinsihWithImageArray(*this, imageSelectedArray_);
    });
}

void GRImageSelectorViewController::deleteThumbnail(GRImageSeletorThumbIcon& icon) {
    // Matches by pointer to the icon's selected image and removes only the first match; an unknown
    // image is ignored.
    auto found =
        std::find(imageSelectedArray_.begin(), imageSelectedArray_.end(), icon.selectedImage());
    if (found == imageSelectedArray_.end()) return;
    imageSelectedArray_.erase(found);
    updateThumbnailBar();
}

void GRImageSelectorViewController::updateThumbnailBar() {
    auto bar = selectorView();
    // There is no bar when the view is not loaded or is not a GRImageSelectorView, as in style 0.
    if (!bar) return;
    std::vector<gfx::ImagePtr> thumbnails;
    const gfx::Size side{float(kThumbnailSide), float(kThumbnailSide)};
    for (const auto& picture : imageSelectedArray_)
        thumbnails.push_back(aspectFillWithImage_fillSize(picture, side));
    bar->setThumbnailWithThumbImageArray_selectedImageArray(thumbnails, imageSelectedArray_);
    bar->setSelectedCount(int(imageSelectedArray_.size()));
}

gfx::ImagePtr GRImageSelectorViewController::aspectFillWithImage_fillSize(
    const gfx::ImagePtr& image, gfx::Size size) {
    // Upright first: the cover scale then reads the sides crosswise for turned pictures.
    auto upright = GRImageTool::correctImageOrientionWithImage(image);
    // Returns null when the orientation correction fails.
    return upright ? general_deal_fun::fillSize_viewsize(upright, size) : nullptr;
}

void GRImageSelectorViewController::notice(const std::string& message, int tag) {
    // The tag tells the two alerts apart when the alert answers back.
    create_active_factory::show_alert("提示", message, self<GRImageSelectorViewController>(),
                                      "知道了", "", tag);
}

}  // namespace zorvan
