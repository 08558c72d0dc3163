#pragma once

#include "ui/image_view.h"

namespace zorvan {

// An image view whose pictures set by address are clipped to a circle.
class RoundImageView : public ui::ImageView {
  public:
    RoundImageView() = default;
    explicit RoundImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}
};

}  // namespace zorvan
