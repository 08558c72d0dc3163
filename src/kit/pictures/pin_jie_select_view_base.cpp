/*
 * Runs a multi-picture picker: the photo library is shown as a child view or, on a pad, in a
 * popover, and each picture taken is capped and digested on a serial queue, then checked for
 * repeats and appended on the main thread. Chosen pictures, their digest names and their strip
 * cells live in three parallel lists kept position-aligned, so a tapped cell's index removes the
 * matching picture and name. Finishing hands the list to the delegate, and finishing or cancelling
 * goes through one close step that detaches the library and releases the self-reference taken in
 * show_picker_view.
 */
#include "kit/pictures/pin_jie_select_view_base.h"

#include <algorithm>
#include <cmath>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/run_loop.h"
#include "kit/create_active_factory.h"
#include "kit/create_img_active_factory.h"
#include "kit/general_deal_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "kit/pictures/box_reduce.h"
#include "kit/pictures/picker_library_bar.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_bar.h"
#include "ui/screen.h"
#include "ui/swipe_gesture_recognizer.h"

namespace zorvan {

namespace {

using F = create_img_active_factory;

std::string text(const std::string& key) {
    return F::localized_string(key);
}

bool onPad() {
    return ui::Screen::main().idiom() == ui::Screen::Idiom::Pad;
}

}  // namespace

pin_jie_select_view_base::pin_jie_select_view_base() = default;

pin_jie_select_view_base::~pin_jie_select_view_base() {
    // A picker destroyed with its popover still up takes the popover down at once, without
    // animation.
    if (popover_) popover_->dismissPopoverAnimated(false);
}

void pin_jie_select_view_base::init_with_frame_with_image_array_come_from_which(
    const gfx::Rect& frame, std::vector<gfx::ImagePtr> images, int comeFrom) {
    view()->setFrame(frame);
    starting_ = std::move(images);
    // Null pictures are dropped here so each starting cell has a picture to draw.
    starting_.erase(std::remove(starting_.begin(), starting_.end(), nullptr), starting_.end());
    come_from_which_view_ = comeFrom;
    // These reset every setting, so set_img_max_count and set_img_size must come after this call.
    img_max_count_ = 8;
    img_size_ = 640;
    img_pos_ = 0;
    end_select_ = true;
    can_swipe_ = true;
}

void pin_jie_select_view_base::init_sub_view() {
    // The cell area starts 76 units down, under the counter row of the strip's header.
    build_strip(76, true);
    if (!onPad()) return;
    // Only a pad gets this button, which cancels the picker because the popover cannot be
    // dismissed by tapping outside it.
    returnBtn_ = F::create_sub_button_with_frame({0, 0, 80, 80});
    returnBtn_->setImage_forState(gfx::Image::named("BackBtn.png"), ui::ControlState::Normal);
    returnBtn_->setImage_forState(gfx::Image::named("BackBtnhover.png"),
                                  ui::ControlState::Highlighted);
    returnBtn_->addTarget(self<pin_jie_select_view_base>(),
                          &pin_jie_select_view_base::dismiss_popover,
                          ui::ControlEvent::TouchUpInside);
    view()->addSubview(returnBtn_);
}

void pin_jie_select_view_base::build_strip(float cellAreaY, bool withCounter) {
    auto root = view();
    // The strip is pinned to the bottom of the root view: for a root of height H its top is H
    // minus the scaled 288 units.
    const float height = design_units(kStripHeight);
    back_view_ = std::make_shared<ui::View>(
        gfx::Rect{0, root->bounds().height() - height, design_units(640), height});
    back_view_->setUserInteractionEnabled(true);

    auto header = F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        {0, 0, 640, 88}, nullptr, nullptr);
    F::set_back_ground_color_with_img(header, gfx::Image::named("pin_jie_strip_top.png"));
    back_view_->addSubview(header);

