#include "ui/render.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/image_view.h"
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

// The parts of r outside the hole, none overlapping another: bands above and below, then the
// sides between them.
void subtractRect(const gfx::Rect& r, const gfx::Rect& hole, std::vector<gfx::Rect>& out) {
    const gfx::Rect cut = r.intersection(hole);
    if (cut.isEmpty()) {
        out.push_back(r);
        return;
    }
    const auto add = [&out](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    add(r.minX(), r.minY(), r.maxX(), cut.minY());
    add(r.minX(), cut.maxY(), r.maxX(), r.maxY());
    add(r.minX(), cut.minY(), cut.minX(), cut.maxY());
    add(cut.maxX(), cut.minY(), r.maxX(), cut.maxY());
}

// Fills the background, leaving out what opaque subviews cover anyway. The holes lie on whole
// device pixels, so every pixel left is filled exactly as a fill of the whole would fill it.
void fillBackground(gfx::Context& ctx, const gfx::Rect& bounds,
                    const std::vector<gfx::Rect>& covered) {
    constexpr std::size_t kMostPieces = 32;
    std::vector<gfx::Rect> pieces{bounds}, next;
    for (const auto& hole : covered) {
        next.clear();
        for (const auto& piece : pieces)
            subtractRect(piece, hole, next);
        if (next.size() > kMostPieces) break;
        pieces.swap(next);
    }
    for (const auto& piece : pieces)
        ctx.fillRect(piece);
}

// The layer's own look: background, contents and drawing, then its free sublayers. `covered`
// lists areas (user space, on whole device pixels) that opaque subviews paint over.
void drawLayerBody(gfx::Context& ctx, Layer& layer, const gfx::Rect& bounds, float radius,
                   const gfx::Color& background, const std::vector<gfx::Rect>& covered = {}) {
    if (background.alpha() > 0 || background.isPattern()) {
        ctx.setFillColor(background);
        if (radius > 0)
            ctx.fillPath(gfx::Path::roundedRect(bounds, radius));
        else if (covered.empty() || background.isPattern())
            ctx.fillRect(bounds);
        else
            fillBackground(ctx, bounds, covered);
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
std::optional<gfx::Rect> drawingExtent(View& view, const Layer::Presentation& p,
                                       bool withoutMask = false) {
    Layer& layer = view.layer();
    if (layer.masksToBounds()) return p.bounds;
    if (typeid(layer) != typeid(Layer) || !layer.sublayers().empty() ||
        (layer.mask() && !withoutMask) ||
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

// A translucent view's layer, no larger than its drawing when that is known. Subviews snapped
// to device pixels may lie up to a pixel from their exact place, so the extent grows by one.
void beginGroup(gfx::Context& ctx, View& view, const Layer::Presentation& p) {
    if (auto extent = drawingExtent(view, p)) {
        const gfx::AffineTransform d = ctx.deviceTransform();
        const float pixel = std::min(std::hypot(d.a, d.b), std::hypot(d.c, d.d));
        const float pad = pixel > 0 ? 1 / pixel : 0;
        ctx.beginTransparencyLayer(p.opacity, extent->inset(-pad, -pad));
    } else {
        ctx.beginTransparencyLayer(p.opacity);
    }
}

bool axisAligned(const gfx::AffineTransform& t) {
    return t.b == 0 && t.c == 0;
}

// A mask that is an upright rectangle holding everything the view draws hides nothing; its
// clip would only cost time.
bool maskHidesNothing(View& view, const Layer::Presentation& p) {
    auto* shape = dynamic_cast<ShapeLayer*>(view.layer().mask().get());
    if (!shape) return false;
    auto rect = shape->path().asRect();
    const gfx::AffineTransform place = toSuper(shape->presentation());
    if (!rect || !axisAligned(place)) return false;
    auto extent = drawingExtent(view, p, true);
    return extent && place.apply(*rect).contains(*extent);
}

// Where a subview is drawn: its space in device pixels with its top-left corner moved to the
// device pixel nearest its exact place (not its superview's snapped one, so the error never
// grows past half a pixel). Pictures drawn at their pixel size are then copied rather than
// resampled, and edges are not blended.
struct Placement {
    gfx::AffineTransform device;  // the subview's space to device pixels, snapped
    gfx::Point snap;              // the move that snapped it, in device pixels
    gfx::Point drift;             // how far it now lies from its exact place, in device pixels
};

Placement place(const gfx::AffineTransform& toSuper, const gfx::Rect& bounds,
                const gfx::AffineTransform& superDevice, gfx::Point superDrift) {
    Placement out{toSuper.concat(superDevice), {0, 0}, superDrift};
    if (!axisAligned(out.device)) return out;
    const gfx::Point at = out.device.apply(bounds.origin);
    const gfx::Point exact{at.x - superDrift.x, at.y - superDrift.y};
    const gfx::Point snapped{std::round(exact.x), std::round(exact.y)};
    out.snap = {snapped.x - at.x, snapped.y - at.y};
    out.drift = {snapped.x - exact.x, snapped.y - exact.y};
    out.device = out.device.concat(gfx::AffineTransform::makeTranslation(out.snap.x, out.snap.y));
    return out;
}

struct Placed {
    std::shared_ptr<View> view;
    Layer::Presentation p;
    gfx::AffineTransform toSuper;
    Placement at;
};

std::vector<Placed> placeSubviews(View& view, const gfx::AffineTransform& device,
                                  gfx::Point drift) {
    std::vector<Placed> placed;
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden()) continue;
        Placed one{sub, sub->presentation(), {}, {}};
        one.toSuper = toSuper(one.p);
        if (!one.toSuper.isInvertible()) continue;  // squeezed to nothing
        one.at = place(one.toSuper, one.p.bounds, device, drift);
        placed.push_back(std::move(one));
    }
    return placed;
}

// Areas in device pixels that are painted opaquely later in the frame, so that a background
// under them need not be filled. Only whole pixels count (rounded inward, with a little slack
// for the float arithmetic behind the places).
class Covers {
  public:
    static constexpr int kDepth = 4;  // levels of subviews looked at
    static constexpr std::size_t kMost = 64;

    void add(const gfx::Rect& deviceRect, const gfx::Rect& clip) {
        if (rects_.size() >= kMost) return;
        const gfx::Rect r = deviceRect.intersection(clip);
        if (r.isEmpty()) return;
        constexpr float kSlack = 1.0f / 256;
        const float x0 = std::ceil(r.minX() - kSlack), y0 = std::ceil(r.minY() - kSlack);
        const float x1 = std::floor(r.maxX() + kSlack), y1 = std::floor(r.maxY() + kSlack);
        if (x1 > x0 && y1 > y0) rects_.push_back({x0, y0, x1 - x0, y1 - y0});
    }

    // What the view's own drawing and its subviews (down to `depth` levels) paint opaquely.
    void addDrawing(const View& view, const gfx::AffineTransform& device, gfx::Point drift,
                    const gfx::Rect& clip, int depth) {
        if (auto r = view.opaqueDrawingRect()) add(device.apply(*r), clip);
        if (depth == 0) return;
        for (const auto& sub : view.subviews()) {
            if (sub->isHidden()) continue;
            const Layer& layer = sub->layer();
            const Layer::Presentation sp = sub->presentation();
            // Translucent or masked subviews are blended with what lies below.
            if (sp.opacity < 1 || layer.mask()) continue;
            const gfx::AffineTransform m = toSuper(sp);
            if (!m.isInvertible()) continue;
            const Placement at = place(m, sp.bounds, device, drift);
            if (!axisAligned(at.device)) continue;
            const gfx::Rect area = at.device.apply(sp.bounds.standardized());
            gfx::Rect inner = clip;
            if (layer.masksToBounds()) {
                if (sp.cornerRadius > 0) continue;
                inner = clip.intersection(area);
            }
            const gfx::Color& bg = sp.backgroundColor;
            if (!bg.isPattern() && bg.alpha() >= 1 && sp.cornerRadius <= 0) add(area, inner);
            addDrawing(*sub, at.device, at.drift, inner, depth - 1);
        }
    }

    // The rectangles in the user space of `device`, which must not turn.
    std::vector<gfx::Rect> inUserSpace(const gfx::AffineTransform& device) const {
        std::vector<gfx::Rect> out;
        const gfx::AffineTransform back = device.inverted();
        for (const auto& r : rects_)
            out.push_back(back.apply(r));
        return out;
    }

  private:
    std::vector<gfx::Rect> rects_;
};

// What covers the view's background: its own opaque drawing and its opaque subviews.
std::vector<gfx::Rect> coveredAreas(const View& view, const Layer::Presentation& p,
                                    const gfx::AffineTransform& device, gfx::Point drift) {
    const gfx::Color& bg = p.backgroundColor;
    if (bg.alpha() <= 0 || bg.isPattern() || p.cornerRadius > 0 || !axisAligned(device) ||
        !device.isInvertible())
        return {};
    constexpr float kEverywhere = 1e9f;
    Covers covers;
    covers.addDrawing(view, device, drift,
                      {-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere},
                      Covers::kDepth);
    return covers.inUserSpace(device);
}

void drawView(View& view, gfx::Context& ctx, const Layer::Presentation& p, gfx::Point drift);

// The clip's box in device pixels: no smaller than what the clip lets through.
gfx::Rect deviceClip(const gfx::Context& ctx) {
    return ctx.deviceTransform().apply(ctx.clipBoundingBox());
}

// Whether nothing the subview or its subtree draws can reach the clip. Its bounds are looked
// at first (cheap, and enough for most views); only a view whose bounds lie outside has its
// whole drawing extent worked out. Places snapped to device pixels and edge smoothing stay
// within a pixel or two of the exact extent, hence the margin.
bool outsideClip(const Placed& one, const gfx::Rect& clip) {
    constexpr float kMargin = 2;  // device pixels
    const auto reaches = [&clip](const gfx::Rect& deviceRect) {
        return deviceRect.inset(-kMargin, -kMargin).intersects(clip);
    };
    if (reaches(one.at.device.apply(one.p.bounds.standardized()))) return false;
    const auto extent = drawingExtent(*one.view, one.p);
    return extent && !reaches(one.at.device.apply(*extent));
}

// Whether the subview paints every device pixel of the clip opaquely (its opaque background or
// picture), so that nothing drawn before it shows there.
bool paintsOverClip(const Placed& one, const gfx::Rect& clip) {
    const Layer& layer = one.view->layer();
    if (one.p.opacity < 1 || layer.mask() || !axisAligned(one.at.device)) return false;
    if (layer.masksToBounds() && one.p.cornerRadius > 0) return false;
    std::optional<gfx::Rect> opaque;
    const gfx::Color& bg = one.p.backgroundColor;
    if (!bg.isPattern() && bg.alpha() >= 1 && one.p.cornerRadius <= 0)
        opaque = one.p.bounds;
    else
        opaque = one.view->opaqueDrawingRect();
    if (!opaque) return false;
    gfx::Rect area = *opaque;
    if (layer.masksToBounds()) area = area.intersection(one.p.bounds);
    constexpr float kSlack = 1.0f / 256;
    return one.at.device.apply(area.standardized()).inset(-kSlack, -kSlack).contains(clip);
}

void drawSubviews(gfx::Context& ctx, const std::vector<Placed>& placed) {
    if (placed.empty()) return;
    const gfx::Rect clip = deviceClip(ctx);
    // Subviews under one that paints the whole clip would be drawn only to be painted over (the
    // screens beneath a launch picture).
    std::size_t first = placed.size() - 1;
    while (first > 0 && !paintsOverClip(placed[first], clip))
        --first;
    for (std::size_t i = first; i < placed.size(); ++i) {
        const Placed& one = placed[i];
        if (outsideClip(one, clip)) continue;
        ctx.save();
        ctx.concat(one.toSuper);
        ctx.translateInDevice(one.at.snap.x, one.at.snap.y);
        drawView(*one.view, ctx, one.p, one.at.drift);
        ctx.restore();
    }
}

// What the view draws inside its own clip: background, content, sublayers, subviews, border.
void drawContent(View& view, gfx::Context& ctx, const Layer::Presentation& p, gfx::Point drift) {
    Layer& layer = view.layer();
    const gfx::Rect& b = p.bounds;
    const float radius = p.cornerRadius;
    if (layer.masksToBounds()) ctx.clipToPath(outline(b, radius));
    const gfx::AffineTransform device = ctx.deviceTransform();
    const std::vector<Placed> placed = placeSubviews(view, device, drift);
    drawLayerBody(ctx, layer, b, radius, p.backgroundColor, coveredAreas(view, p, device, drift));
    view.drawRect(ctx, b);
    drawSublayers(ctx, layer);
    drawSubviews(ctx, placed);
    drawBorder(ctx, layer, b, radius);
}

// A small view clipped round (a head picture) drawn once into a bitmap of its device pixels
// and copied on later frames: drawn in place, everything in it is composited through the
// rounded clip's mask each frame. Copying gives what drawing in place gives (what is drawn
// inside is blended over the bitmap as it would be over the screen) but for rounding.
struct KeptRound {
    std::uint64_t generation = 0;
    float scale = 0;
    gfx::Point drift;
    gfx::Rect bounds;
    float radius = 0;
    gfx::InterpolationQuality quality{};
    gfx::ImagePtr image;
};

constexpr std::int64_t kMostKeptRoundPixels = 256 * 256;

// Views whose drawing changes only with what marks them changed: plain views and still
// pictures, without layers or masks of their own, a few levels deep.
bool drawsOnlyWhatMarksChanged(const View& view, int depth) {
    const auto& type = typeid(view);
    if (type == typeid(ImageView)) {
        if (static_cast<const ImageView&>(view).isAnimating()) return false;
    } else if (type != typeid(View)) {
        return false;
    }
    const Layer& layer = view.layer();
    if (!layer.sublayers().empty() || layer.mask()) return false;
    for (const auto& sub : view.subviews())
        if (!sub->isHidden() && (depth == 0 || !drawsOnlyWhatMarksChanged(*sub, depth - 1)))
            return false;
    return true;
}

bool drawKeptRound(View& view, gfx::Context& ctx, const Layer::Presentation& p, gfx::Point drift) {
    // The kept bitmap belongs to the view, which only the main thread draws and changes.
    if (!fnd::RunLoop::main().isCurrent()) return false;
    const gfx::AffineTransform d = ctx.deviceTransform();
    if (d.b != 0 || d.c != 0 || d.a <= 0 || d.a != d.d) return false;
    const gfx::Rect r = d.apply(p.bounds);
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    if (!whole(r.minX()) || !whole(r.minY()) || !whole(r.width()) || !whole(r.height()))
        return false;
    const long w = std::lround(r.width()), h = std::lround(r.height());
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMostKeptRoundPixels) return false;
    constexpr int kDepth = 3;
    if (view.layer().isTreeAnimating() || !drawsOnlyWhatMarksChanged(view, kDepth)) return false;
    const float scale = d.a;
    const gfx::InterpolationQuality quality = ctx.interpolationQuality();
    auto kept = std::static_pointer_cast<KeptRound>(view.renderCache());
    const std::uint64_t generation = view.layer().changedGeneration();
    if (!kept || !kept->image || kept->generation != generation || kept->scale != scale ||
        kept->drift.x != drift.x || kept->drift.y != drift.y || kept->bounds != p.bounds ||
        kept->radius != p.cornerRadius || kept->quality != quality) {
        // The bitmap's pixels lie on the screen's, a whole number of pixels apart, so what is
        // placed on the nearest pixel inside lands as it would on the screen.
        gfx::Context bitmap({float(w) / scale, float(h) / scale}, scale);
        if (!bitmap.isValid()) return false;
        bitmap.setInterpolationQuality(quality);
        bitmap.translate(-p.bounds.x(), -p.bounds.y());
        drawContent(view, bitmap, p, drift);
        if (!kept) {
            kept = std::make_shared<KeptRound>();
            view.renderCache() = kept;
        }
        *kept = {generation, scale, drift, p.bounds, p.cornerRadius, quality, bitmap.makeImage()};
        if (!kept->image) return false;
    }
    ctx.drawImage(kept->image, p.bounds);
    return true;
}

void drawView(View& view, gfx::Context& ctx, const Layer::Presentation& p, gfx::Point drift) {
    if (view.isHidden() || p.opacity <= 0) return;
    Layer& layer = view.layer();
    const gfx::Rect& b = p.bounds;
    float radius = p.cornerRadius;
    ctx.save();
    // As on the platform, a layer that clips to its bounds clips its shadow away too.
    if (!layer.masksToBounds()) drawShadow(ctx, layer, b, radius);
    bool group = p.opacity < 1;
    if (group) beginGroup(ctx, view, p);
    bool masked = !maskHidesNothing(view, p) && beginMask(ctx, layer);
    if (!(layer.masksToBounds() && radius > 0 && drawKeptRound(view, ctx, p, drift)))
        drawContent(view, ctx, p, drift);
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
    drawView(view, context, p, {0, 0});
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
    drawView(view, *context, p, {0, 0});
    context->restore();
    if (outer) busy = false;
    return context->makeImage();
}

}  // namespace ui
