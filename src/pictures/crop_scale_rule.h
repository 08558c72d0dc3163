#pragma once

#include "gfx/image.h"

namespace zorvan {

// The picture tools' 640 rule as the crop screen applies it to its result: a picture whose
// long side is at most 640 is returned as it is; a longer one is scaled to 640 on its long
// side and its outermost pixel on every edge dropped (so 638 pixels long), at scale 1.
// nullptr stays nullptr. Safe on any thread.
gfx::ImagePtr cropScaleTo640(const gfx::ImagePtr& image);

}  // namespace zorvan