    pick_content_ = F::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
        {0, cellAreaY, 640, 208}, {0, 0}, self<pin_jie_select_view_base>(), false);
    pick_content_->setContentInset({});
    F::set_back_ground_color_with_img(pick_content_, gfx::Image::named("carbon_fibre.png"));
    back_view_->addSubview(pick_content_);

    if (withCounter) {
        image_count_label_ = F::create_sub_uilable_with_frame_with_text_with_color(
            {20, 6, 467, 62}, fnd::format(text("当前选中0张（最多%d张）"), img_max_count_),
            gfx::Color::clearColor());
        image_count_label_->setTextColor(gfx::Color::white(0.4f));
        image_count_label_->setFont(gfx::Font::systemFont(design_units(30)));
        image_count_label_->setTextAlignment(gfx::TextAlignment::Left);
        back_view_->addSubview(image_count_label_);
    }
    // Subclass hooks run after the shared parts exist, so they can restyle or add to the strip
    // before it is attached.
    if (photo_type_) _change_for_photo_type();
    init_dif_ui(*back_view_);
    root->addSubview(back_view_);
}

void pin_jie_select_view_base::init_dif_ui(ui::View& strip) {
    pop_btn_ = F::create_sub_button_with_frame({480, 0, 140, 76});
    pop_btn_->setImage_forState(gfx::Image::named("v_pintu_start.png"), ui::ControlState::Normal);
    pop_btn_->setImage_forState(gfx::Image::named("v_pintu_start_over.png"),
                                ui::ControlState::Highlighted);
    pop_btn_->addTarget(self<pin_jie_select_view_base>(), &pin_jie_select_view_base::pick_img_over,
                        ui::ControlEvent::TouchUpInside);
    strip.addSubview(pop_btn_);
}

void pin_jie_select_view_base::show_picker_view() {
    // A second call, or one after closing, does nothing, so the library is never shown twice.
    if (pick_ || closed_) return;
    // This strong self-reference keeps the picker alive once the caller holds only its view;
    // pick_over_trans lets it go.
    self_ = self<pin_jie_select_view_base>();
    pick_ = fnd::make<media::ImagePickerController>();
    pick_->setSourceType(media::ImagePickerSourceType::PhotoLibrary);
    pick_->setAllowsEditing(false);
    pick_->setPickerDelegate(self_);
    pick_->navigationBar()->setTintColor(gfx::Color::rgba(0.3f, 0.5f, 1.0f));
    auto root = view();
    if (onPad()) {
        popover_ = std::make_unique<ui::PopoverController>(pick_);
        popover_->setDelegate(self_);
        // Passthrough views keep the finish button, the strip and the return button usable while
        // the popover is up.
        popover_->setPassthroughViews({pop_btn_, pick_content_, returnBtn_});
        const float width = root->bounds().width();
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            {width / 2 - 150, -150, 300, 300}, *root, ui::PopoverArrowDirection::Up, false);
    } else {
        pick_->view()->setFrame(root->bounds());
        addChildViewController(pick_);
        // The caller adds only our view, so nothing forwards appearance to the library: it is
        // told here, which is what lets it tell us about the screens it shows.
        pick_->beginAppearanceTransition(true, false);
        root->addSubview(pick_->view());
        pick_->endAppearanceTransition();
        pick_->didMoveToParentViewController(this);
    }
    // Starting pictures get an empty name so the three lists stay aligned by position.
    for (const auto& picture : starting_) {
        img_array_.push_back(picture);
        img_name_array_.emplace_back();
        add_new_btn(picture);
    }
    starting_.clear();
    swipe_ = fnd::make<ui::SwipeGestureRecognizer>();
    swipe_->setDirection(ui::SwipeDirection::Right);
    auto weak = weakSelf<pin_jie_select_view_base>();
    swipe_->addTarget(weak, fnd::bindWeak(weak, &pin_jie_select_view_base::swiped));
    // Swipes are read on the library's view, so a right swipe over it steps back one library
    // screen.
    pick_->view()->addGestureRecognizer(swipe_);
}

