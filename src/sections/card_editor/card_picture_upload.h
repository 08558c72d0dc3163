#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/object.h"
#include "fnd/selector_table.h"
#include "gfx/image.h"
#include "kit/pictures/GRCameraController.h"
#include "kit/pictures/GRCropViewController.h"
#include "kit/pictures/GRImageSelectorViewController.h"
#include "kit/pictures/pin_jie_select_view_base.h"
#include "service/ModelCardEditorObject.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"

namespace ui {
class Label;
class ViewController;
}  // namespace ui

namespace zorvan {

// The card editors' picture road: which picture is replaced (head, cover or works), album or
// camera, cropping, the upload on its own serial queue, the answer written into the card
// record with a local copy of each new picture, the fading notice of the outcome, and the
// confirmed deletion of a work. The record is read and written on the main queue only; the
// upload queue sees copies of the pictures and the address. `onApplied` tells the editor
// which of its pages to refresh. The local copies are written on the upload queue, before the
// answer reaches the main queue.
class card_picture_upload : public fnd::Object,
                            public ui::ActionSheetDelegate,
                            public ui::AlertViewDelegate,
                            public GRImageSelectorDelegate,
                            public GRCameraControllerDelegate,
                            public GRCropViewControllerDelegate,
                            public pin_jie_view_delegate {
  public:
    enum UploadType { Head = 0, Cover = 1, Works = 2 };
    static constexpr int kDeleteAlertTag = 1;
    static constexpr int kMaxWorks = 15;
    static constexpr const char* kQueueName = "disp_queue";
    static constexpr const char* kUploaded = "上传成功";
    static constexpr const char* kUploadFailed = "上传失败";
    static constexpr const char* kTooManyWorks = "最多只能上传15张图";
    static constexpr double kNoticeSeconds = 2;

    ~card_picture_upload() override;
    static std::shared_ptr<card_picture_upload> create(std::weak_ptr<ui::ViewController> host);

    void setRecord(std::shared_ptr<ModelCardEditorObject> record) { record_ = std::move(record); }
    const std::shared_ptr<ModelCardEditorObject>& record() const { return record_; }
    // Called on the main queue once the record has changed (or a deletion was confirmed).
    void setOnApplied(std::function<void(int uploadType)> applied) {
        onApplied_ = std::move(applied);
    }

    // Entry points: a new head picture or cover, more works, a work to delete.
    void selectHeadImage();
    void uploadCover();
    void uploadPicture();
    void deletePicture(const std::string& address);

    int uploadType() const { return uploadType_; }
    const std::string& deleteImgStr() const { return deleteImgStr_; }
    bool isUploading() const { return uploading_; }
    // The picture screens now open, if any.
    const std::shared_ptr<GRImageSelectorViewController>& album() const { return album_; }
    const std::shared_ptr<GRCameraController>& camera() const { return camera_; }
    const std::shared_ptr<GRCropViewController>& crop() const { return crop_; }
    std::shared_ptr<pin_jie_select_view_base> multiPicker() const { return multiPicker_.lock(); }
    // The notice of the last outcome while it shows.
    const std::shared_ptr<ui::Label>& noticeLabel() const { return noticeLabel_; }

    // How many works the multi-picker may add: what the service asks for beyond those held,
    // never more than 15 in all, and at least 1.
    static int multiPickerMaximum(int pictureNum, std::size_t works);
    // The Wi-Fi address on Wi-Fi when there is a non-empty one, else the normal address.
    static std::string urlForUploadUrl_wifiUrl(const std::optional<std::string>& url,
                                               const std::optional<std::string>& wifiUrl);
    std::string postUrlForUploadType() const;
    // Writes the picture as JPEG at full quality where the downloader would put the address.
    static bool generateLocalUrlAndArchiveWithUrl_image(const std::string& url,
                                                        const gfx::ImagePtr& image);

    void pushActionSheet();
    void openAlbumToUploadHeadAndCover();
    void openAlbumToUploadPicture();
    void openCamera();
    void uploadImageWithImageArray(const std::vector<gfx::ImagePtr>& images);
    void reloadAfterUploadWithUrlArr_imageArr(const std::vector<std::string>& urls,
                                              const std::vector<gfx::ImagePtr>& images);

    void actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int index) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void imageSelectorController_didFinsihWithImageArray(
        GRImageSelectorViewController& picker, const std::vector<gfx::ImagePtr>& images) override;
    void imageSelectorDidCancel(GRImageSelectorViewController& picker) override;
    void cameraController_didFinishWithImage(GRCameraController& camera,
                                             gfx::ImagePtr image) override;
    void cameraControllerDidCancel(GRCameraController& camera) override;
    void cropController_didFinishWithImage(GRCropViewController& crop,
                                           const gfx::ImagePtr& image) override;
    void cropControllerDidCancel(GRCropViewController& crop) override;
    void pin_jie_view_did_select_image_array(const std::vector<gfx::ImagePtr>& images) override;

  private:
    struct Outcome {
        std::vector<std::string> urls;
        std::vector<gfx::ImagePtr> images;  // the pictures the addresses belong to, in order
        bool failed = false;
    };
    static Outcome send(int type, const std::vector<gfx::ImagePtr>& images, const std::string& url);
    void finishUpload(const Outcome& outcome, std::shared_ptr<fnd::dispatch::Queue> queue);
    void showNotice(const std::string& message, std::shared_ptr<fnd::dispatch::Queue> queue);
    // Writes the new addresses into the record (their local copies already stored).
    void applyUrls(const std::vector<std::string>& urls);
    void openCrop(const gfx::ImagePtr& image);
    void closeCrop();
    void applied(int type);

    std::weak_ptr<ui::ViewController> host_;
    std::shared_ptr<ModelCardEditorObject> record_;
    std::function<void(int)> onApplied_;
    int uploadType_ = Head;
    std::string deleteImgStr_;
    bool uploading_ = false;
    std::shared_ptr<GRImageSelectorViewController> album_;
    std::shared_ptr<GRCameraController> camera_;
    std::shared_ptr<GRCropViewController> crop_;
    std::weak_ptr<pin_jie_select_view_base> multiPicker_;
    std::shared_ptr<ui::Label> noticeLabel_;
};

}  // namespace zorvan
