/*
 * Drives the picture steps of a card editor. An entry method sets uploadType_ and opens the action
 * sheet. The sheet then leads to the album or the camera; head and cover pictures go through the
 * crop view, while works use the multi-picker or go straight from the camera.
 * uploadImageWithImageArray sends the pictures on a serial queue, and finishUpload on the main
 * queue writes the returned addresses into the shared record and calls onApplied_. uploadType_ is
 * read again by applyUrls when the answer arrives. Deleting a work takes a confirm alert, and the
 * work is only removed from the record in the alert callback.
 */
#include "sections/card_editor/card_picture_upload.h"

#include <algorithm>
#include <filesystem>

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "service/local_picture.h"
#include "service/net_image_file_fun.h"
#include "service/net_work_fun.h"
#include "ui/label.h"
#include "ui/view_controller.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// These follow the order of the other buttons in pushActionSheet: the album first, then the
// camera.
constexpr int kAlbumIndex = 0, kCameraIndex = 1;

}  // namespace

// Each view or picker this road put over the host is removed or cancelled here, so none outlives
// the editor.
card_picture_upload::~card_picture_upload() {
    // An editor closed while its upload runs takes the overlay with it; the answer then finds
    // nobody and is dropped.
    if (uploading_) general_fun::dismissProgressionAlter();
    if (noticeLabel_) noticeLabel_->removeFromSuperview();
    if (crop_) crop_->view()->removeFromSuperview();
    // A picker still open over the editor goes with it.
    if (auto picker = multiPicker_.lock()) picker->pick_cancel_trans();
}

std::shared_ptr<card_picture_upload> card_picture_upload::create(
    std::weak_ptr<ui::ViewController> host) {
    // Made as a shared object, so self<card_picture_upload>() works when it is later given as a
    // delegate.
    auto road = fnd::make<card_picture_upload>();
    road->host_ = std::move(host);
    return road;
}

void card_picture_upload::selectHeadImage() {
    uploadType_ = Head;
    pushActionSheet();
}

void card_picture_upload::uploadCover() {
    uploadType_ = Cover;
    pushActionSheet();
}

void card_picture_upload::uploadPicture() {
    // At 15 works the upload is refused with a notice; with no record yet, the check is skipped.
    if (record_ && record_->worksArray().size() >= std::size_t(kMaxWorks)) {
        factory::showAlterWithTitle(kTooManyWorks);
        return;
    }
    uploadType_ = Works;
    pushActionSheet();
}

void card_picture_upload::pushActionSheet() {
    auto host = host_.lock();
    if (!host) return;
    // This road is the sheet's delegate; the choice comes back in
    // actionSheet_clickedButtonAtIndex.
    auto sheet = ui::ActionSheet::create("选择", self<card_picture_upload>(), "取消", std::nullopt,
                                         {"相册", "拍照"});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    sheet->showInView(*host->view());
}

void card_picture_upload::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int index) {
    if (index == kAlbumIndex) {
        // Works take several pictures through the multi-picker; head and cover take one picture
        // from the album and then go to the crop view. Any index other than album or camera does
        // nothing.
        if (uploadType_ == Works)
            openAlbumToUploadPicture();
        else
            openAlbumToUploadHeadAndCover();
    } else if (index == kCameraIndex) {
        openCamera();
    }
}

void card_picture_upload::openAlbumToUploadHeadAndCover() {
    auto host = host_.lock();
    if (!host) return;
    album_ = fnd::make<GRImageSelectorViewController>();
    album_->initWithSelectorStyle(0);
    album_->setDelegate(self<card_picture_upload>());
    host->presentViewController_animated_completion(album_, true);
    album_->showImageSelectorView();
}

// Example: pictureNum 20 with 12 works gives min(20, 15) − 12 = 3. pictureNum 10 with 12 works
// gives −2, which is raised to 1. The works count is capped at 99 before the int cast, so a huge
// size cannot overflow.
int card_picture_upload::multiPickerMaximum(int pictureNum, std::size_t works) {
    const int allowed = std::min(pictureNum, kMaxWorks) - int(std::min<std::size_t>(works, 99));
    return std::max(allowed, 1);
}