// Taking one pick.

void pin_jie_select_view_base::imagePickerController_didFinishPickingImage_editingInfo(
    media::ImagePickerController&, gfx::ImagePtr image, const media::ImagePickerMediaInfo&) {
    if (closed_ || !image) return;
    // The maximum is checked before the busy flag, so a pick over the limit always gets the
    // notice, even while another pick is still being prepared.
    if (int(img_array_.size()) >= img_max_count_) {
        limit_notice();
        return;
    }
    // Only one pick is prepared at a time: the flag and the disabled library view block further
    // taps until finish_pick.
    if (!end_select_) return;
    end_select_ = false;
    pick_->view()->setUserInteractionEnabled(false);
    auto owner = self<pin_jie_select_view_base>();
    // The main-thread step takes the job's reference along, so the picker never ends on the
    // queue's thread.
    fnd::dispatch::serial("select_queue")->async([owner, image = std::move(image)]() mutable {
        // The copy of the original image is reset here so the queue lets go of the full-size
        // picture before the result hops to the main thread.
        Prepared prepared = owner->special_deal_img(image);
        image.reset();
        fnd::dispatch::async_main([owner = std::move(owner), prepared = std::move(prepared)] {
            owner->finish_pick(prepared);
        });
    });
}

pin_jie_select_view_base::Prepared pin_jie_select_view_base::special_deal_img(
    const gfx::ImagePtr& picked) const {
    Prepared prepared;
    prepared.original = picked;
    prepared.picture = normalised_img(picked);
    // A picture that could not be drawn gets no name, and finish_pick then drops it.
    if (prepared.picture) prepared.name = digest_name(prepared.picture);
    return prepared;
}

bool pin_jie_select_view_base::is_repeat(const Prepared& prepared) const {
    // A linear search over the digest names; the list holds at most the maximum, eight by default.
    return std::find(img_name_array_.begin(), img_name_array_.end(), prepared.name) !=
           img_name_array_.end();
}

void pin_jie_select_view_base::finish_pick(const Prepared& prepared) {
    // Cancelled or finished while the job ran: the pick is dropped.
    if (closed_) return;
    if (prepared.picture) {
        if (is_repeat(prepared)) {
            // The pick is parked until the question is answered; a later repeat replaces a parked
            // one.
            pick_img_ = prepared;
            F::create_alertview_with_title_with_message_with_delegate_with_tag(
                text("提示"), text("此图片已选中!") + "\n" + text("是否重复选中此图?"),
                self<pin_jie_select_view_base>(), kRepeatQuestionTag);
        } else {
            keep_img(prepared);
        }
    }
    // The library is re-enabled even when the pick was dropped or is waiting on the question.
    end_select_ = true;
    pick_->view()->setUserInteractionEnabled(true);
    // With a maximum of one, the first kept pick finishes the picker straight away.
    if (img_max_count_ == 1) pick_img_over();
}

void pin_jie_select_view_base::keep_img(const Prepared& prepared) {
    img_name_array_.push_back(prepared.name);
    img_array_.push_back(prepared.picture);
    // The picture and name are appended before start_img_save and the cell, so a subclass hook
    // already sees the new entry.
    start_img_save();
    add_new_btn(prepared.picture);
    scroll_to_end();
}

void pin_jie_select_view_base::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kRepeatQuestionTag) return;
    // The parked pick is taken whatever the answer, so an old answer can never add it later.
    auto held = std::move(pick_img_);
    pick_img_.reset();
    // Only button index 1 keeps the repeat; any other answer, a picker closed meanwhile or nothing
    // parked drops it.
    if (index != 1 || !held || closed_) return;
    // A question left open while other picks filled the list must not pass the maximum.
    if (int(img_array_.size()) >= img_max_count_) {
        limit_notice();
        return;
    }
    keep_img(*held);
}

