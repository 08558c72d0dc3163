#include "ui/render.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <typeinfo>

#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/screen.h"
#include "ui/shape_layer.h"
#include "ui/view.h"

namespace ui {

namespace {

gfx::AffineTransform toSuper(const Layer::Presentation& p) {
    const gfx::Rect& b = p.bounds;
    return gfx::AffineTransform::makeTranslation(-(b.x() + b.width() / 2),
                                                 -(b.y() + b.height() / 2))
        .concat(p.transform)
        .concat(gfx::AffineTransform::makeTranslation(p.position.x, p.position.y));
}

gfx::Path outline(const gfx::Rect& r, float radius) {
    return radius > 0 ? gfx::Path::roundedRect(r, radius) : gfx::Path::rect(r);
}

// A soft shadow: a few widening copies of the outline, lighter towards the edge.
void drawShadow(gfx::Context& ctx, const Layer& layer, const gfx::Rect& bounds, float radius) {
    gfx::Color color = layer.shadowColor();
    float opacity = layer.shadowOpacity() * color.alpha();
    if (opacity <= 0) return;
    gfx::Size offset = layer.shadowOffset();
    gfx::Path shape = layer.shadowPath() ? *layer.shadowPath() : outline(bounds, radius);
    float blur = std::max(0.0f, layer.shadowRadius());
    int steps = blur > 0 ? 4 : 1;
    ctx.save();
    ctx.translate(offset.width, offset.height);
    for (int i = steps; i >= 1; --i) {
        float grow = blur * float(i) / float(steps);
        gfx::Path path;
        if (layer.shadowPath() || grow == 0) {
            path = shape;
        } else {
            path = outline(bounds.inset(-grow, -grow), radius + grow);
        }
        ctx.setFillColor(color.withAlpha(opacity / float(steps)));
        ctx.fillPath(path);
    }
    ctx.restore();
}

void drawBorder(gfx::Context& ctx, const Layer& layer, const gfx::Rect& bounds, float radius) {
    float width = layer.borderWidth();
    if (width <= 0 || layer.borderColor().alpha() <= 0) return;
    gfx::Rect r = bounds.inset(width / 2, width / 2);
    ctx.setStrokeColor(layer.borderColor());
    ctx.setLineWidth(width);
    ctx.strokePath(outline(r, std::max(0.0f, radius - width / 2)));
}

// The layer's own look: background, contents and drawing, then its free sublayers.
void drawLayerBody(gfx::Context& ctx, Layer& layer, const gfx::Rect& bounds, float radius,
                   const gfx::Color& background) {
    if (background.alpha() > 0 || background.isPattern()) {
        ctx.setFillColor(background);
        if (radius > 0)
            ctx.fillPath(gfx::Path::roundedRect(bounds, radius));
        else
            ctx.fillRect(bounds);
    }
    if (layer.contents()) ctx.drawImage(layer.contents(), bounds);
    layer.drawInContext(ctx);
}

void drawSublayers(gfx::Context& ctx, Layer& layer) {
    auto sublayers = layer.sublayers();
    for (const auto& sub : sublayers)
        renderLayerInContext(*sub, ctx);
}

// Applies a mask layer: shapes clip directly; a mask with contents keeps only what its
// picture covers (composited after the content, see endMask).
bool beginMask(gfx::Context& ctx, const Layer& layer) {
    auto mask = layer.mask();
    if (!mask) return false;
    Layer::Presentation m = mask->presentation();
    gfx::AffineTransform place = toSuper(m);
    if (auto* shape = dynamic_cast<ShapeLayer*>(mask.get())) {
        gfx::Path path;
        path.addPath(shape->path(), place);
        ctx.clipToPath(path,
                       shape->usesEvenOddFill() ? gfx::FillRule::EvenOdd : gfx::FillRule::NonZero);
        return false;
    }
    if (!mask->contents()) {
        gfx::Path path;
        path.addPath(outline(m.bounds, m.cornerRadius), place);
        ctx.clipToPath(path);
        return false;
    }
    ctx.beginTransparencyLayer(1);
    return true;
}

void endMask(gfx::Context& ctx, const Layer& layer) {
    auto mask = layer.mask();
    Layer::Presentation m = mask->presentation();
    ctx.save();
    ctx.setBlendMode(gfx::BlendMode::DestinationIn);
    ctx.concat(toSuper(m));
    ctx.drawImage(mask->contents(), m.bounds);
    ctx.restore();
    ctx.endTransparencyLayer();
}

// The rectangle in the view's own space that all its drawing and its subviews' stays inside,
// when that is known: its bounds when it clips to them, else the bounds of views that say
// their drawing keeps inside them, joined with their subviews'. Shadows, sublayers, masks and
// layers that draw themselves leave it unknown.
std::optional<gfx::Rect> drawingExtent(View& view, const Layer::Presentation& p) {
    Layer& layer = view.layer();
    if (layer.masksToBounds()) return p.bounds;
    if (typeid(layer) != typeid(Layer) || !layer.sublayers().empty() || layer.mask() ||
        (layer.shadowOpacity() > 0 && layer.shadowColor().alpha() > 0) || !view.drawsWithinBounds())
        return std::nullopt;
    gfx::Rect extent = p.bounds;
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden()) continue;
        Layer::Presentation sp = sub->presentation();
        if (sp.opacity <= 0) continue;
        gfx::AffineTransform m = toSuper(sp);
        if (!m.isInvertible()) continue;
        auto inner = drawingExtent(*sub, sp);
        if (!inner) return std::nullopt;
        extent = extent.unionWith(m.apply(*inner));
    }
    return extent;
}

