/*
 * Hosts a system image picker as a child view that fills this controller's view, and turns the
 * picker's results into delegate calls. The camera data must be set before the view loads, because
 * viewDidLoad sets up the picker and reads that data then. A finished pick is passed through
 * GRImageTool::scaleImageTo640 before the delegate receives it.
 */
#include "kit/pictures/GRCameraController.h"

#include "kit/pictures/GRImageTool.h"
#include "ui/view.h"

namespace zorvan {

void GRCameraController::initWithCameraSetData(std::shared_ptr<GRCameraSetData> data) {
    cameraSetData_ = std::move(data);
}

void GRCameraController::viewDidLoad() {
    ViewController::viewDidLoad();
    initCameraView();
}

void GRCameraController::initCameraView() {
    using media::ImagePickerController;
    using media::ImagePickerSourceType;
    picker_ = fnd::make<ImagePickerController>();
    picker_->setPickerDelegate(self<GRCameraController>());
    picker_->setAllowsEditing(false);
    // Without a camera the picker keeps its default source type.
    if (ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
        picker_->setSourceType(ImagePickerSourceType::Camera);
        // Only 1 selects the front camera; missing data or any other value selects the rear one.
        const bool front = cameraSetData_ && cameraSetData_->cameraDeviceType == 1;
        // A device with only the other camera keeps the one it has.
        picker_->setCameraDevice(front ? media::CameraDevice::Front : media::CameraDevice::Rear);
    }
    // Child containment order: add the child, size its view to this view's bounds, add that view,
    // then tell the child it has moved to this parent.
    addChildViewController(picker_);
    auto pickerView = picker_->view();
    pickerView->setFrame(view()->bounds());
    view()->addSubview(pickerView);
    picker_->didMoveToParentViewController(this);
}

void GRCameraController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController&, const media::ImagePickerMediaInfo& info) {
    // The strong reference keeps this controller alive even if the delegate dismisses it during
    // the call.
    auto keep = shared_from_this();
    auto picture = GRImageTool::scaleImageTo640(info.originalImage);
    fnd::withDelegate(delegate_, [&](GRCameraControllerDelegate& d) {
        d.cameraController_didFinishWithImage(*this, picture);
    });
}

void GRCameraController::imagePickerControllerDidCancel(media::ImagePickerController&) {
    // As with a finished pick, this controller is kept alive through the delegate call.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_,
                      [&](GRCameraControllerDelegate& d) { d.cameraControllerDidCancel(*this); });
}

}  // namespace zorvan
