#pragma once

#include "gfx/image.h"
#include "ui/view.h"

namespace zorvan::testing {

// Dark text pixels in the band just above the field's bottom border of a picture of the window
// `rootWidth` points wide: a typed line that sits on the border leaves some there.
inline int inkOnBottomBorder(const gfx::Image& picture, ui::View& field, float rootWidth) {
    const gfx::Rect box = field.convertRect_toView(field.bounds(), nullptr);
    const float s = float(picture.pixelWidth()) / rootWidth;
    int ink = 0;
    for (int y = int((box.maxY() - 4) * s); y < int((box.maxY() - 1) * s); ++y)
        for (int x = int((box.minX() + 4) * s); x < int((box.maxX() - 4) * s); ++x) {
            const gfx::Rgba8 p = picture.pixel(x, y);
            if (p.r < 90 && p.g < 90 && p.b < 90) ++ink;
        }
    return ink;
}

}  // namespace zorvan::testing
