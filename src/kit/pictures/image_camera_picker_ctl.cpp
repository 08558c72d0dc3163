/*
 * Presents an image picker from the camera, or from the photo library when no camera source can be
 * set. A picked picture is straightened and capped, then shown in a preview screen pushed onto the
 * picker's own navigation stack. Sending from the preview hands the picture to cap_delegate_ and
 * closes; cancelling the preview goes back one screen, while cancelling the picker closes. self_
 * keeps the controller alive from open until close, and closed_ stops it opening again or sending
 * twice. can_swipe_ is false while a screen transition is under way, so a right swipe only goes
 * back when the stack is settled.
 */
#include "kit/pictures/image_camera_picker_ctl.h"

#include "fnd/run_loop.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "kit/pictures/picker_library_bar.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/view.h"

namespace zorvan {

void image_camera_picker_ctl::viewDidLoad() {
    ViewController::viewDidLoad();
    can_swipe_ = true;
}

void image_camera_picker_ctl::present_camera() {
    open(true);
}

void image_camera_picker_ctl::present_pic() {
    open(false);
}

void image_camera_picker_ctl::open(bool camera) {
    using media::ImagePickerSourceType;
    // Each controller presents at most once, and never after closing.
    if (self_ || closed_) return;
    self_ = self<image_camera_picker_ctl>();
    picker_ = fnd::make<media::ImagePickerController>();
    // Without a camera the library stands in, as the card editors' camera screen does.
    camera_ = camera && picker_->setSourceType(ImagePickerSourceType::Camera);
    if (!camera_) picker_->setSourceType(ImagePickerSourceType::PhotoLibrary);
    picker_->setAllowsEditing(false);
    picker_->setPickerDelegate(self_);
    picker_->view()->setFrame(view()->bounds());
    presentViewController_animated_completion(picker_, false);
    ges_ = fnd::make<ui::SwipeGestureRecognizer>();
    ges_->setDirection(ui::SwipeDirection::Right);
    ges_->addTarget(
        weakSelf<image_camera_picker_ctl>(),
        fnd::bindWeak(weakSelf<image_camera_picker_ctl>(), &image_camera_picker_ctl::swiped));
    picker_->view()->addGestureRecognizer(ges_);
}

void image_camera_picker_ctl::swiped() {
    // A back swipe needs a screen underneath to return to and no transition in progress.
    if (picker_ && picker_->viewControllers().size() >= 2 && can_swipe_)
        picker_->popViewControllerAnimated(true);
}

void image_camera_picker_ctl::goBack() {
    if (picker_) picker_->popViewControllerAnimated(true);
}

void image_camera_picker_ctl::imagePickerController_didFinishPickingImage_editingInfo(
    media::ImagePickerController&, gfx::ImagePtr image, const media::ImagePickerMediaInfo&) {
    if (closed_ || !picker_) return;
    // The picture is straightened first so that the size cap applies to the upright picture.
    auto upright = GRImageTool::correctImageOrientionWithImage(image);
    auto capped = general_fun::fill_size_img_with_640(upright);
    if (!capped) return;
    auto preview = fnd::make<pick_image_view_controller>();
    preview->init_with_img_with_delegate(capped, weakSelf<image_camera_picker_ctl>());
    picker_->pushViewController_animated(preview, true);
}

void image_camera_picker_ctl::imagePickerControllerDidCancel(media::ImagePickerController&) {
    cancel();
}

void image_camera_picker_ctl::pick_image_view_did_cancel() {
    goBack();
}

void image_camera_picker_ctl::pick_image_view_send_with_img(gfx::ImagePtr image) {
    // A second tap while the picker closes must not send the picture again.
    if (closed_) return;
    // keep holds the controller alive while the delegate runs and close releases self_.
    auto keep = self<image_camera_picker_ctl>();
    fnd::withDelegate(cap_delegate_,
                      [&](image_camera_cap_pic_delegate& d) { d.cap_img_delegate_by_img(image); });
    close();
}

void image_camera_picker_ctl::cancel() {
    if (closed_) return;
    close();
}

void image_camera_picker_ctl::close() {
    // Set first, so calls made during the dismissal see the controller as closed.
    closed_ = true;
    auto keep = self<image_camera_picker_ctl>();
    if (presentedViewController()) dismissViewControllerAnimated_completion(false);
    if (auto v = viewIfLoaded()) {
        v->setHidden(true);
        v->removeFromSuperview();
    }
    // Releasing later avoids destroying the controller while it is still inside its own method.
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

void image_camera_picker_ctl::navigationController_willShowViewController_animated(
    ui::NavigationController& nav, ui::ViewController& shown, bool) {
    can_swipe_ = false;
    // Camera screens keep the picker's own bar; only library screens are restyled.
    if (camera_) return;
    const std::size_t depth = nav.viewControllers().size();
    // Screens deeper than two hide the bar. The first two get the chat pickers' bar, styled for
    // their depth.
    if (depth > 2) {
        nav.setNavigationBarHidden_animated(true, true);
        return;
    }
    nav.setNavigationBarHidden_animated(false, true);
    dressLibraryScreen(shown, depth);
}

void image_camera_picker_ctl::navigationController_didShowViewController_animated(
    ui::NavigationController&, ui::ViewController&, bool) {
    can_swipe_ = true;
}

// The library's screens get the chat pickers' own title, cancel and back.
void image_camera_picker_ctl::dressLibraryScreen(ui::ViewController& shown, std::size_t depth) {
    if (!picker_) return;
    auto weak = weakSelf<image_camera_picker_ctl>();
    dress_picker_library_screen(*picker_, shown, depth,
                                fnd::bindWeak(weak, &image_camera_picker_ctl::cancel),
                                fnd::bindWeak(weak, &image_camera_picker_ctl::goBack));
}

}  // namespace zorvan
