/*
 * Makes each picture with its own drawing context at scale 1, not opaque, and gives nullptr when
 * that context cannot be made. The 640 rule comes from sizeBy640Rule, which the crop screen
 * shares. The filled bubbles and the masks both take their outline from bubbleOutline, so a
 * picture masked with one side's layer lines up with that side's filled bubble.
 */
#include "kit/pictures/GRImageTool.h"

#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "kit/GRRectTool.h"
#include "kit/general_deal_fun.h"
#include "kit/pictures/crop_scale_rule.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/shape_layer.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// One design unit is the screen width over 640: on a screen 320 points wide it is 0.5 point, so
// the tail tip, 40 units down, sits 20 points down.
float designScale() {
    return ui::Screen::main().bounds().size.width / 640.0f;
}

gfx::ImagePtr filledBubble(gfx::Size size, bool mine) {
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    // Only the other side's bubble clears the canvas before the fill; both bubbles then fill just
    // the outline.
    if (!mine) context.clearRect({0, 0, size.width, size.height});
    context.setFillColor(mine ? gfx::Color::rgb255(255, 127, 168) : gfx::Color::whiteColor());
    context.fillPath(GRImageTool::bubbleOutline(size, mine));
    return context.makeImage();
}

std::shared_ptr<ui::ShapeLayer> bubbleMask(gfx::Size size, bool mine) {
    auto layer = fnd::make<ui::ShapeLayer>();
    layer->setFrame({0, 0, size.width, size.height});
    layer->setPath(GRImageTool::bubbleOutline(size, mine));
    return layer;
}

}  // namespace

gfx::ImagePtr GRImageTool::scaleImageTo640(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const auto scaled = sizeBy640Rule(image->size());
    if (!scaled) return image;
    // Worked: a 1280 × 960 picture scales to 640 × 480. The context is 638 × 478 and the picture
    // is drawn at (-1, -1), so one pixel falls off every edge.
    gfx::Context context({scaled->width - 2, scaled->height - 2}, 1, false);
    if (!context.isValid()) return nullptr;
    // A picture still encoded is decoded no larger than it is drawn.
    const auto source =
        image->reducedCovering(int(std::ceil(scaled->width)), int(std::ceil(scaled->height)));
    context.drawImage(source, gfx::Rect(-1, -1, scaled->width, scaled->height));
    return context.makeImage();
}

gfx::ImagePtr GRImageTool::cropImage_withSize(const gfx::ImagePtr& image, gfx::Size size) {
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    gfx::Rect box(0, 0, size.width, size.height);
    // GRRectTool gives the frame to draw into for this box. With no picture or an empty frame
    // nothing is drawn, and a blank picture of the size comes back.
    gfx::Rect frame = GRRectTool::frameWithImage_limitFrame_contentMode(image, box, 1);
    if (image && !frame.isEmpty()) context.drawImage(image, frame);
    return context.makeImage();
}

gfx::ImagePtr GRImageTool::cropImageTo640ByUsingView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    gfx::AffineTransform saved = view->transform();
    // With the transform cleared, the frame gives the view's plain size and the render is neither
    // rotated nor scaled. The saved transform is put back before returning, even when nothing is
    // drawn.
    view->setTransform({});
    gfx::Size s = view->frame().size;
    gfx::ImagePtr picture;
    if (s.width > 0 && s.height > 0) {
        // Worked: a 200 × 300 view gives k = 640 / 300 ≈ 2.133. The width 426.7 is cut to 426 and
        // the height 640 rounds to 640.
        float k = 640 / std::max(s.width, s.height);
        gfx::Size pixels(std::trunc(s.width * k), std::trunc(s.height * k + 0.5f));
        gfx::Context context(pixels, 1, false);
        if (context.isValid()) {
            // Scaling the context lets the view draw in its own points while it fills the larger
            // pixel canvas.
            context.scaleBy(k, k);
            ui::renderInContext(*view, context);
            picture = context.makeImage();
        }
    }
    view->setTransform(saved);
    return picture;
}

gfx::ImagePtr GRImageTool::correctImageOrientionWithImage(const gfx::ImagePtr& image) {
    return general_deal_fun::rotateImage(image);
}

gfx::ImagePtr GRImageTool::chatBubbleImageOfMeWithSize(gfx::Size size) {
    return filledBubble(size, true);
}

gfx::ImagePtr GRImageTool::chatBubbleImageOfOtherWithSize(gfx::Size size) {
    return filledBubble(size, false);
}

std::shared_ptr<ui::ShapeLayer> GRImageTool::chatImageLayerMaskOfMeWithSize(gfx::Size size) {
    return bubbleMask(size, true);
}

std::shared_ptr<ui::ShapeLayer> GRImageTool::chatImageLayerMaskOfOtherWithSize(gfx::Size size) {
    return bubbleMask(size, false);
}

gfx::Path GRImageTool::bubbleOutline(gfx::Size size, bool tailOnRight) {
    const float s = designScale();
    const float W = size.width, H = size.height;
    // Drawn for the tail on the right; the other side is its mirror image across the width.
    auto at = [&](float x, float y) {
        return tailOnRight ? gfx::Point(x, y) : gfx::Point(W - x, y);
    };
    // c is the corner radius. body is how far the body's tail side sits in from the width, leaving
    // room for the tail. edge is where the corners on that side begin to curve. The tail leaves
    // the body at 30 units, reaches the full width at 40 and returns at 50, so it lies on the
    // straight side only when the height exceeds 55 units.
    const float c = 5 * s, body = 10 * s, edge = 15 * s;
    gfx::Path path;
    path.moveTo(at(0, c));
    path.quadTo(at(0, 0), at(c, 0));
    path.lineTo(at(W - edge, 0));
    path.quadTo(at(W - body, 0), at(W - body, c));
    path.lineTo(at(W - body, 30 * s));
    path.lineTo(at(W, 40 * s));
    path.lineTo(at(W - body, 50 * s));
    path.lineTo(at(W - body, H - c));
    path.quadTo(at(W - body, H), at(W - edge, H));
    path.lineTo(at(c, H));
    path.quadTo(at(0, H), at(0, H - c));
    path.close();
    return path;
}

}  // namespace zorvan
