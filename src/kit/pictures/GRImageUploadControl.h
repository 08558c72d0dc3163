#pragma once

#include <functional>
#include <memory>

#include "fnd/object.h"
#include "gfx/image.h"
#include "kit/pictures/GRImageSelectorViewController.h"
#include "ui/action_sheet.h"
#include "ui/view_controller.h"

namespace zorvan {

// The first steps of changing a head (type 0) or cover (type 1) picture: the source sheet,
// the album picker, then the crop screen in the chosen shape (0 circle, 1 rectangle) laid over
// the screen. It answers no crop result and offers no camera; the screen that uses it supplies
// the upload. The caller keeps the helper for as long as its steps may run.
class GRImageUploadControl : public fnd::Object,
                             public ui::ActionSheetDelegate,
                             public GRImageSelectorDelegate {
  public:
    static constexpr int kAlbumIndex = 0;
    static constexpr int kCameraIndex = 1;
    static constexpr int kCancelIndex = 2;

    // Makes the crop screen for a picture and a shape (GRCropViewController unless a test gives
    // its own; an empty maker brings it back); the helper adds its view to the screen's view and
    // keeps it while its view shows.
    using CropScreenMaker =
        std::function<std::shared_ptr<ui::ViewController>(gfx::ImagePtr, int shape)>;
    static void setCropScreenMaker(CropScreenMaker maker);

    // Sets both fields and shows the source sheet at once.
    void initWithViewController_uploadImageType(std::weak_ptr<ui::ViewController> controller,
                                                int type);

    std::shared_ptr<ui::ViewController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<ui::ViewController> c) { controller_ = std::move(c); }
    int uploadType() const { return uploadType_; }
    void setUploadType(int type) { uploadType_ = type; }
    const std::shared_ptr<GRImageSelectorViewController>& albumPicker() const { return album_; }
    const std::shared_ptr<ui::ViewController>& cropScreen() const { return crop_; }

    void pushActionSheet();
    void openAlbumToUploadHeadAndCover();

    void actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int index) override;
    void imageSelectorController_didFinsihWithImageArray(
        GRImageSelectorViewController&, const std::vector<gfx::ImagePtr>& images) override;
    void imageSelectorDidCancel(GRImageSelectorViewController&) override;

  private:
    bool knownType() const { return uploadType_ == 0 || uploadType_ == 1; }

    std::weak_ptr<ui::ViewController> controller_;
    int uploadType_ = 0;
    std::shared_ptr<GRImageSelectorViewController> album_;
    std::shared_ptr<ui::ViewController> crop_;
};

}  // namespace zorvan
