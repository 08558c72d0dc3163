/*
 * A null, empty or already small picture is returned before any drawing, and the empty check also
 * keeps r from dividing by zero.
 */
#include "pictures/crop_scale_rule.h"

#include "gfx/context.h"

namespace zorvan {

gfx::ImagePtr cropScaleTo640(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const gfx::Size size = image->size();
    if (size.width <= 0 || size.height <= 0) return image;
    if (std::max(size.width, size.height) <= 640) return image;
    const float r = size.width / size.height;
    const gfx::Size scaled =
        size.width > size.height ? gfx::Size{640, 640 / r} : gfx::Size{640 * r, 640};
    gfx::Context context({scaled.width - 2, scaled.height - 2}, 1, false);
    context.drawImage(image, {-1, -1, scaled.width, scaled.height});
    return context.makeImage();
}

}  // namespace zorvan