void card_picture_upload::openAlbumToUploadPicture() {
    auto host = host_.lock();
    if (!host || !record_) return;
    auto picker = fnd::make<pin_jie_select_view_base>();
    picker->init_with_frame_with_image_array_come_from_which(host->view()->frame(), {}, 1);
    picker->setViewController(host);
    picker->setDelegate(self<card_picture_upload>());
    picker->set_img_max_count(
        multiPickerMaximum(record_->pictureNum(), record_->worksArray().size()));
    picker->init_sub_view();
    host->view()->addSubview(picker->view());
    picker->show_picker_view();
    // The picker is held weakly; the destructor cancels it only if it is still alive.
    multiPicker_ = picker;
}

void card_picture_upload::pin_jie_view_did_select_image_array(
    const std::vector<gfx::ImagePtr>& images) {
    // The weak reference is dropped before the upload starts.
    multiPicker_.reset();
    uploadImageWithImageArray(std::vector<gfx::ImagePtr>(images));
}

void card_picture_upload::openCamera() {
    auto host = host_.lock();
    if (!host) return;
    auto data = fnd::make<GRCameraSetData>();
    data->cameraDeviceType = uploadType_ == Head ? 1 : 0;
    camera_ = fnd::make<GRCameraController>();
    camera_->initWithCameraSetData(data);
    camera_->setDelegate(self<card_picture_upload>());
    host->presentViewController_animated_completion(camera_, true);
}

void card_picture_upload::imageSelectorController_didFinsihWithImageArray(
    GRImageSelectorViewController& picker, const std::vector<gfx::ImagePtr>& images) {
    // keep holds this road alive to the end of the method, even if the dismissal or the release
    // drops other references to it.
    auto keep = self<card_picture_upload>();
    // Only the first picture chosen is used; an empty choice just closes the album.
    gfx::ImagePtr picture = images.empty() ? nullptr : images[0];
    picker.dismissViewControllerAnimated_completion(true);
    // The picker is released on a later run-loop turn, not inside its own callback, and only if it
    // is the one this road holds.
    if (album_.get() == &picker) fnd::RunLoop::releaseLater(std::move(album_));
    if (picture) openCrop(picture);
}

void card_picture_upload::imageSelectorDidCancel(GRImageSelectorViewController& picker) {
    picker.dismissViewControllerAnimated_completion(true);
    if (album_.get() == &picker) fnd::RunLoop::releaseLater(std::move(album_));
}

void card_picture_upload::cameraController_didFinishWithImage(GRCameraController& camera,
                                                              gfx::ImagePtr image) {
    auto keep = self<card_picture_upload>();
    // The picture is turned upright first; a null result ends the step after the camera closes.
    auto upright = GRImageTool::correctImageOrientionWithImage(image);
    camera.dismissViewControllerAnimated_completion(true);
    if (camera_.get() == &camera) fnd::RunLoop::releaseLater(std::move(camera_));
    if (!upright) return;
    // Camera works are uploaded uncropped; head and cover go through the crop view.
    if (uploadType_ == Works)
        uploadImageWithImageArray({upright});
    else
        openCrop(upright);
}

void card_picture_upload::cameraControllerDidCancel(GRCameraController& camera) {
    camera.dismissViewControllerAnimated_completion(true);
    if (camera_.get() == &camera) fnd::RunLoop::releaseLater(std::move(camera_));
}

void card_picture_upload::openCrop(const gfx::ImagePtr& image) {
    auto host = host_.lock();
    if (!host) return;
    // Any earlier crop view is closed first, so at most one is ever shown.
    closeCrop();
    crop_ = GRCropViewController::create(image, uploadType_ == Head ? 0 : 1);
    crop_->setDelegate(self<card_picture_upload>());
    host->view()->addSubview(crop_->view());
}

void card_picture_upload::closeCrop() {
    if (!crop_) return;
    crop_->view()->removeFromSuperview();
    fnd::RunLoop::releaseLater(std::move(crop_));
}

void card_picture_upload::cropController_didFinishWithImage(GRCropViewController&,
                                                            const gfx::ImagePtr& image) {
    // The picture is copied before closeCrop, so it outlives the crop controller.
    auto picture = image;
    closeCrop();
    if (picture) uploadImageWithImageArray({picture});
}

void card_picture_upload::cropControllerDidCancel(GRCropViewController&) {
    closeCrop();
}

std::string card_picture_upload::urlForUploadUrl_wifiUrl(
    const std::optional<std::string>& url, const std::optional<std::string>& wifiUrl) {
    // The wifi address is used only when wifi is on and that address is non-empty; otherwise the
    // plain address is used, or "" when it is absent, and send then fails.
    if (NetworkUnit::sharedInstance()->isWifiEnable() && wifiUrl && !wifiUrl->empty())
        return *wifiUrl;
    return url.value_or("");
}

