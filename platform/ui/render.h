#pragma once

#include "gfx/image.h"

namespace gfx {
class Context;
}

namespace ui {

class View;
class Layer;

// Draws a view tree as it is on screen now (presentation values, so mid-animation states
// show) into a picture of the view's bounds at the screen's scale (or the scale given).
// Each view draws, in order: its shadow, background (rounded by the corner radius), layer
// contents, own content (drawRect), free sublayers, subviews, border; the corner radius clips
// with masksToBounds, a mask layer keeps only what it covers, alpha below 1 composites the
// whole subtree at once, hidden views are skipped. The view itself is drawn without its own
// transform. Lays the tree out first. nullptr for a view without area.
gfx::ImagePtr render(View& view);
gfx::ImagePtr render(View& view, float scale);

// Draws the tree into a context whose user space is the view's bounds coordinates.
void renderInContext(View& view, gfx::Context& context);
// Draws a free layer (and its sublayers) in its superlayer's coordinates.
void renderLayerInContext(Layer& layer, gfx::Context& context);

}  // namespace ui
