#pragma once

#include <memory>

#include "fnd/object.h"
#include "gfx/image.h"
#include "media/image_picker_controller.h"
#include "ui/view_controller.h"

namespace zorvan {

class GRCameraController;

// Which camera a capture uses: 1 the front camera, any other value the rear one.
class GRCameraSetData : public fnd::Object {
  public:
    int cameraDeviceType = 0;
};

class GRCameraControllerDelegate {
  public:
    virtual ~GRCameraControllerDelegate() = default;
    // The picture capped at 640 pixels, as shot (the caller turns it upright).
    virtual void cameraController_didFinishWithImage(GRCameraController&, gfx::ImagePtr) {}
    virtual void cameraControllerDidCancel(GRCameraController&) {}
};

// Takes one picture for a card editor. On a device without a camera it shows the photo
// library instead. Owned by whoever presents it; the caller dismisses it from either delegate
// call.
class GRCameraController : public ui::ViewController, public media::ImagePickerControllerDelegate {
  public:
    void initWithCameraSetData(std::shared_ptr<GRCameraSetData> data);

    const std::weak_ptr<GRCameraControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GRCameraControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<GRCameraSetData>& cameraSetData() const { return cameraSetData_; }
    const std::shared_ptr<media::ImagePickerController>& picker() const { return picker_; }

    void viewDidLoad() override;

    void imagePickerController_didFinishPickingMediaWithInfo(
        media::ImagePickerController&, const media::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController&) override;

  private:
    void initCameraView();

    std::weak_ptr<GRCameraControllerDelegate> delegate_;
    std::shared_ptr<GRCameraSetData> cameraSetData_;
    std::shared_ptr<media::ImagePickerController> picker_;
};

}  // namespace zorvan
