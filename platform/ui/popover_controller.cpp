/*
 * Shows a content controller's view in a clipped panel on the window, above a clear backdrop that
 * covers the whole window. Touches the backdrop receives count as outside the popover, and the
 * delegate may veto the dismissal they trigger. Presenting and dismissing run the content's
 * appearance transitions at once. The destructor dismisses, so the backdrop never keeps a pointer
 * to a destroyed controller.
 */
#include "ui/popover_controller.h"

#include <algorithm>

#include "ui/touch.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

// Covers the window under the panel: a touch that lands on it is a touch outside the
// popover, unless a pass-through view lies under it, which then gets the touch.
class PopoverController::Backdrop : public View {
  public:
    Backdrop(const gfx::Rect& frame, PopoverController& owner) : View(frame), owner_(&owner) {}
    void detach() { owner_ = nullptr; }

    std::shared_ptr<View> hitTest_withEvent(gfx::Point point, const Event* event) override {
        // A detached backdrop takes no touches, so a touch arriving after dismissal does nothing.
        if (!owner_) return nullptr;
        for (const auto& weak : owner_->passthrough_) {
            auto v = weak.lock();
            if (!v || !v->window()) continue;
            // Declining a point that lies over a live pass-through view lets hit testing reach the
            // views beneath the backdrop.
            if (v->pointInside_withEvent(v->convertPoint_fromView(point, this), event))
                return nullptr;
        }
        return View::hitTest_withEvent(point, event);
    }
    void touchesEnded_withEvent(const TouchSet&, const Event*) override {
        // Closing removes this view and the delegate may destroy the owner: keep this view
        // alive to the end of the call and touch nothing afterwards.
        auto keep = shared_from_this();
        if (owner_) owner_->outsideTouch();
    }

  private:
    PopoverController* owner_;
};

PopoverController::PopoverController(std::shared_ptr<ViewController> content)
    : content_(std::move(content)) {}

PopoverController::~PopoverController() {
    dismissPopoverAnimated(false);
}

gfx::Rect PopoverController::panelFrame() const {
    return panel_ ? panel_->frame() : gfx::Rect{};
}

void PopoverController::presentPopoverFromRect_inView_permittedArrowDirections_animated(
    const gfx::Rect& rect, View& view, PopoverArrowDirection arrows, bool) {
    Window* window = view.window();
    // Does nothing without a window or content, or while a panel is already shown.
    if (!window || panel_ || !content_) return;
    arrow_ = arrows;
    const gfx::Rect bounds = window->bounds();
    const gfx::Rect anchor = view.convertRect_toView(rect, nullptr);
    const float w = std::min(contentSize_.width, bounds.width());
    const float h = std::min(contentSize_.height, bounds.height());
    // The panel is centred under the anchor and kept within the window: in a 320-wide window, a
    // 200-wide panel under an anchor centred at 300 gets x 200, which is clamped to 120.
    float x = anchor.x() + anchor.width() / 2 - w / 2;
    float y = anchor.y() + anchor.height();
    x = std::clamp(x, 0.f, bounds.width() - w);
    y = std::clamp(y, 0.f, bounds.height() - h);

    // The backdrop is added first, so the panel lies above it and gets its own touches.
    backdrop_ = std::make_shared<Backdrop>(bounds, *this);
    backdrop_->setBackgroundColor(gfx::Color::clearColor());
    window->addSubview(backdrop_);
    panel_ = std::make_shared<View>(gfx::Rect{x, y, w, h});
    panel_->setClipsToBounds(true);
    auto contentView = content_->view();
    contentView->setFrame(panel_->bounds());
    panel_->addSubview(contentView);
    window->addSubview(panel_);
    content_->beginAppearanceTransition(true, false);
    content_->endAppearanceTransition();
}

void PopoverController::dismissPopoverAnimated(bool) {
    if (!panel_) return;
    content_->beginAppearanceTransition(false, false);
    if (auto v = content_->viewIfLoaded()) v->removeFromSuperview();
    content_->endAppearanceTransition();
    panel_->removeFromSuperview();
    panel_.reset();
    // Detaching before removal clears the backdrop's pointer to this controller.
    backdrop_->detach();
    backdrop_->removeFromSuperview();
    backdrop_.reset();
}

void PopoverController::outsideTouch() {
    auto delegate = delegate_.lock();
    // A delegate that returns false keeps the popover open; didDismiss comes only after the views
    // are gone.
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this)) return;
    dismissPopoverAnimated(true);
    if (delegate) delegate->popoverControllerDidDismissPopover(*this);
}

}  // namespace ui
