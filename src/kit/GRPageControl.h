#pragma once

#include "gfx/color.h"
#include "ui/view.h"

namespace zorvan {

// A row of page dots, the current one larger and in its own colour. It takes no touches: the
// owner sets the number of pages first and then the current page each time the page changes.
// The setters of colours, radii and interval only store; they show at the next position
// computation or redraw.
class GRPageControl : public ui::View {
  public:
    enum Position { Centered = 0, Left = 1, Right = 2 };

    GRPageControl() = default;
    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<GRPageControl> create(const gfx::Rect& frame);

    int numberOfPages() const { return numberOfPages_; }
    // Negative counts as 0; places the row again for the current position.
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Negative becomes 0, beyond the pages the number of pages (which marks no dot).
    void setCurrentPage(int page);
    int controlPosition() const { return controlPosition_; }
    // Computes the first dot's centre for 0 centred, 1 left, 2 right; other values keep it.
    void setControlPosition(int position);

    const gfx::Color& selectedColor() const { return selectedColor_; }
    void setSelectedColor(const gfx::Color& color) { selectedColor_ = color; }
    const gfx::Color& normalColor() const { return normalColor_; }
    void setNormalColor(const gfx::Color& color) { normalColor_ = color; }
    const gfx::Color& selectedBorderColor() const { return selectedBorderColor_; }
    void setSelectedBorderColor(const gfx::Color& color) { selectedBorderColor_ = color; }
    const gfx::Color& normalBorderColor() const { return normalBorderColor_; }
    void setNormalBorderColor(const gfx::Color& color) { normalBorderColor_ = color; }
    // Distance between dot centres, in points.
    float dotInterval() const { return dotInterval_; }
    void setDotInterval(float interval) { dotInterval_ = interval; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    float selectedRadius() const { return selectedRadius_; }
    void setSelectedRadius(float radius) { selectedRadius_ = radius; }
    float centerXOfFirstDot() const { return centerXOfFirstDot_; }
    void setCenterXOfFirstDot(float x) { centerXOfFirstDot_ = x; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    int controlPosition_ = Centered;
    gfx::Color selectedColor_ = gfx::Color::whiteColor();
    gfx::Color normalColor_ = gfx::Color::rgba(0.5f, 0.5f, 0.5f, 1.0f);
    gfx::Color selectedBorderColor_ = gfx::Color::clearColor();
    gfx::Color normalBorderColor_ = gfx::Color::clearColor();
    float dotInterval_ = 0;
    float radius_ = 0;
    float selectedRadius_ = 0;
    float centerXOfFirstDot_ = 0;
};

}  // namespace zorvan
