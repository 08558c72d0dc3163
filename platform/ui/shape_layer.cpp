/*
 * Draws the layer's path: an empty path draws nothing, the fill is skipped when fully transparent,
 * and the stroke also needs a positive line width.
 */
#include "ui/shape_layer.h"

#include "gfx/context.h"

namespace ui {

void ShapeLayer::drawInContext(gfx::Context& context) {
    if (path_.isEmpty()) return;
    if (fillColor_.alpha() > 0) {
        context.setFillColor(fillColor_);
        context.fillPath(path_, evenOdd_ ? gfx::FillRule::EvenOdd : gfx::FillRule::NonZero);
    }
    if (strokeColor_.alpha() > 0 && lineWidth_ > 0) {
        context.setStrokeColor(strokeColor_);
        context.setLineWidth(lineWidth_);
        context.strokePath(path_);
    }
}

}  // namespace ui
