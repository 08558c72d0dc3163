/*
 * A label that shows the page as "n/m": initWithFrame styles it, and setCurrentPage clamps the
 * page and writes it one-based over the stored count.
 */
#include "kit/GRPageNumControl.h"

#include "fnd/format.h"

namespace zorvan {

void GRPageNumControl::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    setBackgroundColor(gfx::Color::clearColor());
    setTextAlignment(gfx::TextAlignment::Center);
    setFont(gfx::Font::systemFont(18));
    setTextColor(gfx::Color::whiteColor());
}

std::shared_ptr<GRPageNumControl> GRPageNumControl::create(const gfx::Rect& frame) {
    auto control = fnd::make<GRPageNumControl>();
    control->initWithFrame(frame);
    return control;
}

void GRPageNumControl::setCurrentPage(int page) {
    // Example, 5 pages: page 7 becomes 4 and shows "5/5"; page −2 becomes 0 and shows "1/5".
    if (page > numberOfPages_ - 1) page = numberOfPages_ - 1;
    if (page < 0) page = 0;
    currentPage_ = page;
    setText(fnd::format("%d/%d", page + 1, numberOfPages_));
}

}  // namespace zorvan
