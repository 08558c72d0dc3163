#include "kit/pictures/crop_scale_rule.h"

#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "kit/pictures/box_reduce.h"

namespace zorvan {

std::optional<gfx::Size> sizeBy640Rule(gfx::Size size) {
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    if (std::max(size.width, size.height) <= 640) return std::nullopt;
    const float r = size.width / size.height;
    return size.width > size.height ? gfx::Size{640, 640 / r} : gfx::Size{640 * r, 640};
}

gfx::ImagePtr cropThrough640Rule(const gfx::ImagePtr& original, const gfx::Rect& rect) {
    if (!original || rect.width() <= 0 || rect.height() <= 0) return nullptr;
    const gfx::Size picture = original->size();
    const auto scaled = sizeBy640Rule(rect.size);
    if (!scaled) {
        gfx::Context context(rect.size, 1, false);
        context.drawImage(original, {rect.x(), rect.y(), picture.width, picture.height});
        return context.makeImage();
    }
    // The crop drawn into the scaled size at (-1, -1), in one step. A picture still encoded is
    // decoded only as large as the whole picture is drawn. A strong reduction is averaged down
    // by whole blocks first, which costs a fraction of filtering every pixel of the photo on
    // the way; each block then stands for k pixels in the drawing.
    const float f = scaled->width / rect.width();
    const auto image = original->reducedCovering(int(std::ceil(picture.width * f)),
                                                 int(std::ceil(picture.height * f)));
    const int k = std::max(1, int(image->scale() / f));
    auto source = box_reduce::reduced(image, k);
    if (!source) return nullptr;
    const float unit = k > 1 ? float(k) / image->scale() * f : f;
    const gfx::Size drawn =
        k > 1 ? gfx::Size{source->size().width * unit, source->size().height * unit}
              : gfx::Size{picture.width * f, picture.height * f};
    gfx::Context context({scaled->width - 2, scaled->height - 2}, 1, false);
    context.drawImage(source, {rect.x() * f - 1, rect.y() * f - 1, drawn.width, drawn.height});
    return context.makeImage();
}

}  // namespace zorvan
