/*
 * Runs the page's picture-upload command. execute reads "operation" to fix the upload type, then
 * reads "src_opts" to open an action sheet, the camera or an album picker. Each picker's delegate
 * callback then passes the chosen images on. Head and card-cover pictures go through cropImage and
 * the single crop controller held in crop_, while Other pictures go straight to
 * uploadImageWithImageArray. That method takes one of three upload roads on the serial queue
 * queue_. finish then replies on the main thread, removes the overlay and shows a notice whose
 * completion drops queue_. Strong captures of self keep the command alive until that notice ends.
 */
#include "sections/web/web_call_upload_img_ctl.h"

#include <cstdio>
#include <cstdlib>

#include "fnd/json.h"
#include "fnd/str.h"
#include "kit/general_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "sections/web/web_upload_toast.h"
#include "service/net_image_file_fun.h"
#include "service/net_work_fun.h"
#include "service/web_service_origin.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_call_upload_img_ctl::execute() {
    // Drops any overlay reference left over from an earlier run of this command.
    progressView_.reset();
    std::string operation = param("operation");
    // Any other operation, including a missing one, means Other, which skips cropping and uploads
    // directly.
    uploadImageType_ = operation == "modify_headicon"    ? HeadPicture
                       : operation == "modify_cardcover" ? CardCover
                                                         : Other;
    std::string source = param("src_opts");
    // A src_opts value outside these three opens nothing, so no reply is ever sent.
    if (source == "camera_album")
        pushActionSheet();
    else if (source == "camera")
        openCamera();
    else if (source == "album")
        uploadImageType_ == Other ? openAlbumToUploadPicture() : openAlbumToUploadHeadAndCover();
}

void web_call_upload_img_ctl::pushActionSheet() {
    auto root = root_view();
    // Without a root view controller the sheet is not shown and the command ends quietly.
    if (!root) return;
    auto sheet =
        ui::ActionSheet::create("选择", std::dynamic_pointer_cast<ui::ActionSheetDelegate>(self()),
                                "取消", std::nullopt, {"相册", "拍照"});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    sheet->showInView(*root->view());
}

void web_call_upload_img_ctl::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // The choice is recognised by button title, so these literals must match the titles given in
    // pushActionSheet; the cancel button matches neither and does nothing.
    std::string title = sheet.buttonTitleAtIndex(index);
    if (title == "相册")
        uploadImageType_ == Other ? openAlbumToUploadPicture() : openAlbumToUploadHeadAndCover();
    else if (title == "拍照")
        openCamera();
}

void web_call_upload_img_ctl::openCamera() {
    auto root = root_view();
    if (!root) return;
    auto data = fnd::make<GRCameraSetData>();
    // Device type 1 is used only for HeadPicture; CardCover and Other use 0.
    data->cameraDeviceType = uploadImageType_ == HeadPicture ? 1 : 0;
    auto camera = fnd::make<GRCameraController>();
    camera->initWithCameraSetData(data);
    camera->setDelegate(std::dynamic_pointer_cast<GRCameraControllerDelegate>(self()));
    root->presentViewController_animated_completion(camera, true, nullptr);
}

void web_call_upload_img_ctl::cameraController_didFinishWithImage(GRCameraController& camera,
                                                                  gfx::ImagePtr image) {
    // This strong reference keeps the command alive until the method returns, whatever the
    // dismissal releases.
    auto keep = self<web_call_upload_img_ctl>();
    // Orientation is corrected before either road, so both cropping and upload get the upright
    // image.
    gfx::ImagePtr upright = GRImageTool::correctImageOrientionWithImage(image);
    camera.dismissViewControllerAnimated_completion(true, nullptr);
    if (uploadImageType_ == Other)
        uploadImageWithImageArray({upright});
    else
        cropImage(upright);
}

void web_call_upload_img_ctl::cameraControllerDidCancel(GRCameraController& camera) {
    camera.dismissViewControllerAnimated_completion(true, nullptr);
}

// Reached only for HeadPicture or CardCover, since both call sites check for Other first; Other
// uses the pin_jie picker instead.
void web_call_upload_img_ctl::openAlbumToUploadHeadAndCover() {
    auto root = root_view();
    if (!root) return;
    auto picker = fnd::make<GRImageSelectorViewController>();
    picker->initWithSelectorStyle(0);
    picker->setDelegate(std::dynamic_pointer_cast<GRImageSelectorDelegate>(self()));
    root->presentViewController_animated_completion(picker, true, nullptr);
    picker->showImageSelectorView();
}

