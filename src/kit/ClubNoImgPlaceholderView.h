#pragma once

#include "ui/view.h"

namespace zorvan {

// A view laid over an image view while its picture is missing; removed when the picture comes.
class ClubNoImgPlaceholderView : public ui::View {
  public:
    ClubNoImgPlaceholderView() = default;
    explicit ClubNoImgPlaceholderView(const gfx::Rect& frame) : ui::View(frame) {}
};

}  // namespace zorvan
