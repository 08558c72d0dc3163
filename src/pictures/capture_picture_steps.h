#pragma once

#include "gfx/image.h"

namespace zorvan {

// The two picture steps the capture screens apply to what the picker hands them, in one place
// so that the screens share them with the picture tools.
class capture_picture_steps {
  public:
    // Drawn upright at its pixel size, scale 1.
    static gfx::ImagePtr upright(const gfx::ImagePtr& image);
    // Upload size: a picture longer than 640 pixels gets its long side at 640, keeping its
    // proportions; a smaller one comes back as it is.
    static gfx::ImagePtr scaledTo640(const gfx::ImagePtr& image);
};

}  // namespace zorvan