void web_call_upload_img_ctl::imageSelectorController_didFinsihWithImageArray(
    GRImageSelectorViewController& picker, const std::vector<gfx::ImagePtr>& images) {
    auto keep = self<web_call_upload_img_ctl>();
    // Only the first image is used; an empty selection leaves first null, and nothing is cropped.
    gfx::ImagePtr first = images.empty() ? nullptr : images.front();
    picker.dismissViewControllerAnimated_completion(true, nullptr);
    if (first && uploadImageType_ != Other) cropImage(first);
}

void web_call_upload_img_ctl::imageSelectorDidCancel(GRImageSelectorViewController& picker) {
    picker.dismissViewControllerAnimated_completion(true, nullptr);
}

void web_call_upload_img_ctl::cropImage(const gfx::ImagePtr& image) {
    auto root = root_view();
    if (!root || !image) return;
    // The crop style is 1 for CardCover and 0 for HeadPicture. Holding the controller in crop_
    // keeps it alive and lets the callbacks reject any other crop controller.
    crop_ = GRCropViewController::create(image, uploadImageType_ == CardCover ? 1 : 0);
    crop_->setDelegate(std::dynamic_pointer_cast<GRCropViewControllerDelegate>(self()));
    root->view()->addSubview(crop_->view());
}

void web_call_upload_img_ctl::cropController_didFinishWithImage(GRCropViewController& crop,
                                                                const gfx::ImagePtr& image) {
    auto keep = self<web_call_upload_img_ctl>();
    // A callback from a controller other than the current crop_ is ignored, so it cannot start an
    // upload.
    if (crop_.get() != &crop) return;
    // The upload starts before teardown; teardown then clears crop_ and removes the crop view.
    uploadImageWithImageArray({image});
    cropControllerDidCancel(crop);
}

void web_call_upload_img_ctl::cropControllerDidCancel(GRCropViewController& crop) {
    if (crop_.get() != &crop) return;
    // Moving out empties crop_ first, so a repeat callback from the same controller finds no match
    // and returns.
    auto done = std::move(crop_);
    if (auto v = done->viewIfLoaded()) v->removeFromSuperview();
    // Release is deferred, because this code runs inside that controller's own callback.
    fnd::RunLoop::releaseLater(done);
}

void web_call_upload_img_ctl::openAlbumToUploadPicture() {
    auto root = root_view();
    if (!root) return;
    // The picker is sized to cover the whole root view at its current bounds.
    gfx::Size size = root->view()->bounds().size;
    pinJie_ = fnd::make<pin_jie_select_view_base>();
    pinJie_->init_with_frame_with_image_array_come_from_which({{0, 0}, size}, {}, 1);
    pinJie_->setViewController(root);
    pinJie_->setDelegate(std::dynamic_pointer_cast<pin_jie_view_delegate>(self()));
    double photoSize = fnd::str::doubleValue(param("photosize"));
    // Values of magnitude 10 or less keep the picker's default: "800" sets 800, while "5" changes
    // nothing.
    if (std::abs(photoSize) > 10) pinJie_->set_img_size(static_cast<float>(photoSize));
    int most =
        has("max_selection") ? static_cast<int>(fnd::json::intValue(info(), "max_selection")) : 1;
    pinJie_->set_img_max_count(most);
    pinJie_->init_sub_view();
    pinJie_->view()->setFrame({{0, 0}, size});
    root->view()->addSubview(pinJie_->view());
    pinJie_->show_picker_view();
}

void web_call_upload_img_ctl::pin_jie_view_did_select_image_array(
    const std::vector<gfx::ImagePtr>& images) {
    uploadImageWithImageArray(images);
}

void web_call_upload_img_ctl::setProgress(double fraction) {
    // The fraction is scaled and truncated to a whole percent: 0.456 shows 45.
    if (progressView_)
        general_fun::change_progress_val_in_view_val(progressView_,
                                                     static_cast<int>(fraction * 100));
}

