/*
 * Adds the send and preview controls to the selection strip of pin_jie_select_view_base and runs
 * the sending. pick_img_over copies the chosen pictures into a SendJob that deliver passes along
 * on the global queue, one picture per call, while the view closes after kCloseDelay. The preview
 * comes from the maker installed with setPreviewMaker and is pushed on the picker's navigation.
 * Its marks return through the scan_picker methods, which rebuild the selection and pop the
 * preview.
 */
#include "kit/pictures/multiple_pick_img_ctl.h"

#include <mutex>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "kit/create_active_factory.h"
#include "kit/create_img_active_factory.h"
#include "kit/general_deal_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using F = create_img_active_factory;

// Guards previewMaker, so setting it and reading it in pick_pre_img never overlap.
std::mutex& previewMutex() {
    static std::mutex mutex;
    return mutex;
}

multiple_pick_img_ctl::PreviewMaker& previewMaker() {
    static multiple_pick_img_ctl::PreviewMaker maker;
    return maker;
}

}  // namespace

// What the sending job carries from one delivery to the next.
struct multiple_pick_img_ctl::SendJob {
    std::shared_ptr<multiple_pick_img_ctl> picker;
    std::weak_ptr<multiple_pick_img_delegate> delegate;
    std::vector<gfx::ImagePtr> pictures;
    std::size_t next = 0;
};

void multiple_pick_img_ctl::setPreviewMaker(PreviewMaker maker) {
    std::lock_guard lock(previewMutex());
    previewMaker() = std::move(maker);
}

void multiple_pick_img_ctl::init_sub_view() {
    build_strip(88, false);
}

void multiple_pick_img_ctl::init_dif_ui(ui::View& strip) {
    send_btn_ = F::create_sub_button_with_frame({490, 14, 130, 60});
    send_btn_->setImage_forState(gfx::Image::named("message_send_pic.png"),
                                 ui::ControlState::Normal);
    send_btn_->setImage_forState(gfx::Image::named("message_send_pic_over.png"),
                                 ui::ControlState::Highlighted);
    send_btn_->addTarget(self<multiple_pick_img_ctl>(), &multiple_pick_img_ctl::pick_img_over,
                         ui::ControlEvent::TouchUpInside);
    strip.addSubview(send_btn_);

    send_label_ = F::create_sub_uilable_with_frame_with_text_with_color(
        {510, 14, 100, 60}, F::localized_string("发送"), gfx::Color::clearColor());
    send_label_->setTextColor(gfx::Color::whiteColor());
    send_label_->setFont(gfx::Font::boldSystemFont(design_units(30)));
    send_label_->setUserInteractionEnabled(false);
    strip.addSubview(send_label_);

    preview_btn_ = F::create_sub_button_with_frame({20, 14, 100, 60});
    preview_btn_->setImage_forState(gfx::Image::named("scan_pick.png"), ui::ControlState::Normal);
    preview_btn_->setImage_forState(gfx::Image::named("scan_pick_over.png"),
                                    ui::ControlState::Highlighted);
    preview_btn_->addTarget(self<multiple_pick_img_ctl>(), &multiple_pick_img_ctl::pick_pre_img,
                            ui::ControlEvent::TouchUpInside);
    strip.addSubview(preview_btn_);
}

pin_jie_select_view_base::Prepared multiple_pick_img_ctl::special_deal_img(
    const gfx::ImagePtr& picked) const {
    Prepared prepared;
    prepared.original = picked;
    prepared.picture = normalised_img(picked);
    // Every pick gets a fresh date-based name with a random part.
    prepared.name = general_deal_fun::getPrefixDateScript_random() + ".jpg";
    return prepared;
}

void multiple_pick_img_ctl::onImageSelectedChange() {
    if (!send_label_) return;
    send_label_->setText(
        img_array_.empty() ? F::localized_string("发送")
                           : fnd::format(F::localized_string("发送(%d)"), int(img_array_.size())));
}

