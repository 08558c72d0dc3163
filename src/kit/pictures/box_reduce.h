#pragma once

#include "gfx/image.h"

namespace zorvan {

// The cheap first step of a large reduction: the stored bitmap averaged over blocks of k × k
// pixels (the last block of a row or column over what is left of it), orientation carried
// over, scale 1. A short, filtered resample to the exact size follows; drawing a 12-megapixel
// photo straight down to 640 pixels through the drawing library's filter costs several times
// more. Safe on any thread.
class box_reduce {
  public:
    // The largest block side that keeps the longer stored side at least `side` pixels; 1 when
    // no reduction fits.
    static int factorFor(const gfx::Image& image, int side);
    // The picture itself for k <= 1; nullptr without pixels.
    static gfx::ImagePtr reduced(const gfx::ImagePtr& image, int k);
};

}  // namespace zorvan
