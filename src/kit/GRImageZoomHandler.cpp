/*
 * Shows one picture that can be zoomed. A scroll view fills the view and holds an image view,
 * which is the zoom target, and the view itself acts as the scroll view's delegate. setImage
 * resets the zoom and fits the picture to the box. A fast drag past either edge asks the weakly
 * held srlDelegate_ to turn to the neighbouring page.
 */
#include "kit/GRImageZoomHandler.h"

#include <algorithm>

#include "kit/GRRectTool.h"

namespace zorvan {

std::shared_ptr<GRImageZoomHandler> GRImageZoomHandler::create(const gfx::Rect& frame) {
    auto view = fnd::make<GRImageZoomHandler>();
    view->setFrame(frame);
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    const gfx::Rect inside{0, 0, frame.width(), frame.height()};
    view->scrollView_ = fnd::make<ui::ScrollView>(inside);
    auto& scroll = *view->scrollView_;
    scroll.setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                               ui::AutoresizingMask::FlexibleHeight);
    scroll.setBounces(true);
    scroll.setShowsHorizontalScrollIndicator(false);
    scroll.setShowsVerticalScrollIndicator(false);
    // The delegate is this same view, so it must already be shared-owned, as fnd::make provides.
    scroll.setDelegate(std::static_pointer_cast<GRImageZoomHandler>(view->shared_from_this()));
    scroll.setMaximumZoomScale(kMaximumZoom);
    scroll.setMinimumZoomScale(1);
    scroll.setZoomScale(1);
    view->imageView_ = fnd::make<ui::ImageView>(inside);
    scroll.addSubview(view->imageView_);
    view->addSubview(view->scrollView_);
    return view;
}

void GRImageZoomHandler::setImage(const gfx::ImagePtr& image) {
    // The zoom is reset before the frame is computed, so the fitted frame is in unzoomed
    // coordinates.
    scrollView_->setZoomScale(1);
    const gfx::Size box = scrollView_->bounds().size;
    imageView_->setFrame(
        GRRectTool::frameWithImage_limitFrame_contentMode(image, {0, 0, box.width, box.height}, 0));
    imageView_->setImage(image);
}

void GRImageZoomHandler::setNewFrame(const gfx::Rect& frame) {
    setFrame(frame);
    scrollView_->setFrame({0, 0, frame.width(), frame.height()});
    // Only the offset goes back to the top-left; the zoom scale is kept.
    scrollView_->setContentOffset({0, 0});
}

std::shared_ptr<ui::View> GRImageZoomHandler::viewForZoomingInScrollView(ui::ScrollView&) {
    return imageView_;
}

// For example, with bounds width 320, no insets and an image frame 200 wide, x becomes 60; once
// zoomed wider than 320, x is 0.
void GRImageZoomHandler::scrollViewDidZoom(ui::ScrollView& scroll) {
    // Keep a picture smaller than the view in its middle while it zooms.
    const gfx::EdgeInsets inset = scroll.contentInset();
    const gfx::Rect f = imageView_->frame();
    const float x =
        std::max(0.f, (scroll.bounds().width() - inset.left - inset.right - f.width()) / 2);
    const float y =
        std::max(0.f, (scroll.bounds().height() - inset.top - inset.bottom - f.height()) / 2);
    imageView_->setFrame({x, y, f.width(), f.height()});
}

void GRImageZoomHandler::scrollViewWillEndDragging_withVelocity_targetContentOffset(
    ui::ScrollView& scroll, gfx::Point velocity, gfx::Point&) {
    // The delegate is held weakly; when it is gone, a drag turns no page.
    auto delegate = srlDelegate_.lock();
    if (!delegate) return;
    const float offset = scroll.contentOffset().x;
    // For example, with the picture 640 wide, the view 320 and offset 330, 640 - 320 - 330 = -10
    // means the drag went past the right end; a negative offset means it went past the left edge.
    // Either turns the page only above kTurnSpeed.
    if (imageView_->frame().width() - bounds().width() - offset < 0 && velocity.x > kTurnSpeed)
        delegate->scroll_to_right();
    else if (offset < 0 && velocity.x < -kTurnSpeed)
        delegate->scroll_to_left();
}

}  // namespace zorvan