std::string card_picture_upload::postUrlForUploadType() const {
    // With no record the address is "", which send treats as a failure.
    if (!record_) return "";
    switch (uploadType_) {
        case Head:
            return urlForUploadUrl_wifiUrl(record_->postHeadUrl(), record_->postHeadWifiUrl());
        case Cover:
            return urlForUploadUrl_wifiUrl(record_->postCoverUrl(), record_->postCoverWifiUrl());
        default:
            return urlForUploadUrl_wifiUrl(record_->postPictureUrl(),
                                           record_->postPictureWifiUrl());
    }
}

// Runs on the upload queue. A head picture is sent alone; cover and works pictures are zipped and
// sent as one archive. The urls and images in the outcome are paired by index.
card_picture_upload::Outcome card_picture_upload::send(int type,
                                                       const std::vector<gfx::ImagePtr>& images,
                                                       const std::string& url) {
    Outcome outcome;
    const std::string userId = net_work_fun::net_fun_instance()->_send_client_id().value_or("");
    if (images.empty() || url.empty()) {
        outcome.failed = true;
    } else if (type == Head) {
        auto address = net_image_file_fun::
            file_header_image_upload_with_image_with_send_id_with_url_pro_delegate(
                images[0], userId, url, nullptr);
        if (address && !address->empty()) {
            outcome.urls.push_back(*address);
            outcome.images.push_back(images[0]);
        } else {
            outcome.failed = true;
        }
    } else {
        std::vector<std::size_t> skipped;
        // skipped receives the indexes of the pictures left out of the archive.
        const std::string zip = general_fun::zip_img_file_with_image(images, &skipped);
        std::optional<std::vector<std::string>> addresses;
        if (!zip.empty()) {
            addresses = net_image_file_fun::
                zip_file_image_upload_list_with_path_with_send_id_with_url_pro_delegate(
                    zip, userId, url, nullptr);
            // The archive is deleted after the send, whatever the result.
            fnd::file::removeAll(zip);
        }
        if (addresses && !addresses->empty()) {
            // Example: 3 pictures with skipped {1} pair the two addresses with pictures 0 and 2.
            outcome.urls = *addresses;
            // The archive holds the pictures it did not skip; its addresses follow them.
            for (std::size_t i = 0; i < images.size(); ++i)
                if (std::find(skipped.begin(), skipped.end(), i) == skipped.end())
                    outcome.images.push_back(images[i]);
        } else {
            outcome.failed = true;
        }
    }
    // The local copies are files, not the record: encoding them here keeps the main queue free.
    for (std::size_t i = 0; i < outcome.urls.size() && i < outcome.images.size(); ++i)
        generateLocalUrlAndArchiveWithUrl_image(outcome.urls[i], outcome.images[i]);
    return outcome;
}

void card_picture_upload::uploadImageWithImageArray(const std::vector<gfx::ImagePtr>& images) {
    FND_ASSERT_MAIN_THREAD();
    auto host = host_.lock();
    if (!host) return;
    // The address and the type are taken here on the main queue, before the work moves to the
    // upload queue.
    const std::string url = postUrlForUploadType();
    std::vector<gfx::ImagePtr> pictures = images;
    const int type = uploadType_;
    uploading_ = true;
    general_fun::showProgressView_in_view(host->view());
    // The queue is captured in its own task and passed on to showNotice, which keeps it until the
    // notice is gone.
    auto queue = fnd::dispatch::serial(kQueueName);
    // The task holds the road weakly, and bindWeak drops finishUpload if the road is gone by then.
    std::weak_ptr<card_picture_upload> weak = self<card_picture_upload>();
    queue->async([weak, queue, type, pictures = std::move(pictures), url] {
        Outcome outcome = send(type, pictures, url);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &card_picture_upload::finishUpload, std::move(outcome), queue));
    });
}

void card_picture_upload::finishUpload(const Outcome& outcome,
                                       std::shared_ptr<fnd::dispatch::Queue> queue) {
    uploading_ = false;
    general_fun::dismissProgressionAlter();
    // A failure brings no addresses, and applyUrls then leaves the record as it was.
    applyUrls(outcome.urls);
    showNotice(outcome.failed ? kUploadFailed : kUploaded, std::move(queue));
}

