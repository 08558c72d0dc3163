#pragma once

#include <memory>

#include "gfx/image.h"
#include "kit/pictures/pick_image_view_controller.h"
#include "media/image_picker_controller.h"
#include "ui/view_controller.h"

namespace ui {
class SwipeGestureRecognizer;
}

namespace zorvan {

class image_camera_cap_pic_delegate {
  public:
    virtual ~image_camera_cap_pic_delegate() = default;
    // The confirmed picture: upright, long side at most 960 pixels.
    virtual void cap_img_delegate_by_img(gfx::ImagePtr image) = 0;
    virtual void cap_img_cancal() {}
};

// The chat's camera picker. The chat screen creates it, adds its view and keeps no reference:
// from present_camera (or present_pic) it keeps itself alive, and it removes its view and
// releases itself once the user sends or cancels. A picture reaches the delegate only through
// the preview's send, at most once. Without a camera, present_camera shows the photo library.
class image_camera_picker_ctl : public ui::ViewController,
                                public media::ImagePickerControllerDelegate,
                                public pick_image_view_delegate {
  public:
    const std::weak_ptr<image_camera_cap_pic_delegate>& cap_delegate() const {
        return cap_delegate_;
    }
    void setCap_delegate(std::weak_ptr<image_camera_cap_pic_delegate> d) {
        cap_delegate_ = std::move(d);
    }

    void present_camera();
    void present_pic();

    const std::shared_ptr<media::ImagePickerController>& picker() const { return picker_; }
    bool is_camera() const { return camera_; }
    bool can_swipe() const { return can_swipe_; }

    void viewDidLoad() override;

    void imagePickerController_didFinishPickingImage_editingInfo(
        media::ImagePickerController&, gfx::ImagePtr image,
        const media::ImagePickerMediaInfo&) override;
    void imagePickerControllerDidCancel(media::ImagePickerController&) override;
    void navigationController_willShowViewController_animated(ui::NavigationController&,
                                                              ui::ViewController&, bool) override;
    void navigationController_didShowViewController_animated(ui::NavigationController&,
                                                             ui::ViewController&, bool) override;
    void pick_image_view_did_cancel() override;
    void pick_image_view_send_with_img(gfx::ImagePtr image) override;

  private:
    void open(bool camera);
    void swiped();
    void goBack();
    void cancel();
    void close();
    void dressLibraryScreen(ui::ViewController& shown, std::size_t depth);

    std::weak_ptr<image_camera_cap_pic_delegate> cap_delegate_;
    std::shared_ptr<media::ImagePickerController> picker_;
    std::shared_ptr<ui::SwipeGestureRecognizer> ges_;
    std::shared_ptr<image_camera_picker_ctl> self_;  // held from presenting until closed
    bool camera_ = false;
    bool can_swipe_ = false;
    bool closed_ = false;
};

}  // namespace zorvan
