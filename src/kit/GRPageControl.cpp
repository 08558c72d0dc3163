/*
 * Draws a row of page dots. initWithFrame sets the radii and the interval, setNumberOfPages and
 * setControlPosition compute the first dot's centre from the bounds width, and drawRect lays out
 * each dot from that centre. Because the centre is computed only in setControlPosition, a frame
 * change or a new interval shows correctly only after the position is set again.
 */
#include "kit/GRPageControl.h"

#include <algorithm>

#include "gfx/context.h"
#include "kit/create_active_factory.h"

namespace zorvan {

void GRPageControl::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    setBackgroundColor(gfx::Color::clearColor());
    setUserInteractionEnabled(false);
    numberOfPages_ = 0;
    currentPage_ = 0;
    radius_ = design_units(7);
    selectedRadius_ = design_units(13);
    // Centre-to-centre spacing of 2 × 7 + 18 = 32 units, leaving an 18-unit gap between normal
    // dots.
    dotInterval_ = 2 * radius_ + design_units(18);
}

std::shared_ptr<GRPageControl> GRPageControl::create(const gfx::Rect& frame) {
    auto control = fnd::make<GRPageControl>();
    control->initWithFrame(frame);
    return control;
}

void GRPageControl::setNumberOfPages(int pages) {
    numberOfPages_ = pages < 0 ? 0 : pages;
    setControlPosition(controlPosition_);
}

void GRPageControl::setCurrentPage(int page) {
    // The upper bound is numberOfPages_, not numberOfPages_ − 1.
    currentPage_ = page < 0 ? 0 : std::min(page, numberOfPages_);
    setNeedsDisplay();
}

void GRPageControl::setControlPosition(int position) {
    controlPosition_ = position;
    float width = bounds().size.width;
    // Example, width 200, 3 pages, interval 32, radius 7: centred gives 100 − 32 × 2 / 2 = 68, so
    // dots sit at 68, 100 and 132; left gives 16; right gives 200 − (7 + 64) = 129, which puts the
    // last dot at 193 with its edge at 200.
    float gaps = float(numberOfPages_ - 1);
    switch (position) {
        case Centered:
            centerXOfFirstDot_ = width / 2 - dotInterval_ * gaps / 2;
            break;
        case Left:
            centerXOfFirstDot_ = dotInterval_ / 2;
            break;
        case Right:
            centerXOfFirstDot_ = width - (radius_ + gaps * dotInterval_);
            break;
        default:
            break;
    }
    setNeedsDisplay();
}

void GRPageControl::drawRect(gfx::Context& context, const gfx::Rect&) {
    float y = bounds().size.height / 2;
    context.setLineWidth(design_units(1));
    for (int i = 0; i < numberOfPages_; ++i) {
        bool selected = i == currentPage_;
        float r = selected ? selectedRadius_ : radius_;
        // A selected dot keeps the same centre and only grows its radius, so it overlaps its gaps
        // rather than moving its neighbours.
        gfx::Rect circle(centerXOfFirstDot_ + dotInterval_ * float(i) - r, y - r, 2 * r, 2 * r);
        context.setFillColor(selected ? selectedColor_ : normalColor_);
        // Fill first, then a 1-unit outline; the default border colours are clear, so only the
        // fill shows.
        context.fillEllipse(circle);
        context.setStrokeColor(selected ? selectedBorderColor_ : normalBorderColor_);
        context.strokeEllipse(circle);
    }
}

}  // namespace zorvan
