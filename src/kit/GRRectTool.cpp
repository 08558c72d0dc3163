/*
 * Works out where a picture goes in a box, keeping its width-to-height ratio, for both fit and
 * fill.
 */
#include "kit/GRRectTool.h"

namespace zorvan {

gfx::Rect GRRectTool::frameWithImage_limitFrame_contentMode(const gfx::ImagePtr& image,
                                                            const gfx::Rect& limit_frame,
                                                            int content_mode) {
    if (!image) return {};
    return frameWithSize_limitFrame_contentMode(image->size(), limit_frame, content_mode);
}

gfx::Rect GRRectTool::frameWithSize_limitFrame_contentMode(gfx::Size picture,
                                                           const gfx::Rect& limit_frame,
                                                           int content_mode) {
    const float w = picture.width, h = picture.height;
    const float W = limit_frame.width(), H = limit_frame.height();
    // Without area on either side there is no ratio to keep.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {};
    const float r = w / h, R = W / H;
    const bool fill = content_mode == 1;
    float width, height;
    // Comparing the picture's ratio with the box's picks which side matches the box, and fill
    // flips that choice. A 200 by 100 picture (r 2) in a 100 by 100 box fits as 100 by 50 at (0,
    // 25). It fills as 200 by 100 at (-50, 0), overhanging both sides.
    if ((r > R) != fill) {
        width = W;
        height = W / r;
    } else {
        width = H * r;
        height = H;
    }
    return {(W - width) / 2, (H - height) / 2, width, height};
}

}  // namespace zorvan
