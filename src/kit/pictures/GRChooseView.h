#pragma once

#include <memory>

#include "gfx/geometry.h"
#include "ui/image_view.h"
#include "ui/view.h"

namespace zorvan {

// The crop screen's overlay: darkens its whole area except the choose frame, a centred disc
// (shape 0) or an upright 3:4 rectangle (shape 1), and outlines that frame. It takes no
// touches, so they reach the picture beneath it. Main thread only.
class GRChooseView : public ui::View {
  public:
    static std::shared_ptr<GRChooseView> create(const gfx::Rect& frame, int shape);

    int cropChooseShape() const { return shape_; }
    // The choose frame in the overlay's own coordinates.
    const gfx::Rect& cropChooseRect() const { return chooseRect_; }
    float chooseRadius() const { return radius_; }
    const gfx::Rect& cropLimitRect() const { return limitRect_; }
    const std::shared_ptr<ui::ImageView>& frameView() const { return frameView_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    void initData();
    void initCircleView();

    int shape_ = 0;
    float radius_ = 0;
    gfx::Rect limitRect_;
    gfx::Rect chooseRect_;
    std::shared_ptr<ui::ImageView> frameView_;
};

}  // namespace zorvan
