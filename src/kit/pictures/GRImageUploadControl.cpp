/*
 * Runs the helper's steps as delegate callbacks. The source sheet comes first, then on its album
 * button a style-0 album picker presented over the controller, then on a chosen picture a crop
 * screen whose view is laid over the controller's view. The controller is held weakly, so each
 * step stops quietly once it is gone. The album picker and crop screen are held strongly so they
 * outlive the callbacks that made them. The crop-screen maker sits in one process-wide slot behind
 * a mutex.
 */
#include "kit/pictures/GRImageUploadControl.h"

#include <mutex>

#include "fnd/log.h"
#include "kit/pictures/GRCropViewController.h"
#include "ui/view.h"

namespace zorvan {

namespace {

std::shared_ptr<ui::ViewController> defaultCropScreen(gfx::ImagePtr picture, int shape) {
    return GRCropViewController::create(std::move(picture), shape);
}

struct MakerSlot {
    std::mutex mutex;
    GRImageUploadControl::CropScreenMaker maker = defaultCropScreen;
};

MakerSlot& makerSlot() {
    static MakerSlot slot;
    return slot;
}

}  // namespace

void GRImageUploadControl::setCropScreenMaker(CropScreenMaker maker) {
    auto& slot = makerSlot();
    std::lock_guard lock(slot.mutex);
    // An empty maker puts the default back rather than leaving the slot empty.
    slot.maker = maker ? std::move(maker) : GRImageUploadControl::CropScreenMaker(defaultCropScreen);
}

void GRImageUploadControl::initWithViewController_uploadImageType(
    std::weak_ptr<ui::ViewController> controller, int type) {
    controller_ = std::move(controller);
    uploadType_ = type;
    pushActionSheet();
}

void GRImageUploadControl::pushActionSheet() {
    auto screen = controller_.lock();
    if (!screen) return;
    auto sheet = ui::ActionSheet::create("选择", self<GRImageUploadControl>(), "取消", std::nullopt,
                                         {"相册", "拍照"});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    sheet->showInView(*screen->view());
}

void GRImageUploadControl::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int index) {
    // Only the album button goes on, and only for type 0 or 1; any other index, the camera's
    // included, just ends here.
    if (index == kAlbumIndex && knownType()) {
        openAlbumToUploadHeadAndCover();
    } else if (index == kCancelIndex) {
        fnd::log::info("取消");
    }
}

void GRImageUploadControl::openAlbumToUploadHeadAndCover() {
    auto screen = controller_.lock();
    if (!screen) return;
    album_ = fnd::make<GRImageSelectorViewController>();
    album_->initWithSelectorStyle(0);
    album_->setDelegate(self<GRImageUploadControl>());
    screen->presentViewController_animated_completion(album_, true);
    album_->showImageSelectorView();
}

void GRImageUploadControl::imageSelectorController_didFinsihWithImageArray(
    GRImageSelectorViewController& picker, const std::vector<gfx::ImagePtr>& images) {
    // Keeps the helper alive for the rest of the call, since the dismissal may release whatever
    // holds it.
    auto keep = self<GRImageUploadControl>();
    // The picture is taken before the dismissal, because the list belongs to the picker; an empty
    // list ends the step further down.
    gfx::ImagePtr picture = images.empty() ? nullptr : images[0];
    picker.dismissViewControllerAnimated_completion(true);
    auto screen = controller_.lock();
    if (!screen || !picture || !knownType()) return;
    CropScreenMaker maker;
    {
        auto& slot = makerSlot();
        std::lock_guard lock(slot.mutex);
        // The maker is copied under the lock and called outside it, so a maker that sets a maker
        // itself cannot deadlock on the slot.
        maker = slot.maker;
    }
    if (!maker) return;
    // Type 0 (head) asks for shape 0, the circle; type 1 (cover) asks for shape 1, the rectangle.
    crop_ = maker(picture, uploadType_ == 0 ? 0 : 1);
    if (crop_) screen->view()->addSubview(crop_->view());
}

void GRImageUploadControl::imageSelectorDidCancel(GRImageSelectorViewController& picker) {
    picker.dismissViewControllerAnimated_completion(true);
}

}  // namespace zorvan