void web_call_upload_img_ctl::uploadImageWithImageArray(std::vector<gfx::ImagePtr> images) {
    auto keep = self<web_call_upload_img_ctl>();
    // is_zip counts only when it equals 1, while any nonzero is_async_upload means async.
    const bool zip = fnd::json::intValue(info(), "is_zip") == 1;
    const std::int64_t most =
        has("max_selection") ? fnd::json::intValue(info(), "max_selection") : 1;
    const bool async = fnd::json::intValue(info(), "is_async_upload") != 0;
    auto root = root_view();
    // The overlay appears only for a synchronous zip or single upload. For example, max_selection
    // 3 without zip gets no overlay, and the page hears per-image counts instead.
    if (!async && (zip || most <= 1) && root)
        progressView_ = general_fun::show_progress_in_view(root->view());
    // The page names where its pictures go: only the service's own https hosts take them.
    std::string url = param("url");
    // Checked once on the main thread. When the check fails, no branch below posts anything, and
    // every branch reports failure.
    const bool allowed = web_service_origin::is_service_address(url);
    // When signed out, the id sent is an empty string.
    std::string userId = net_work_fun::net_fun_instance()->_send_client_id().value_or("");
    // Created on first use and kept until the notice closes, so uploads from repeated calls share
    // one serial queue and run in order.
    if (!queue_) queue_ = fnd::dispatch::serial(kQueueName);
    queue_->async([keep, images = std::move(images), zip, most, url, allowed, userId] {
        nlohmann::json answer = {{"imgs", nlohmann::json::array()}, {"message", "上传成功"}};
        // The weak binding means progress reaches setProgress only while the command still exists.
        auto progress = fnd::bindWeak(std::weak_ptr<web_call_upload_img_ctl>(keep),
                                      &web_call_upload_img_ctl::setProgress);
        if (zip) {
            std::optional<std::vector<std::string>> urls;
            if (allowed) {
                std::string path = general_fun::zip_img_file_with_image(images);
                if (!path.empty())
                    urls = net_image_file_fun::
                        zip_file_image_upload_list_with_path_with_send_id_with_url_pro_delegate(
                            path, userId, url, progress);
            }
            // No URL list means failure: this happens when the address is refused, the zip path is
            // empty or the upload fails. The failure message then goes out with an empty imgs.
            if (urls)
                for (const auto& address : *urls)
                    answer["imgs"].push_back({{"url", address}});
            else
                answer["message"] = "上传失败";
        } else if (most > 1) {
            // Each picture is posted separately, with no progress callback; a failed picture is
            // counted and skipped.
            int done = 0, failed = 0;
            for (const auto& image : images) {
                std::optional<std::string> address;
                if (allowed)
                    address = net_image_file_fun::
                        file_header_image_upload_with_image_with_send_id_with_url_pro_delegate(
                            image, userId, url, nullptr);
                if (!address) {
                    ++failed;
                    continue;
                }
                ++done;
                char script[96];
                // The page receives the number of successful uploads so far: the third success
                // sends progress : 3.
                std::snprintf(script, sizeof script,
                              "_AppCallJSFunc('show_upload_progress',{progress : %d});", done);
                std::string text = script;
                // The script goes to the delegate on the main thread, while the uploads continue
                // on the queue.
                fnd::dispatch::main()->async([keep, text] {
                    fnd::withDelegate(keep->web_temp_delegate(),
                                      [&](auto& d) { d.web_call_obj_with_js(text); });
                });
                answer["imgs"].push_back({{"url", *address}});
            }
            char message[64];
            // This message replaces the success text even when zero pictures failed.
            std::snprintf(message, sizeof message, "%d個上传失败", failed);
            answer["message"] = message;
        } else {
            std::optional<std::string> address;
            // Only the first picture is uploaded here; an empty array or a refused address gives
            // failure.
            if (allowed && !images.empty())
                address = net_image_file_fun::
                    file_header_image_upload_with_image_with_send_id_with_url_pro_delegate(
                        images.front(), userId, url, progress);
            if (address)
                answer["imgs"].push_back({{"url", *address}});
            else
                answer["message"] = "上传失败";
        }
        // The answer is built on the queue but handed to finish on the main thread.
        fnd::dispatch::main()->async([keep, answer] { keep->finish(answer); });
    });
}

void web_call_upload_img_ctl::finish(nlohmann::json answer) {
    // The overlay is dismissed and cleared whichever road ran, whether or not that road showed it.
    if (progressView_) general_fun::dismiss_progress_view(progressView_);
    progressView_.reset();
    reply(answer);
    auto root = root_view();
    auto keep = self<web_call_upload_img_ctl>();
    // Without a root view no notice appears and queue_ stays set. With one, queue_ is released
    // only when the notice completes, and keep holds the command alive until then.
    if (root)
        web_upload_toast::show(root->view(), fnd::json::text(answer, "message"),
                               [keep] { keep->queue_.reset(); });
}

}  // namespace zorvan
