#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "gfx/image.h"
#include "kit/pictures/GRCameraController.h"
#include "kit/pictures/GRCropViewController.h"
#include "kit/pictures/GRImageSelectorViewController.h"
#include "kit/pictures/pin_jie_select_view_base.h"
#include "kit/web_obj_temp.h"
#include "ui/action_sheet.h"

namespace ui {
class View;
}

namespace zorvan {

// "drosk.kitrel.function.uploadpic": takes pictures from the camera or the album ("src_opts"),
// crops a head picture ("operation" "modify_headicon", a circle) or a card cover
// ("modify_cardcover", a rectangle), uploads them to the page's "url" and answers
// {"imgs": [{"url"}...], "message"}. Three roads: one zip of all pictures ("is_zip" 1), one
// upload per picture ("max_selection" above 1, the page hearing the count so far), or the first
// picture alone. A percent overlay shows while one upload runs ("is_async_upload" 0), and a
// short notice tells the outcome.
//
// Only an https address of the service's own origins is posted to; any other fails every
// picture. Uploads run one after another on the queue "disp_queue"; the answer comes back on
// the main thread. The command is kept by the screen's pending list while the user chooses.
class web_call_upload_img_ctl : public web_get_obj_view_ctl_temp,
                                public GRCameraControllerDelegate,
                                public GRImageSelectorDelegate,
                                public GRCropViewControllerDelegate,
                                public pin_jie_view_delegate,
                                public ui::ActionSheetDelegate {
  public:
    enum UploadType { HeadPicture = 0, CardCover = 1, Other = 2 };
    static constexpr const char* kQueueName = "disp_queue";

    void execute() override;
    void pushActionSheet();
    void openCamera();
    void openAlbumToUploadHeadAndCover();
    void openAlbumToUploadPicture();
    void uploadImageWithImageArray(std::vector<gfx::ImagePtr> images);
    // The upload's progress, 0 to 1: the overlay shows it in whole percent.
    void setProgress(double fraction);

    void cameraController_didFinishWithImage(GRCameraController& camera,
                                             gfx::ImagePtr image) override;
    void cameraControllerDidCancel(GRCameraController& camera) override;
    void imageSelectorController_didFinsihWithImageArray(
        GRImageSelectorViewController& picker, const std::vector<gfx::ImagePtr>& images) override;
    void imageSelectorDidCancel(GRImageSelectorViewController& picker) override;
    void cropController_didFinishWithImage(GRCropViewController& crop,
                                           const gfx::ImagePtr& image) override;
    void cropControllerDidCancel(GRCropViewController& crop) override;
    void pin_jie_view_did_select_image_array(const std::vector<gfx::ImagePtr>& images) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    int uploadImageType() const { return uploadImageType_; }
    const std::shared_ptr<ui::View>& progress_view() const { return progressView_; }
    const std::shared_ptr<GRCropViewController>& crop() const { return crop_; }

  private:
    void cropImage(const gfx::ImagePtr& image);
    void finish(nlohmann::json answer);

    int uploadImageType_ = Other;
    std::shared_ptr<pin_jie_select_view_base> pinJie_;
    std::shared_ptr<ui::View> progressView_;
    std::shared_ptr<GRCropViewController> crop_;
    std::shared_ptr<fnd::dispatch::Queue> queue_;
};

}  // namespace zorvan
