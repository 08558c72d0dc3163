/*
 * Builds and draws the crop screen's dimming overlay. create sets the frame and shape first,
 * because initData reads bounds() and shape_ to compute the limit and choose rectangles in the
 * overlay's own coordinates. initCircleView then places the frame image over the choose rectangle.
 * drawRect darkens the limit rectangle around that shape.
 */
#include "kit/pictures/GRChooseView.h"

#include "fnd/object.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

std::shared_ptr<GRChooseView> GRChooseView::create(const gfx::Rect& frame, int shape) {
    auto view = fnd::make<GRChooseView>();
    view->setFrame(frame);
    view->shape_ = shape;
    view->setBackgroundColor(gfx::Color::clearColor());
    view->setOpaque(false);
    view->setUserInteractionEnabled(false);
    // initData must run before initCircleView, which sizes the frame image from chooseRect_.
    view->initData();
    view->initCircleView();
    return view;
}

void GRChooseView::initData() {
    const float w = bounds().width(), h = bounds().height();
    limitRect_ = {0, 0, w, h};
    if (shape_ == 1) {
        // Shape 1 centres a 480 × 640 design-unit rectangle; any other shape value takes the
        // circle branch.
        const float fw = design_units(480), fh = design_units(640);
        chooseRect_ = {(w - fw) / 2, (h - fh) / 2, fw, fh};
    } else {
        radius_ = design_units(240);
        // The disc's bounding square: a radius r gives a 2r × 2r square centred on the overlay.
        chooseRect_ = {w / 2 - radius_, h / 2 - radius_, 2 * radius_, 2 * radius_};
    }
}

void GRChooseView::initCircleView() {
    frameView_ = fnd::make<ui::ImageView>(chooseRect_);
    frameView_->setImage(
        dealImagePart::imageNamed(shape_ == 1 ? "CropRectangleFrame.png" : "CropCircleFrame.png"));
    addSubview(frameView_);
}

void GRChooseView::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Darken everything but the frame. The overlay draws over the picture in the same context,
    // so the frame is left out of the fill rather than cleared afterwards.
    gfx::Path dim;
    dim.addRect(limitRect_);
    if (shape_ == 1) {
        dim.addRect(chooseRect_);
    } else {
        const float w = bounds().width(), h = bounds().height();
        // Rebuilt from the current bounds; this is the same circle as chooseRect_ as long as the
        // bounds have not changed since initData.
        dim.addEllipse({w / 2 - radius_, h / 2 - radius_, 2 * radius_, 2 * radius_});
    }
    context.setFillColor(gfx::Color::blackColor().withAlpha(0.5f));
    // Under the even-odd rule the inner shape lies inside two subpaths, so it stays unfilled and
    // the picture shows through at full brightness.
    context.fillPath(dim, gfx::FillRule::EvenOdd);
}

}  // namespace zorvan
