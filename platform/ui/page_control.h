#pragma once

#include <optional>

#include "ui/control.h"

namespace ui {

// A row of dots, one per page, the current one brighter. A tap left of the centre goes one
// page back, right of it one page on, and sends value changed. With deferred display the dots
// keep showing the old page until updateCurrentPageDisplay.
class PageControl : public Control {
  public:
    static constexpr float kDotSize = 7;
    static constexpr float kDotSpacing = 9;
    static constexpr float kHeight = 37;

    using Control::Control;

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) {
        hidesForSinglePage_ = hides;
        setNeedsDisplay();
    }
    bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool defers) {
        defers_ = defers;
        setNeedsDisplay();
    }
    void updateCurrentPageDisplay() { displayed_ = current_; }
    int displayedPage() const { return defers_ ? displayed_ : current_; }
    gfx::Color pageIndicatorTintColor() const;
    void setPageIndicatorTintColor(std::optional<gfx::Color> c) {
        dotTint_ = c;
        setNeedsDisplay();
    }
    gfx::Color currentPageIndicatorTintColor() const;
    void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> c) {
        currentTint_ = c;
        setNeedsDisplay();
    }

    gfx::Size sizeForNumberOfPages(int pages) const;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void endTrackingWithTouch_withEvent(const Touch* touch, const Event* event) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    int displayed_ = 0;
    bool hidesForSinglePage_ = false;
    bool defers_ = false;
    std::optional<gfx::Color> dotTint_;
    std::optional<gfx::Color> currentTint_;
};

}  // namespace ui
