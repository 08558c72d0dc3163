/*
 * Keeps the page count, the current page and the page the dots show, clamps both pages into
 * 0..pages-1 and asks for a redraw on each change. A tap moves one page and fires value changed.
 * Drawing centres the row of dots in the bounds.
 */
#include "ui/page_control.h"

#include <algorithm>

#include "gfx/context.h"

namespace ui {

void PageControl::setNumberOfPages(int pages) {
    setNeedsDisplay();
    // Re-clamps the current page against the new count: with 5 pages on page 4, setting 3 pages
    // moves it to page 2. The displayed page is clamped separately because with deferred display
    // it may differ.
    pages_ = std::max(0, pages);
    setCurrentPage(current_);
    displayed_ = std::clamp(displayed_, 0, std::max(0, pages_ - 1));
}

void PageControl::setCurrentPage(int page) {
    setNeedsDisplay();
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    if (!defers_) displayed_ = current_;
}

gfx::Color PageControl::pageIndicatorTintColor() const {
    return dotTint_ ? *dotTint_ : gfx::Color::white(1, 0.3f);
}

gfx::Color PageControl::currentPageIndicatorTintColor() const {
    return currentTint_ ? *currentTint_ : gfx::Color::whiteColor();
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, kHeight};
    // Dots plus the gaps between them, with no gap after the last: 3 pages give 3 × 16 − 9 = 39
    // points wide.
    return {float(pages) * (kDotSize + kDotSpacing) - kDotSpacing, kHeight};
}

gfx::Size PageControl::sizeThatFits(gfx::Size) const {
    return sizeForNumberOfPages(pages_);
}

void PageControl::endTrackingWithTouch_withEvent(const Touch* touch, const Event*) {
    if (!touch || !isTouchInside() || pages_ <= 0) return;
    float x = touch->locationInView(this).x;
    int page = std::clamp(current_ + (x < bounds().midX() ? -1 : 1), 0, pages_ - 1);
    // Tapping left on page 0 clamps back to 0, so nothing is sent.
    if (page == current_) return;
    current_ = page;
    if (!defers_) displayed_ = current_;
    sendActions(ControlEvent::ValueChanged, nullptr);
}

void PageControl::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (pages_ <= 0 || (pages_ == 1 && hidesForSinglePage_)) return;
    gfx::Size size = sizeForNumberOfPages(pages_);
    float x = bounds().midX() - size.width / 2;
    float y = bounds().midY() - kDotSize / 2;
    for (int i = 0; i < pages_; ++i) {
        context.setFillColor(i == displayedPage() ? currentPageIndicatorTintColor()
                                                  : pageIndicatorTintColor());
        context.fillEllipse({x, y, kDotSize, kDotSize});
        x += kDotSize + kDotSpacing;
    }
}

}  // namespace ui
