#pragma once

#include <memory>

#include "kit/pictures/pick_image_view_controller.h"
#include "media/image_picker_controller.h"

namespace ui {
class Control;
class ImageView;
class ViewController;
}  // namespace ui

namespace zorvan {

// What the two older chat input screens share of picking a picture: the plus panel with its
// photo and camera keys, the system picker opened by the key pressed, the library's screens
// dressed by their depth, the picked picture fitted to 640 and previewed, and the preview's and
// the picker's cancel. The screen sends what the preview hands on. Main thread only.
class chat_picture_picking : public media::ImagePickerControllerDelegate,
                             public pick_image_view_delegate {
  public:
    static constexpr int kPhotoTag = 1001, kCameraTag = 1002;

    // The photo key opens the photo library, any other the camera.
    void pick_image(ui::Control& key);

    void navigationController_willShowViewController_animated(ui::NavigationController& nav,
                                                              ui::ViewController& shown,
                                                              bool animated) override;
    void imagePickerController_didFinishPickingImage_editingInfo(
        media::ImagePickerController& picker, gfx::ImagePtr image,
        const media::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;
    void pick_image_view_did_cancel() override;

    const std::shared_ptr<media::ImagePickerController>& picker() const { return pick_; }

  protected:
    struct Manner {
        bool upright = false;     // turn a picked picture upright before fitting it
        bool dressCamera = true;  // dress the camera's screens as the library's
        bool keyTitles = false;   // a title under each key of the panel
    };
    explicit chat_picture_picking(Manner manner) : manner_(manner) {}

    // The screen that presents the picker.
    virtual ui::ViewController& pickingScreen() = 0;
    // The picked picture once fitted (null when it could not be), before its preview.
    virtual void pictureFitted(const gfx::ImagePtr&) {}

    // The plus panel, out of sight below the screen, with the photo and camera keys.
    std::shared_ptr<ui::ImageView> makePicturePanel();

  private:
    std::shared_ptr<chat_picture_picking> pickingSelf();
    void cancelPicker();

    Manner manner_;
    std::shared_ptr<media::ImagePickerController> pick_;
    bool camera_ = false;
};

}  // namespace zorvan
