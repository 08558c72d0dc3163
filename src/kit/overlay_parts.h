#pragma once

#include "gfx/geometry.h"

namespace ui {
class View;
}

namespace zorvan {

// Pieces the overlays of general_fun and general_deal_fun are built from. Main thread only.
class overlay_parts {
  public:
    // Key of every animation the overlays add.
    static constexpr const char* kAnimationKey = "individual_path";
    // The overlays' animations run one pass every 2 seconds, 100000 times.
    static constexpr double kPassSeconds = 2;
    static constexpr float kPasses = 100000;

    // The rectangle of the size whose centre is the point.
    static gfx::Rect centred(gfx::Point centre, float width, float height);
    // Turns the view a full turn backwards each pass.
    static void addTurning(ui::View& view);
};

}  // namespace zorvan
