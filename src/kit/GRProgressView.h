#pragma once

#include <memory>

#include "gfx/color.h"
#include "ui/label.h"
#include "ui/view.h"

namespace zorvan {

// A download ring: a dim full circle with a bright arc from the top, clockwise, for the part
// done, and the percentage in the middle. Main thread only.
class GRProgressView : public ui::View {
  public:
    static std::shared_ptr<GRProgressView> create(const gfx::Rect& frame);

    float progress() const { return progress_; }
    // 0 to 1; the label shows the whole percent, cut ("42%" for 0.42).
    void setProgress(float progress);
    void setEmptyColor(const gfx::Color& color);
    void setInnerColor(const gfx::Color& color);
    float ringRadius() const { return radius_; }
    float ringWidth() const { return width_; }
    const std::shared_ptr<ui::Label>& percentLabel() const { return label_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    gfx::Color emptyColor_;
    gfx::Color innerColor_;
    float progress_ = 0;
    float radius_ = 0;
    float width_ = 0;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace zorvan