void pin_jie_select_view_base::limit_notice() const {
    F::showAlterWithTitle(fnd::format(text("最多只能支持%d张图片"), img_max_count_));
}

// The strip.

void pin_jie_select_view_base::add_new_btn(const gfx::ImagePtr& picture) {
    if (!pick_content_ || !picture) return;
    // Cells sit side by side 170 units apart, so with three cells the next one starts at x 510.
    auto cell = F::create_sub_button_with_frame({img_pos_, 0, kInterval, kInterval});
    auto weak = weakSelf<pin_jie_select_view_base>();
    // The action holds the cell and the picker weakly, so neither is kept alive by the cell's own
    // action.
    std::weak_ptr<ui::Button> weakCell = cell;
    cell->addAction(
        [weak, weakCell](ui::Control&, const ui::Event*) {
            auto strong = weak.lock();
            auto tapped = weakCell.lock();
            if (strong && tapped) strong->delete_image(*tapped);
        },
        ui::ControlEvent::TouchUpInside);

    // The inner frame is inset 25 units on the top and left and is 140 units square; it ignores
    // touches so the whole cell takes the tap.
    auto frame = F::create_sub_view_with_frame({25, 25, kInterval - 30, kInterval - 30});
    frame->setClipsToBounds(true);
    frame->setUserInteractionEnabled(false);
    frame->layer().setBorderWidth(2);
    frame->layer().setBorderColor(gfx::Color::whiteColor());
    frame->layer().setCornerRadius(3);

    // The picture covers a 170-unit square; a tall one is lifted by a screen-shaped share of
    // its overflow so that faces near the top stay in the frame.
    const gfx::Size s = picture->size();
    gfx::Rect at;
    // A wide picture is scaled to the cell's height and centred: 600×400 gives width 255 and x
    // −42.5.
    if (s.width > s.height) {
        const float w = s.width * kInterval / s.height;
        at = {-(w - kInterval) / 2, 0, w, kInterval};
    } else {
        const gfx::Rect screen = ui::Screen::main().bounds();
        // Example: 400×600 gives height 255, overflow 85; on a 320×568 screen the lift is
        // 85·3·320/(4·568), about 35.9 units.
        const float h = s.height * kInterval / s.width;
        at = {0, -(h - kInterval) * 3 * screen.width() / (4 * screen.height()), kInterval, h};
    }
    auto image =
        F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(at, picture, nullptr);
    frame->addSubview(image);
    cell->addSubview(frame);

    // The delete badge straddles the frame's top-right corner and ignores touches, so the cell
    // itself handles the tap.
    auto badge = F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        {kInterval - 5 - 20, 25 - 20, 40, 40}, gfx::Image::named("puzzleinalbum_X.png"),
        gfx::Image::named("camera_gif_X_hovering.png"));
    badge->setUserInteractionEnabled(false);
    cell->addSubview(badge);

    pick_content_->addSubview(cell);
    btn_array_.push_back(cell);
    img_pos_ += kInterval;
    // Content width grows one cell per picture, so the strip scrolls once the cells pass its
    // width.
    pick_content_->setContentSize({design_units(img_pos_), 0});
    update_counter();
    check_picker_frame();
    onImageSelectedChange();
}

