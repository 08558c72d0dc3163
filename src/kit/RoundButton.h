#pragma once

#include "ui/button.h"

namespace zorvan {

// A button whose background pictures set by address are clipped to a circle.
class RoundButton : public ui::Button {
  public:
    RoundButton() = default;
    explicit RoundButton(const gfx::Rect& frame) : ui::Button(frame) {}
};

}  // namespace zorvan
