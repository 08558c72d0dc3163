#pragma once

#include <string>

#include "gfx/image.h"

namespace zorvan {

// Three small picture operations the screens share.
class UIImage_Category {
  public:
    // The bundle picture made stretchable with the caps cut to whole numbers; nullptr when
    // the bundle has no such picture.
    static gfx::ImagePtr imageNamed_stretchableImageWithLeftCapWidth_topCapHeight(
        const std::string& name, float leftCapWidth, float topCapHeight);
    // The picture clipped to the ellipse inscribed in its whole-number size (scale 1).
    static gfx::ImagePtr roundCorners(const gfx::ImagePtr& image);
    // Writes the picture as a JPEG (quality 1) to Documents/Caches/<32 hex digits>.jpg,
    // creating the folder. The path, or "" when nothing could be written.
    static std::string saveToFile(const gfx::ImagePtr& image);
};

}  // namespace zorvan