void pin_jie_select_view_base::delete_image(ui::Button& cell) {
    auto found = std::find_if(btn_array_.begin(), btn_array_.end(),
                              [&](const auto& b) { return b.get() == &cell; });
    if (found == btn_array_.end()) return;
    // Holds a strong reference for the rest of the method, since the subclass hook at the end may
    // drop the caller's.
    auto keep = self<pin_jie_select_view_base>();
    // Cells, pictures and names share their positions, so the cell's position names both.
    const auto index = std::size_t(found - btn_array_.begin());
    // Starting-picture cells also have entries here, so the bound checks only matter if a subclass
    // edits the lists directly.
    if (index < img_array_.size()) img_array_.erase(img_array_.begin() + std::ptrdiff_t(index));
    if (index < img_name_array_.size())
        img_name_array_.erase(img_name_array_.begin() + std::ptrdiff_t(index));
    const float step = design_units(kInterval);
    // Every later cell shifts left one step to close the gap, keeping cell order equal to list
    // order.
    for (auto it = found + 1; it != btn_array_.end(); ++it) {
        gfx::Rect f = (*it)->frame();
        f.origin.x -= step;
        (*it)->setFrame(f);
    }
    cell.removeFromSuperview();
    btn_array_.erase(found);
    img_pos_ -= kInterval;
    if (pick_content_) pick_content_->setContentSize({design_units(img_pos_), 0});
    update_counter();
    check_picker_frame();
    onImageSelectedChange();
}

void pin_jie_select_view_base::remove_all_cells() {
    // Only the cells go: the picture and name lists are left for the caller to clear or keep.
    for (const auto& cell : btn_array_)
        cell->removeFromSuperview();
    btn_array_.clear();
    img_pos_ = 0;
    if (pick_content_) pick_content_->setContentSize({0, 0});
}

void pin_jie_select_view_base::scroll_to_end() {
    if (!pick_content_) return;
    const gfx::Size content = pick_content_->contentSize();
    const float width = pick_content_->bounds().width();
    // Only when content overflows: the offset then shows the last cell at the right edge.
    if (content.width > width)
        pick_content_->setContentOffset_animated(
            {content.width - width, pick_content_->contentOffset().y}, true);
}

void pin_jie_select_view_base::update_counter() {
    if (image_count_label_)
        image_count_label_->setText(
            fnd::format(text("当前选中%d张（最多%d张）"), int(img_array_.size()), img_max_count_));
}

void pin_jie_select_view_base::check_picker_frame() {
    // Only the embedded library is resized; in a popover, or before its view loads, nothing
    // changes.
    if (!pick_ || popover_ || !pick_->isViewLoaded()) return;
    auto root = view();
    auto browser = pick_->view();
    const float tall = design_units(900);
    const float height = browser->frame().height();
    // The 900-unit mark tells full height from shortened: the first picture shortens the library
    // to clear the strip and the last deletion restores it.
    if (!img_array_.empty() && height > tall) {
        browser->setFrame(
            {0, 0, design_units(640), root->bounds().height() - design_units(kStripHeight)});
    } else if (img_array_.empty() && height < tall) {
        browser->setFrame(root->bounds());
    }
}

// Finishing and cancelling.

void pin_jie_select_view_base::pick_img_over() {
    // With nothing chosen the finish button does nothing and the picker stays open.
    if (closed_ || img_array_.empty()) return;
    // Holds a strong reference while the delegate runs, since it may release its picker inside the
    // call.
    auto keep = self<pin_jie_select_view_base>();
    // The delegate gets the list itself; it is not copied before pick_over_trans closes the
    // picker.
    fnd::withDelegate(delegate_, [&](pin_jie_view_delegate& d) {
        d.pin_jie_view_did_select_image_array(img_array_);
    });
    pick_over_trans();
}

void pin_jie_select_view_base::imagePickerControllerDidCancel(media::ImagePickerController&) {
    pick_cancel_trans();
}

void pin_jie_select_view_base::dismiss_popover() {
    pick_cancel_trans();
}

