#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "media/camera.h"
#include "ui/navigation_controller.h"

namespace media {

class ImagePickerController;

// Numbered as on the phone platform.
enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// What a pick hands over. Editing is never offered here, so there is no edited picture.
struct ImagePickerMediaInfo {
    std::string mediaType = "public.image";
    gfx::ImagePtr originalImage;
    gfx::ImagePtr editedImage;
};

// The picker's delegate is also its navigation delegate. A pick goes to
// didFinishPickingMediaWithInfo, whose default hands the original picture to the older
// didFinishPickingImage_editingInfo; a delegate overrides whichever of the two it answers.
class ImagePickerControllerDelegate : public ui::NavigationControllerDelegate {
  public:
    virtual void imagePickerController_didFinishPickingMediaWithInfo(
        ImagePickerController& picker, const ImagePickerMediaInfo& info) {
        imagePickerController_didFinishPickingImage_editingInfo(picker, info.originalImage, {});
    }
    virtual void imagePickerController_didFinishPickingImage_editingInfo(
        ImagePickerController&, gfx::ImagePtr, const ImagePickerMediaInfo&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

// The system image picker's stand-in: a navigation controller whose screens come from the
// photo library stand-in (albums, then an album's thumbnails; a tap on one picks it), the
// saved-photos album alone, or the camera stand-in (a shutter and a cancel button). Every
// screen carries a cancel button in its bar. The source and camera are read when the view
// loads; a source or camera that is not available is refused and the setting kept.
class ImagePickerController : public ui::NavigationController {
  public:
    ImagePickerController();
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static bool isCameraDeviceAvailable(CameraDevice device);

    void setPickerDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& delegate);
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate() const {
        return pickerDelegate_.lock();
    }

    ImagePickerSourceType sourceType() const { return source_; }
    // False (and the source unchanged) when that source is not available.
    bool setSourceType(ImagePickerSourceType type);
    CameraDevice cameraDevice() const { return device_; }
    bool setCameraDevice(CameraDevice device);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    // The user's answers; the screens call these, and tests may too.
    void pick(gfx::ImagePtr original);
    void cancel();
    // The shutter: a shot from the chosen camera, picked; nothing when the camera gives none.
    void takePicture();

    void loadView() override;

  private:
    std::weak_ptr<ImagePickerControllerDelegate> pickerDelegate_;
    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    CameraDevice device_ = CameraDevice::Rear;
    bool allowsEditing_ = false;
};

}  // namespace media