void multiple_pick_img_ctl::pick_img_over() {
    if (sending_ || is_closed()) return;
    if (img_array_.empty()) {
        F::showAlterWithTitle(F::localized_string("至少选择1张图片!"));
        return;
    }
    // sending_ is set before anything is queued, so a second tap, a preview or a send from the
    // preview returns at the top.
    sending_ = true;
    if (auto strip = back_view()) strip->setUserInteractionEnabled(false);
    auto job = std::make_shared<SendJob>();
    job->picker = self<multiple_pick_img_ctl>();
    job->delegate = pick_delegate_;
    // A copy: later changes to img_array_ do not change what is sent.
    job->pictures = img_array_;
    // The job moves on each time, so no worker keeps a reference to the picker behind it.
    fnd::dispatch::global()->async([job]() mutable { deliver(std::move(job)); });
    // The delayed close holds its own strong reference, so it still runs after the job has let the
    // picker go.
    fnd::dispatch::after(kCloseDelay,
                         [keep = self<multiple_pick_img_ctl>()] { keep->dismiss_model(); });
}

// One delivery on the global queue; the next one follows a second later by the clock.
void multiple_pick_img_ctl::deliver(std::shared_ptr<SendJob> job) {
    bool more = false;
    if (auto delegate = job->delegate.lock()) {
        // pictures is never empty here, because pick_img_over refuses an empty selection. Example:
        // three pictures go at about 0, 1 and 2 seconds, the view having closed at 0.5.
        delegate->multiple_pick_send_img(job->pictures[job->next]);
        more = ++job->next < job->pictures.size();
    }
    if (more) {
        fnd::dispatch::global()->after(kSendInterval, [job]() mutable { deliver(std::move(job)); });
        return;
    }
    // The picker is a screen object: its last reference goes on the main thread.
    fnd::dispatch::async_main([job = std::move(job)] {});
}

void multiple_pick_img_ctl::dismiss_model() {
    pick_over_trans();
}

void multiple_pick_img_ctl::pick_pre_img() {
    if (sending_ || is_closed()) return;
    if (img_array_.empty()) {
        F::showAlterWithTitle(F::localized_string("至少选择1张图片!"));
        return;
    }
    PreviewMaker maker;
    {
        std::lock_guard lock(previewMutex());
        // The maker is copied under the lock and called outside it, so a maker that itself calls
        // setPreviewMaker does not deadlock on the non-recursive mutex.
        maker = previewMaker();
    }
    // Without a maker or a navigation picker to push onto, the tap does nothing.
    if (!maker || !picker()) return;
    auto preview = maker(weakSelf<multiple_pick_img_ctl>(), img_array_);
    if (!preview) return;
    preview->view()->setFrame(view()->bounds());
    picker()->pushViewController_animated(preview, true);
}

void multiple_pick_img_ctl::scan_picker_with_pick_array(const std::vector<bool>& marks) {
    if (sending_ || is_closed()) return;
    rebuild(marks);
}

void multiple_pick_img_ctl::scan_picker_send_with_array(const std::vector<bool>& marks) {
    if (sending_ || is_closed()) return;
    rebuild(marks);
    // When the marks leave nothing, pick_img_over shows the same alert as an empty send instead of
    // sending.
    pick_img_over();
}

void multiple_pick_img_ctl::rebuild(const std::vector<bool>& marks) {
    remove_all_cells();
    std::vector<gfx::ImagePtr> pictures;
    std::vector<std::string> names;
    // Marks past the end of img_array_ are ignored and pictures past the end of marks are dropped.
    // Example: marks true, false, true over three pictures keep the first and third with their
    // names, or an empty name where none was kept.
    for (std::size_t i = 0; i < marks.size() && i < img_array_.size(); ++i) {
        if (!marks[i]) continue;
        pictures.push_back(img_array_[i]);
        names.push_back(i < img_name_array_.size() ? img_name_array_[i] : std::string());
    }
    img_array_ = std::move(pictures);
    img_name_array_ = std::move(names);
    for (const auto& picture : img_array_)
        add_new_btn(picture);
    // With nothing left, the cells' own updates never ran.
    update_counter();
    check_picker_frame();
    onImageSelectedChange();
    // Pops the top screen of the picker's navigation, the preview pushed by pick_pre_img.
    close_view();
}

void multiple_pick_img_ctl::close_view() {
    if (picker()) picker()->popViewControllerAnimated(true);
}

}  // namespace zorvan
