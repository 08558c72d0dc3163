#pragma once

#include <memory>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "kit/pictures/GRCropView.h"
#include "ui/view_controller.h"

namespace zorvan {

class GRCropViewController;

// The crop screen's answers to its caller; both optional.
class GRCropViewControllerDelegate {
  public:
    virtual ~GRCropViewControllerDelegate() = default;
    virtual void cropController_didFinishWithImage(GRCropViewController&,
                                                   const gfx::ImagePtr& /*image*/) {}
    virtual void cropControllerDidCancel(GRCropViewController&) {}
};

// The crop screen. Not pushed or presented: the caller adds view() over one of its views,
// keeps the controller, and removes both when it answers. Confirm crops the part of the
// picture under the choose frame at scale 1 and hands it on through the 640 rule; a confirm
// while the frame is not wholly covered by the picture does nothing. Back is a cancel.
// Main thread only.
class GRCropViewController : public ui::ViewController, public CropViewDelegate {
  public:
    // `shape` 0 circle (head pictures), 1 rectangle (covers); laid over the main screen.
    static std::shared_ptr<GRCropViewController> create(gfx::ImagePtr image, int shape);

    void setDelegate(std::weak_ptr<GRCropViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<GRCropView>& cropView() const { return cropView_; }
    int chooseShape() const { return shape_; }

    void cropViewBack(ui::Button& sender) override;
    void cropViewCrop(ui::Button& sender) override;

    // The choose frame in picture points, as (picture origin relative to the crop, crop
    // size): rx and ry are 0 or negative while the picture covers the frame's top-left.
    static gfx::Rect pixelRectOfImage(gfx::Size picture, const gfx::Rect& pictureFrame,
                                      const gfx::Rect& chooseFrame);
    // Whether the rectangle lies inside the picture, within 0.01 points.
    static bool isCropRectValid(const gfx::Rect& rect, gfx::Size picture);

  private:
    std::weak_ptr<GRCropViewControllerDelegate> delegate_;
    std::shared_ptr<GRCropView> cropView_;
    gfx::ImagePtr image_;
    int shape_ = 0;
};

}  // namespace zorvan
