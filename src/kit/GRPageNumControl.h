#pragma once

#include "ui/label.h"

namespace zorvan {

// The page indicator as text: "n/m", white, centred, system font 18.
class GRPageNumControl : public ui::Label {
  public:
    GRPageNumControl() = default;
    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<GRPageNumControl> create(const gfx::Rect& frame);

    int numberOfPages() const { return numberOfPages_; }
    // Only stores; the text changes with the next setCurrentPage.
    void setNumberOfPages(int pages) { numberOfPages_ = pages; }
    int currentPage() const { return currentPage_; }
    // Kept within 0 and the number of pages less 1, and shown as page + 1 of the pages.
    void setCurrentPage(int page);

  private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
};

}  // namespace zorvan