// A translucent view's layer, no larger than its drawing when that is known.
void beginGroup(gfx::Context& ctx, View& view, const Layer::Presentation& p) {
    if (auto extent = drawingExtent(view, p))
        ctx.beginTransparencyLayer(p.opacity, *extent);
    else
        ctx.beginTransparencyLayer(p.opacity);
}

void drawView(View& view, gfx::Context& ctx, const Layer::Presentation& p) {
    if (view.isHidden() || p.opacity <= 0) return;
    Layer& layer = view.layer();
    const gfx::Rect& b = p.bounds;
    float radius = p.cornerRadius;
    ctx.save();
    // As on the platform, a layer that clips to its bounds clips its shadow away too.
    if (!layer.masksToBounds()) drawShadow(ctx, layer, b, radius);
    bool group = p.opacity < 1;
    if (group) beginGroup(ctx, view, p);
    bool masked = beginMask(ctx, layer);
    if (layer.masksToBounds()) ctx.clipToPath(outline(b, radius));
    drawLayerBody(ctx, layer, b, radius, p.backgroundColor);
    view.drawRect(ctx, b);
    drawSublayers(ctx, layer);
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (sub->isHidden()) continue;
        Layer::Presentation sp = sub->presentation();
        gfx::AffineTransform m = toSuper(sp);
        if (!m.isInvertible()) continue;  // squeezed to nothing
        ctx.save();
        ctx.concat(m);
        drawView(*sub, ctx, sp);
        ctx.restore();
    }
    drawBorder(ctx, layer, b, radius);
    if (masked) endMask(ctx, layer);
    if (group) ctx.endTransparencyLayer();
    ctx.restore();
}

}  // namespace

void renderLayerInContext(Layer& layer, gfx::Context& ctx) {
    Layer::Presentation p = layer.presentation();
    if (layer.isHidden() || p.opacity <= 0) return;
    gfx::AffineTransform m = toSuper(p);
    if (!m.isInvertible()) return;
    ctx.save();
    ctx.concat(m);
    if (!layer.masksToBounds()) drawShadow(ctx, layer, p.bounds, p.cornerRadius);
    bool group = p.opacity < 1;
    if (group) ctx.beginTransparencyLayer(p.opacity);
    bool masked = beginMask(ctx, layer);
    if (layer.masksToBounds()) ctx.clipToPath(outline(p.bounds, p.cornerRadius));
    drawLayerBody(ctx, layer, p.bounds, p.cornerRadius, p.backgroundColor);
    drawSublayers(ctx, layer);
    drawBorder(ctx, layer, p.bounds, p.cornerRadius);
    if (masked) endMask(ctx, layer);
    if (group) ctx.endTransparencyLayer();
    ctx.restore();
}

void renderInContext(View& view, gfx::Context& context) {
    view.layoutIfNeeded();
    Layer::Presentation p = view.presentation();
    drawView(view, context, p);
}

gfx::ImagePtr render(View& view) {
    return render(view, Screen::main().scale());
}

gfx::ImagePtr render(View& view, float scale) {
    view.layoutIfNeeded();
    Layer::Presentation p = view.presentation();
    // Screens are drawn again and again at one size: the bitmap is kept (per thread) and
    // cleared rather than allocated afresh each time.
    thread_local std::unique_ptr<gfx::Context> kept;
    thread_local bool busy = false;
    std::unique_ptr<gfx::Context> fresh;
    gfx::Context* context;
    if (busy) {  // a render from inside a view's drawing gets a bitmap of its own
        fresh = std::make_unique<gfx::Context>(p.bounds.size, scale, false);
        context = fresh.get();
    } else {
        if (!kept || kept->size() != p.bounds.size || kept->scale() != scale)
            kept = std::make_unique<gfx::Context>(p.bounds.size, scale, false);
        context = kept.get();
    }
    if (!context->isValid()) return nullptr;
    bool outer = !busy;
    busy = true;
    context->save();
    context->clearRect({{0, 0}, p.bounds.size});
    context->translate(-p.bounds.x(), -p.bounds.y());
    drawView(view, *context, p);
    context->restore();
    if (outer) busy = false;
    return context->makeImage();
}

}  // namespace ui
