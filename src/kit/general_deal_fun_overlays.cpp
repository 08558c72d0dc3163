/*
 * Builds the modal progress overlays and an inline turning overlay for general_deal_fun, and
 * asserts the main thread in every public method. makeOverlay makes a full-screen transparent view
 * that takes touches, with a dark rounded box centred in it. showProgressView puts a spinner in
 * that box, and show_count_program_view puts a two-line label beside a spinner. Both store the
 * overlay in progress_slot until dismissProgressionAlter removes it and clears the slot.
 * show_label_for_program_with_word later sets the label's text. The inline overlay is tagged
 * kSpinnerTag so that dismiss_progress_in_view can find it.
 */
#include "fnd/thread_check.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "kit/general_deal_fun.h"
#include "kit/overlay_parts.h"
#include "kit/progress_slot.h"
#include "ui/activity_indicator_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// The transparent, touch-swallowing overlay with its dark box centred.
std::shared_ptr<ui::View> makeOverlay(gfx::Size boxSize, std::shared_ptr<ui::View>* box) {
    // The overlay covers the whole application frame from its origin, so it lies over everything
    // in the window it is added to.
    gfx::Size size = ui::Screen::main().applicationFrame().size;
    auto overlay = fnd::make<ui::ImageView>(gfx::Rect(0, 0, size.width, size.height));
    overlay->setBackgroundColor(gfx::Color::white(0, 0));
    // With interaction enabled, touches stop at this transparent view and never reach the views
    // beneath while work is under way.
    overlay->setUserInteractionEnabled(true);
    auto inner = fnd::make<ui::View>(
        overlay_parts::centred(overlay->bounds().center(), boxSize.width, boxSize.height));
    inner->setBackgroundColor(gfx::Color::white(0, 0.7f));
    inner->layer().setCornerRadius(5);
    inner->layer().setBorderColor(gfx::Color::clearColor());
    inner->layer().setBorderWidth(0);
    overlay->addSubview(inner);
    *box = inner;
    return overlay;
}

std::shared_ptr<ui::ActivityIndicatorView> startedSpinner(const gfx::Rect& frame) {
    auto spinner = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    spinner->setFrame(frame);
    spinner->startAnimating();
    return spinner;
}

}  // namespace

std::shared_ptr<ui::View> general_deal_fun::showProgressView() {
    FND_ASSERT_MAIN_THREAD();
    std::shared_ptr<ui::View> box;
    auto overlay = makeOverlay({87, 87}, &box);
    // In the 87-point box, 25 + 37/2 = 43.5 centres the spinner horizontally, and 24.5 + 18.5 = 43
    // places it half a point above centre.
    box->addSubview(startedSpinner({25, 24.5f, 37, 37}));
    progress_slot::store(overlay);
    return overlay;
}

std::shared_ptr<ui::View> general_deal_fun::show_count_program_view() {
    FND_ASSERT_MAIN_THREAD();
    std::shared_ptr<ui::View> box;
    auto overlay = makeOverlay({287, 60}, &box);
    // With the 287×60 box, the label's centre x is 287·14/24 ≈ 167.4, so the 237-wide label spans
    // about 48.9–285.9. The spinner's centre is 287/12 ≈ 23.9, so it spans about 5.4–42.4, leaving
    // the label clear to its right.
    float w = box->bounds().size.width, h = box->bounds().size.height;
    auto label = fnd::make<ui::Label>(overlay_parts::centred({w * 14 / 24, h / 2}, 237, 60));
    label->setNumberOfLines(2);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextColor(gfx::Color::whiteColor());
    label->setFont(gfx::Font::systemFont(14));
    box->addSubview(label);
    box->addSubview(startedSpinner(overlay_parts::centred({w / 12, h / 2}, 37, 37)));
    progress_slot::store(overlay);
    return overlay;
}

void general_deal_fun::show_label_for_program_with_word(const std::shared_ptr<ui::View>& view,
                                                        const std::string& word) {
    FND_ASSERT_MAIN_THREAD();
    if (!view) return;
    // Only labels exactly two levels down (overlay → box → label) are reached. On a spinner-only
    // overlay nothing changes, and every label at that depth gets the same text.
    for (const auto& child : view->subviews()) {
        for (const auto& grandchild : child->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(grandchild)) label->setText(word);
        }
    }
}

void general_deal_fun::dismissProgressionAlter(std::shared_ptr<ui::View>& overlay) {
    FND_ASSERT_MAIN_THREAD();
    // A null overlay returns before the slot is cleared.
    if (!overlay) return;
    overlay->removeFromSuperview();
    // Resetting the caller's reference, together with clearing the slot, releases both holders
    // shown here.
    overlay.reset();
    progress_slot::clear();
}

void general_deal_fun::show_progress_in_view_with_frame(const std::shared_ptr<ui::View>& view,
                                                        const gfx::Rect& frame) {
    FND_ASSERT_MAIN_THREAD();
    if (!view) return;
    auto outer = fnd::make<ui::ImageView>(frame);
    outer->setImage(gfx::Image::named("individual_bg.png"));
    auto line = fnd::make<ui::ImageView>(gfx::Rect(0, 0, frame.size.width, frame.size.height));
    line->setImage(gfx::Image::named("individual_line.png"));
    outer->addSubview(line);
    // Only the inner line picture turns; the background image stays still under it.
    overlay_parts::addTurning(*line);
    // The tag sits on the outer view, the one added to `view`, so that dismiss_progress_in_view
    // removes the whole pair.
    outer->setTag(kSpinnerTag);
    view->addSubview(outer);
}

void general_deal_fun::dismiss_progress_in_view(const std::shared_ptr<ui::View>& view) {
    FND_ASSERT_MAIN_THREAD();
    if (!view) return;
    // One call removes one tagged overlay, so showing twice into the same view needs two
    // dismissals.
    auto spinner = view->viewWithTag(kSpinnerTag);
    if (!spinner) return;
    spinner->layer().removeAllAnimations();
    spinner->removeFromSuperview();
}

}  // namespace zorvan