bool card_picture_upload::generateLocalUrlAndArchiveWithUrl_image(const std::string& url,
                                                                  const gfx::ImagePtr& image) {
    if (!image) return false;
    auto path = local_picture::path(local_picture::web_folder(), url);
    if (!path) return false;
    // The picture is encoded as JPEG at full quality; an empty encoding writes nothing and returns
    // false.
    const std::string jpeg = image->encodeJPEG(1.0f);
    if (jpeg.empty()) return false;
    fnd::file::createDirectories(local_picture::web_folder());
    return fnd::file::writeAtomic(*path, jpeg);
}

// The main-queue counterpart of the end of send: it writes the local copies here and then applies
// the addresses.
void card_picture_upload::reloadAfterUploadWithUrlArr_imageArr(
    const std::vector<std::string>& urls, const std::vector<gfx::ImagePtr>& images) {
    FND_ASSERT_MAIN_THREAD();
    if (urls.empty() || !record_) return;
    for (std::size_t i = 0; i < urls.size() && i < images.size(); ++i)
        generateLocalUrlAndArchiveWithUrl_image(urls[i], images[i]);
    applyUrls(urls);
}

void card_picture_upload::applyUrls(const std::vector<std::string>& urls) {
    FND_ASSERT_MAIN_THREAD();
    if (urls.empty() || !record_) return;
    switch (uploadType_) {
        case Head:
            // A head or cover upload uses only the first address.
            record_->setHeadImgStr(urls[0]);
            break;
        case Cover:
            record_->setCoverImgStr(urls[0]);
            break;
        default: {
            // New works come first, in the order they were sent.
            auto works = urls;
            // Example: works [a, b] with new addresses [x, y] become [x, y, a, b].
            works.insert(works.end(), record_->worksArray().begin(), record_->worksArray().end());
            record_->setWorksArray(std::move(works));
            break;
        }
    }
    // The editor is told which kind of picture changed, so it can refresh its views.
    applied(uploadType_);
}

void card_picture_upload::showNotice(const std::string& message,
                                     std::shared_ptr<fnd::dispatch::Queue> queue) {
    auto host = host_.lock();
    if (!host) return;
    // An earlier notice is removed, so only one shows at a time.
    if (noticeLabel_) noticeLabel_->removeFromSuperview();
    const gfx::Rect bounds = host->view()->bounds();
    const float width = design_units(300), height = design_units(90);
    auto label = fnd::make<ui::Label>(
        gfx::Rect{(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height});
    label->setText(message);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color::whiteColor());
    // Opaque: a work's red delete badge under a see-through notice reads as part of its words.
    label->setBackgroundColor(gfx::Color::white(0.2f));
    label->setFont(gfx::Font::systemFont(design_units(28)));
    label->layer().setCornerRadius(5);
    label->layer().setMasksToBounds(true);
    host->view()->addSubview(label);
    noticeLabel_ = label;
    std::weak_ptr<card_picture_upload> weak = self<card_picture_upload>();
    ui::View::animate(
        kNoticeSeconds, [label] { label->setAlpha(0); },
        [weak, label, queue](bool) mutable {
            label->removeFromSuperview();
            // noticeLabel_ is cleared only if it still points to this label; a newer notice may
            // have replaced it.
            if (auto road = weak.lock(); road && road->noticeLabel_ == label)
                road->noticeLabel_.reset();
            // The upload's queue lives until its notice is gone.
            queue.reset();
        });
}

void card_picture_upload::deletePicture(const std::string& address) {
    // An address of 10 or fewer characters counts as no work, and no alert is shown.
    if (fnd::str::length16(address) <= 10) {
        // No real work: forget any earlier request rather than delete it by mistake.
        deleteImgStr_.clear();
        return;
    }
    deleteImgStr_ = address;
    factory::show_alert("提示", "是否确认删除？", self<card_picture_upload>(), "取消", "确认",
                        kDeleteAlertTag);
}

void card_picture_upload::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Only the confirm button of the delete alert does anything.
    if (alert.tag() != kDeleteAlertTag || index != 1) return;
    if (record_ && !deleteImgStr_.empty()) {
        auto& works = record_->worksArray();
        // Every entry equal to the address is removed; applied(Works) runs even when nothing was
        // removed.
        works.erase(std::remove(works.begin(), works.end(), deleteImgStr_), works.end());
    }
    applied(Works);
}

// With no onApplied_ set, the change is not reported.
void card_picture_upload::applied(int type) {
    if (onApplied_) onApplied_(type);
}

}  // namespace zorvan
