/*
 * Builds the copy bubble: a clear view holding a background picture and a tap recognizer whose
 * action hides the bubble and copies copyStr. One file-wide weak pointer records the bubble shown
 * last. show hides that bubble before taking its place, and shownLast reads it back. The tap
 * action is bound weakly, so the recognizer does not keep the bubble alive.
 */
#include "sections/chat/UIBubbleCopyView.h"

#include "fnd/thread_check.h"
#include "gfx/image.h"
#include "ui/image_view.h"
#include "ui/pasteboard.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

// The copy bubble shown last; weak, so a bubble that goes away is forgotten with it.
std::weak_ptr<UIBubbleCopyView>& lastShown() {
    static std::weak_ptr<UIBubbleCopyView> last;
    return last;
}

}  // namespace

UIBubbleCopyView::UIBubbleCopyView() = default;

UIBubbleCopyView::~UIBubbleCopyView() {
    // The recognizer is added only in create, so a bubble built by the constructor alone has none
    // to remove.
    if (tap_) removeGestureRecognizer(tap_.get());
}

std::shared_ptr<UIBubbleCopyView> UIBubbleCopyView::create(const gfx::Rect& frame) {
    auto view = fnd::make<UIBubbleCopyView>();
    view->setFrame(frame);
    view->setBackgroundColor(gfx::Color::clearColor());
    // The background starts at the origin with the bubble's own size, so it fills the bubble
    // exactly.
    view->background_ = fnd::make<ui::ImageView>(gfx::Rect({}, frame.size));
    view->background_->setUserInteractionEnabled(true);
    view->background_->setImage(gfx::Image::named("bubbleCopyViewBg.png"));
    view->addSubview(view->background_);
    view->tap_ = fnd::make<ui::TapGestureRecognizer>();
    view->tap_->addAction(
        fnd::bindWeak(view->weakSelf<UIBubbleCopyView>(), &UIBubbleCopyView::copyToPasteboard));
    view->addGestureRecognizer(view->tap_);
    return view;
}

void UIBubbleCopyView::show() {
    FND_ASSERT_MAIN_THREAD();
    auto last = lastShown().lock();
    // A second show of the same bubble skips the hiding and only keeps it visible.
    if (last && last.get() != this) last->setHidden(true);
    lastShown() = weakSelf<UIBubbleCopyView>();
    setHidden(false);
}

void UIBubbleCopyView::copyToPasteboard() {
    setHidden(true);
    // An empty copyStr still hides the bubble but leaves the pasteboard as it was.
    if (!copyStr.empty()) ui::Pasteboard::generalPasteboard().setString(copyStr);
}

std::shared_ptr<UIBubbleCopyView> UIBubbleCopyView::shownLast() {
    return lastShown().lock();
}

}  // namespace zorvan