void pin_jie_select_view_base::pick_over_trans() {
    if (closed_) return;
    // Set first so every later callback, queued pick finish or repeated close returns at once.
    closed_ = true;
    auto keep = self<pin_jie_select_view_base>();
    if (popover_) popover_->dismissPopoverAnimated(false);
    if (pick_) {
        // The delegate link is cut before detaching so the library reports nothing during
        // teardown.
        pick_->setPickerDelegate(nullptr);
        if (pick_->parentViewController().get() == this) {
            // The steps mirror show_picker_view's attach in reverse, with appearance forwarded by
            // hand for the same reason.
            pick_->willMoveToParentViewController(nullptr);
            pick_->beginAppearanceTransition(false, false);
            pick_->view()->removeFromSuperview();
            pick_->endAppearanceTransition();
            pick_->removeFromParentViewController();
        }
    }
    if (auto v = viewIfLoaded()) v->removeFromSuperview();
    // Release is deferred to the run loop so the picker is not destroyed while its own method is
    // still on the stack.
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

// Navigation inside the library.

void pin_jie_select_view_base::navigationController_willShowViewController_animated(
    ui::NavigationController& nav, ui::ViewController& shown, bool) {
    // Swipes are blocked during a transition and re-enabled in the did-show callback.
    can_swipe_ = false;
    const std::size_t depth = nav.viewControllers().size();
    // Past the second screen the library takes the whole view, bar hidden, so a full-screen viewer
    // covers the strip.
    if (depth > 2) {
        if (!popover_) nav.view()->setFrame(view()->bounds());
        nav.setNavigationBarHidden_animated(true, true);
        return;
    }
    // Back at depth two or less, the library is shortened again above the strip if pictures are
    // chosen.
    check_picker_frame();
    nav.setNavigationBarHidden_animated(false, true);
    auto weak = weakSelf<pin_jie_select_view_base>();
    dress_picker_library_screen(nav, shown, depth,
                                fnd::bindWeak(weak, &pin_jie_select_view_base::pick_cancel_trans),
                                fnd::bindWeak(weak, &pin_jie_select_view_base::go_back));
}

void pin_jie_select_view_base::navigationController_didShowViewController_animated(
    ui::NavigationController&, ui::ViewController&, bool) {
    can_swipe_ = true;
}

void pin_jie_select_view_base::swiped() {
    // A swipe on the first screen, or mid-transition, is ignored.
    if (pick_ && pick_->viewControllers().size() >= 2 && can_swipe_)
        pick_->popViewControllerAnimated(true);
}

void pin_jie_select_view_base::go_back() {
    if (pick_) pick_->popViewControllerAnimated(true);
}

// Picture steps.

gfx::ImagePtr pin_jie_select_view_base::normalised_img(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const gfx::Size s = image->size();
    const float scale = image->scale();
    const float w = s.width * scale, h = s.height * scale;
    const float longer = std::max(w, h);
    // Within the cap only orientation is corrected, and a picture already upright at scale 1 is
    // returned untouched.
    if (longer <= kMaxSide) {
        if (image->orientation() == gfx::ImageOrientation::Up && scale == 1) return image;
        return GRImageTool::correctImageOrientionWithImage(image);
    }
    const float factor = kMaxSide / longer;
    // Example: 3000×2000 at scale 1 gives factor 640/3000, so 640×427; each side is at least 1
    // pixel.
    const int tw = std::max(1, int(std::lround(w * factor)));
    const int th = std::max(1, int(std::lround(h * factor)));
    // A picture still encoded is decoded only as large as the result needs; what is left is
    // averaged down by whole blocks, and the filtered redraw then only finishes the step.
    auto base = image->reducedCovering(tw, th);
    auto source = box_reduce::reduced(base, box_reduce::factorFor(*base, kMaxSide));
    // A failed reduction yields nullptr, which special_deal_img leaves unnamed and finish_pick
    // drops.
    return source ? source->resized(tw, th) : nullptr;
}

std::string pin_jie_select_view_base::digest_name(const gfx::ImagePtr& normalised) {
    // The digest comes from a 240-pixel copy of the already capped picture, so the same picture
    // picked twice gives the same name.
    auto copy = general_deal_fun::getImageFrom_image_640_with_big_len(normalised, kDigestSide);
    if (!copy) return "";
    // A copy that could not be made yields an empty name.
    return MerroMD5Util::getMD5WithData(copy->encodeJPEG(0.9f)) + ".jpg";
}

}  // namespace zorvan
