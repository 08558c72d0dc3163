#pragma once

#include <optional>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace zorvan {

// The picture tools' 640 rule (GRImageTool::scaleImageTo640 and the crop screen's result): a picture whose
// long side is at most 640 stays as it is; a longer one is scaled to 640 on its long side
// (a square to 640 × 640) and its outermost pixel on every edge dropped, so it is 638 long.

// The scaled size before the edge pixels are dropped; nullopt when the rule keeps the size.
std::optional<gfx::Size> sizeBy640Rule(gfx::Size size);

// The part `rect` of the picture (as the crop screen gives it: the picture's origin relative
// to the crop, and the crop's size, in picture points) at scale 1, through the 640 rule. A
// crop the rule reduces is drawn straight at its final size, so the full-size crop is never
// made. nullptr without a picture or for a rectangle without area. Safe on any thread.
gfx::ImagePtr cropThrough640Rule(const gfx::ImagePtr& image, const gfx::Rect& rect);

}  // namespace zorvan
