#pragma once

#include <memory>

#include "gfx/image.h"
#include "kit/QVStatisticsViewBase.h"

namespace ui {
class ImageView;
}

namespace zorvan {

// A picture with statistics ids: one page of the advertisement carousel, or a discover topic's
// picture. The picture view keeps the icon's size at creation.
class GRAdvertiseIcon : public QVStatisticsViewBase {
  public:
    using QVStatisticsViewBase::QVStatisticsViewBase;
    ~GRAdvertiseIcon() override;
    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<GRAdvertiseIcon> create(const gfx::Rect& frame);

    // Shows the picture; nil clears it.
    void setIconImage(gfx::ImagePtr image);
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }

  private:
    std::shared_ptr<ui::ImageView> iconImageView_;
};

}  // namespace zorvan
