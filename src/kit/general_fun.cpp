/*
 * Shows the general_fun overlays for work under way, plus its alerts. The loading overlay lives in
 * progress_slot: showProgressView_in_view reuses or builds it, and dismissProgressionAlter only
 * takes it off screen, so it is shown again later. The percent overlay is owned by the caller, is
 * updated through its tagged label by change_progress_val_in_view_val and is released by
 * dismiss_progress_view. Inline overlays all carry kInlineOverlayTag from makeInlineOverlay, which
 * is how dismiss_progress_in_view finds them. The alert helpers pass fixed button titles to
 * create_active_factory::show_alert.
 */
#include "kit/general_fun.h"

#include <utility>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/overlay_parts.h"
#include "kit/progress_slot.h"
#include "ui/activity_indicator_view.h"
#include "ui/animation.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// The loading picture and the percent label share this side and centre, so the label's text sits
// over the picture.
constexpr float kLoadingSide = 87;

// A transparent view of the application frame's size with the loading picture at its centre.
std::shared_ptr<ui::View> makeLoadingBase(std::shared_ptr<ui::ImageView>* picture) {
    gfx::Size size = ui::Screen::main().applicationFrame().size;
    auto overlay = fnd::make<ui::View>(gfx::Rect(0, 0, size.width, size.height));
    overlay->setBackgroundColor(gfx::Color::white(0, 0));
    auto image = fnd::make<ui::ImageView>(gfx::Image::named("LOADING.png"));
    image->setFrame(overlay_parts::centred(overlay->bounds().center(), kLoadingSide, kLoadingSide));
    overlay->addSubview(image);
    // The picture is optional; the percent overlay passes nullptr because it adds nothing to it.
    if (picture) *picture = image;
    return overlay;
}

std::shared_ptr<ui::ImageView> makeInlineOverlay(const gfx::Rect& frame) {
    auto overlay = fnd::make<ui::ImageView>(frame);
    // Every inline overlay gets the same tag, so several of them in one view cannot be told apart
    // by dismiss_progress_in_view.
    overlay->setTag(general_fun::kInlineOverlayTag);
    return overlay;
}

std::shared_ptr<ui::Button> makeResendButton(const gfx::Rect& frame,
                                             const std::shared_ptr<fnd::Object>& target,
                                             const std::string& sel) {
    auto button = fnd::make<ui::Button>(frame);
    auto picture = gfx::Image::named("message_resend.png");
    // The same picture for both states means a press shows no visual change.
    button->setImage_forState(picture, ui::ControlState::Normal);
    button->setImage_forState(picture, ui::ControlState::Highlighted);
    // With an empty selector no target is added, so the button shows but does nothing when tapped.
    if (!sel.empty()) button->addTarget(target, sel, ui::ControlEvent::TouchUpInside);
    return button;
}

// A colour fill under a turning picture, as an inline overlay with touches passing through.
void showTurning(const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
                 const gfx::Color& color, const std::string& pictureName, gfx::Size pictureSize) {
    if (!view) return;
    float w = frame.size.width, h = frame.size.height;
    auto overlay = makeInlineOverlay(frame);
    // Touches pass through the fill and the picture to the content underneath.
    overlay->setUserInteractionEnabled(false);
    auto fill = fnd::make<ui::View>(gfx::Rect(0, 0, w, h));
    fill->setBackgroundColor(color);
    overlay->addSubview(fill);
    auto picture = fnd::make<ui::ImageView>(
        overlay_parts::centred({w / 2, h / 2}, pictureSize.width, pictureSize.height));
    picture->setImage(gfx::Image::named(pictureName));
    overlay->addSubview(picture);
    overlay_parts::addTurning(*picture);
    view->addSubview(overlay);
}

}  // namespace

void general_fun::showProgressView_in_view(const std::shared_ptr<ui::View>& view) {
    // A stored overlay is detached first and then moved into the new view, and the early return
    // keeps a second overlay from being built. With a null view it ends up off screen but still in
    // the slot.
    if (auto overlay = progress_slot::overlay()) {
        if (overlay->superview()) overlay->removeFromSuperview();
        if (view) view->addSubview(overlay);
        return;
    }
    std::shared_ptr<ui::ImageView> picture;
    auto overlay = makeLoadingBase(&picture);
    // The overlay takes touches, so the screen beneath is blocked while loading.
    overlay->setUserInteractionEnabled(true);
    auto spinner = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    spinner->setFrame({25, 24.5f, 37, 37});
    // The spinner goes inside the 87-point picture at (25, 24.5), which centres it horizontally
    // and half a point above centre vertically.
    picture->addSubview(spinner);
    spinner->startAnimating();
    progress_slot::store(overlay);
    // It is stored even when view is null, so a later call with a view moves it in.
    if (view) view->addSubview(overlay);
}

void general_fun::dismissProgressionAlter() {
    auto overlay = progress_slot::overlay();
    // The slot is not cleared here, which is what lets showProgressView_in_view reuse the same
    // overlay next time.
    if (overlay && overlay->superview()) overlay->removeFromSuperview();
}

std::shared_ptr<ui::View> general_fun::show_progress_in_view(
    const std::shared_ptr<ui::View>& view) {
    // This overlay is never stored in the slot. Each call builds a new one, and the caller must
    // keep it to update and dismiss it.
    auto overlay = makeLoadingBase(nullptr);
    auto label = fnd::make<ui::Label>(
        overlay_parts::centred(overlay->bounds().center(), kLoadingSide, kLoadingSide));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText("0%");
    label->setTextColor(gfx::Color::whiteColor());
    label->setFont(gfx::Font::systemFont(create_active_factory::fit_width_to_bound(30)));
    label->setTag(kPercentLabelTag);
    overlay->addSubview(label);
    if (view) view->addSubview(overlay);
    return overlay;
}

