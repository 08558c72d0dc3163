/*
 * Builds the top bar's content through the overridable init_view step and passes its two button
 * actions to a delegate that is held weakly. Creation must run in this order: make the view, set
 * the frame, then build the content, because the layout reads frame(). Once the bar is on screen,
 * its left button is offered as the back button to the nearest view controller above it. The
 * selector table maps the action names close_btn and ok_btn to their methods.
 */
#include "kit/kitrel_top_bar.h"

#include "kit/top_bar_layout.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/view_controller.h"

namespace zorvan {

void kitrel_top_bar::initWithFrame_with_left_l_over_with_right_r_over_with_title(
    const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
    gfx::ImagePtr r_over, const std::string& title) {
    setFrame(frame);
    init_view_with_left_l_over_with_right_r_over_with_title(
        std::move(left), std::move(l_over), std::move(right), std::move(r_over), title);
}

void kitrel_top_bar::init_view_with_left_l_over_with_right_r_over_with_title(
    gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right, gfx::ImagePtr r_over,
    const std::string& title) {
    // The layout gets the bar itself and its current frame. A side with a null picture comes back
    // without a button, and the stored button for that side is then left unchanged.
    auto parts = layout_top_bar(*this, frame(), std::move(left), std::move(l_over),
                                std::move(right), std::move(r_over), title, 100);
    background_ = std::move(parts.background);
    titleLabel_ = std::move(parts.title);
    if (parts.left) leftButton_ = std::move(parts.left);
    if (parts.right) rightButton_ = std::move(parts.right);
}

std::shared_ptr<kitrel_top_bar> kitrel_top_bar::create(const gfx::Rect& frame, gfx::ImagePtr left,
                                                       gfx::ImagePtr l_over, gfx::ImagePtr right,
                                                       gfx::ImagePtr r_over,
                                                       const std::string& title) {
    auto bar = fnd::make<kitrel_top_bar>();
    bar->initWithFrame_with_left_l_over_with_right_r_over_with_title(
        frame, std::move(left), std::move(l_over), std::move(right), std::move(r_over), title);
    return bar;
}

// Walks up the superviews to the first view that has a controller and stops there, even when that
// controller already has a back button. Nothing happens without a left button or while off screen.
void kitrel_top_bar::didMoveToWindow() {
    ui::View::didMoveToWindow();
    if (!leftButton_ || !window()) return;
    for (auto* view = superview().get(); view; view = view->superview().get()) {
        if (auto* screen = view->viewController()) {
            if (!screen->backButton()) screen->setBackButton(leftButton_);
            return;
        }
    }
}

void kitrel_top_bar::close_btn() {
    fnd::withDelegate(top_delegate_, [](qiv_top_bar_delegate& d) { d.qiv_top_bar_select_left(); });
}

void kitrel_top_bar::ok_btn() {
    // Sends null info, because the base bar has no field.
    fnd::withDelegate(top_delegate_,
                      [](qiv_top_bar_delegate& d) { d.qiv_top_bar_select_right(nullptr); });
}

// Built once on first use and shared by every bar of this class.
const fnd::SelectorTable& kitrel_top_bar::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("close_btn", &kitrel_top_bar::close_btn)
                                            .add("ok_btn", &kitrel_top_bar::ok_btn);
    return t;
}

}  // namespace zorvan
