#pragma once

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace zorvan {

// Frames of pictures in boxes.
class GRRectTool : public fnd::Object {
  public:
    // Mode 0 fits the picture inside the box, mode 1 fills the box (other modes fit), centred,
    // in the box's own coordinates. No picture (or one without area) gives the zero rectangle.
    static gfx::Rect frameWithImage_limitFrame_contentMode(const gfx::ImagePtr& image,
                                                           const gfx::Rect& limit_frame,
                                                           int content_mode);
    // The same for a picture size.
    static gfx::Rect frameWithSize_limitFrame_contentMode(gfx::Size picture,
                                                          const gfx::Rect& limit_frame,
                                                          int content_mode);
};

}  // namespace zorvan