void general_fun::change_progress_val_in_view_val(const std::shared_ptr<ui::View>& overlay,
                                                  int val) {
    if (!overlay) return;
    // The overlay is captured by value, so it stays alive until the block has run. With val 42,
    // "%d%%" gives "42%".
    fnd::dispatch::main()->sync([overlay, val] {
        // The cast skips any non-label view that happens to carry the tag, leaving the text
        // unchanged.
        auto label = std::dynamic_pointer_cast<ui::Label>(overlay->viewWithTag(kPercentLabelTag));
        if (label) label->setText(fnd::format("%d%%", val));
    });
}

void general_fun::dismiss_progress_view(std::shared_ptr<ui::View>& overlay) {
    if (!overlay) return;
    overlay->removeFromSuperview();
    overlay.reset();
}

void general_fun::show_progress_in_view_with_frame(const std::shared_ptr<ui::View>& view,
                                                   const gfx::Rect& frame) {
    if (!view) return;
    float w = frame.size.width, h = frame.size.height;
    // The bar keeps a 437:40 ratio to the frame width; for example, a 218.5-point frame gives a
    // 20-point bar.
    float barHeight = w * 40 / 437;
    auto overlay = makeInlineOverlay(frame);
    overlay->setUserInteractionEnabled(false);
    auto bar = fnd::make<ui::ImageView>(gfx::Rect(0, 0, w, barHeight));
    bar->setImage(gfx::Image::named("camera_dimension_scan_bar.png"));
    overlay->addSubview(bar);
    // The animation starts from the current position and moves the bar down by h − barHeight, so
    // its bottom reaches the frame's bottom; a 300-high frame with a 40-point bar travels 260.
    // With autoreverses it comes back up, and each pass repeats kPasses times.
    auto run = ui::Animation::basic("transform.translation.y", std::nullopt,
                                    ui::AnimationValue(h - barHeight), overlay_parts::kPassSeconds);
    run.beginTime = 0;
    run.autoreverses = true;
    run.repeatCount = overlay_parts::kPasses;
    bar->layer().addAnimation(std::move(run), kAnimationKey);
    view->addSubview(overlay);
}

void general_fun::show_fun_in_img_view_with_frame_with_target_with_select(
    const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
    const std::shared_ptr<fnd::Object>& target, const std::string& sel) {
    if (!view) return;
    float w = frame.size.width, h = frame.size.height;
    auto overlay = makeInlineOverlay(frame);
    // The 60% dark veil takes touches, so only the resend button reacts and the picture beneath
    // gets no taps.
    overlay->setBackgroundColor(gfx::Color::white(0, 0.6f));
    overlay->setUserInteractionEnabled(true);
    overlay->addSubview(
        makeResendButton(overlay_parts::centred({w / 2, h / 2}, 30, 30), target, sel));
    view->addSubview(overlay);
}

void general_fun::show_fun_in_view_with_frame_with_target_with_select(
    const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
    const std::shared_ptr<fnd::Object>& target, const std::string& sel) {
    if (!view) return;
    auto overlay = makeInlineOverlay(frame);
    overlay->setUserInteractionEnabled(true);
    // The button sits at the overlay's top-left corner with no veil; the rest of the overlay still
    // takes touches.
    overlay->addSubview(makeResendButton({0, 0, 30, 30}, target, sel));
    view->addSubview(overlay);
}

void general_fun::show_pj_progress_in_view_with_frame_with_bg_color(
    const std::shared_ptr<ui::View>& view, const gfx::Rect& frame, const gfx::Color& color) {
    // The turning picture is given the frame's full size, so it covers the whole overlay.
    showTurning(view, frame, color, "message_pj_load.png", frame.size);
}

void general_fun::show_progress_in_view_with_frame_with_bg_color(
    const std::shared_ptr<ui::View>& view, const gfx::Rect& frame, const gfx::Color& color) {
    // Here the turning picture is a fixed 30×30, centred whatever the frame's size.
    showTurning(view, frame, color, "message_sending.png", {30, 30});
}

void general_fun::dismiss_progress_in_view(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Only the first view carrying the tag is removed; each further inline overlay needs another
    // call.
    auto overlay = view->viewWithTag(kInlineOverlayTag);
    if (!overlay) return;
    overlay->layer().removeAllAnimations();
    overlay->removeFromSuperview();
}

void general_fun::create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // Button titles go in order: the first becomes index 0, the cancel button, and the second
    // index 1.
    create_active_factory::show_alert(title, message, delegate, "重试", "确定", tag);
}

void general_fun::create_update_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // An empty second title gives a single-button alert.
    create_active_factory::show_alert(title, message, delegate, "确定", "", tag);
}

void general_fun::create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    create_active_factory::show_alert(title, message, delegate, "确定", "取消", tag);
}

void general_fun::create_retry_icloudalertview_with_title_with_message(const std::string& title,
                                                                       const std::string& message) {
    // With no delegate and tag 0, the buttons close the alert but nothing hears which one was
    // tapped.
    create_active_factory::show_alert(title, message, nullptr, "重试", "确定", 0);
}

}  // namespace zorvan
