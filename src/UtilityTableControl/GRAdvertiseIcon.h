#pragma once

#include <memory>

#include "general/QVStatisticsViewBase.h"
#include "gfx/image.h"
#include "ui/image_view.h"

namespace zorvan {

// One advertisement picture over the whole frame, carrying the advertisement's statistics ids.
class GRAdvertiseIcon : public QVStatisticsViewBase {
  public:
    using QVStatisticsViewBase::QVStatisticsViewBase;

    void initWithFrame(const gfx::Rect& frame);
    // nullptr clears the picture.
    void setIconImage(gfx::ImagePtr image);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

  private:
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace zorvan
