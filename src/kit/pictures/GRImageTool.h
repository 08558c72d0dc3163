#pragma once

#include <memory>

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/path.h"

namespace ui {
class View;
class ShapeLayer;
}  // namespace ui

namespace zorvan {

// Picture steps shared by the crop, camera, album, share and chat screens, and the shapes of
// chat bubbles. Results are drawn at scale 1, so their point size is their pixel size. Bubble
// shapes are laid out in design units of the screen width / 640. Main thread (the snapshot and
// the bubble shapes read the screen and views); the others are safe anywhere.
class GRImageTool : public fnd::Object {
  public:
    // A picture whose longer side is 640 or less comes back as it is. A larger one is scaled to
    // a longer side of 640 and loses its outermost pixel on every edge, so it ends at 638.
    static gfx::ImagePtr scaleImageTo640(const gfx::ImagePtr& image);
    // The centre of the picture scaled to cover the size, exactly that size; a blank picture of
    // the size when there is no picture.
    static gfx::ImagePtr cropImage_withSize(const gfx::ImagePtr& image, gfx::Size size);
    // The view drawn without its transform, its longer side at 640 pixels (the width cut to a
    // whole number, the height rounded). The view keeps its transform.
    static gfx::ImagePtr cropImageTo640ByUsingView(const std::shared_ptr<ui::View>& view);
    // Always a new, upright picture at the pixel size of the bitmap; nullptr without a picture.
    static gfx::ImagePtr correctImageOrientionWithImage(const gfx::ImagePtr& image);

    // Filled bubbles: pink with the tail on the right for one's own messages, white with the
    // tail on the left for the other side's.
    static gfx::ImagePtr chatBubbleImageOfMeWithSize(gfx::Size size);
    static gfx::ImagePtr chatBubbleImageOfOtherWithSize(gfx::Size size);
    // Masks of exactly the bubble outline of that side, for picture messages.
    static std::shared_ptr<ui::ShapeLayer> chatImageLayerMaskOfMeWithSize(gfx::Size size);
    static std::shared_ptr<ui::ShapeLayer> chatImageLayerMaskOfOtherWithSize(gfx::Size size);

    // The one bubble outline both the pictures and the masks use.
    static gfx::Path bubbleOutline(gfx::Size size, bool tailOnRight);
};

}  // namespace zorvan
