/*
 * Wraps a Cairo image surface and context as a drawing canvas measured in points, with the
 * point-to-pixel scale applied once at creation. Cairo keeps the matrix, clip, line style and
 * operator. A parallel stack of state() records in Impl holds what Cairo lacks: fill and stroke
 * colours, global alpha and interpolation quality. save/restore and transparency layers push and
 * pop both stacks together. Shape calls draw with a private path so the caller's current path
 * survives, while the current-path calls build and consume Cairo's own path. A context that got no
 * surface turns most calls into no-ops.
 */
#include "gfx/context.h"

#include <algorithm>
#include <cmath>

#include "gfx/internal/context_backend.h"
#include "gfx/internal/image_backend.h"
#include "gfx/text_measurer.h"

namespace gfx {

namespace {

// Rounds a point length up to whole pixels while tolerating float noise: 50.5 points at scale 2
// gives 101, and a product of 100.0001 gives 100. Non-finite or non-positive products give 0, and
// very large ones are capped so the int conversion cannot overflow.
int pixelsFor(float points, float scale) {
    double v = double(points) * scale;
    if (!std::isfinite(v) || v <= 0) return 0;
    if (v > 1e9) return int(1e9);
    return int(std::ceil(v - 1e-3));  // 100.0001 stays 100
}

// Maps each blend mode to the Cairo operator with the same compositing rule; Copy becomes SOURCE,
// which replaces the destination. Any other value falls back to OVER.
cairo_operator_t operatorFor(BlendMode m) {
    switch (m) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceOut:
            return CAIRO_OPERATOR_OUT;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::DestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case BlendMode::Xor:
            return CAIRO_OPERATOR_XOR;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_fill_rule_t ruleFor(FillRule r) {
    return r == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Replays a Path into Cairo. Cairo has no quadratic curve, so Quad is raised to a cubic whose
// controls lie two thirds of the way from each end towards the quadratic control. From (0,0) with
// control (3,3) to (6,0), the cubic controls are (2,2) and (4,2).
void appendPath(cairo_t* cr, const Path& p) {
    for (const Path::Element& e : p.elements()) {
        switch (e.op) {
            case Path::Op::Move:
                cairo_move_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Path::Op::Line:
                cairo_line_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Path::Op::Quad: {
                double x0, y0;
                cairo_get_current_point(cr, &x0, &y0);
                double cx = e.p[0].x, cy = e.p[0].y, x = e.p[1].x, y = e.p[1].y;
                cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0),
                               x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
                break;
            }
            case Path::Op::Cubic:
                cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
                break;
            case Path::Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// Runs a shape operation with a path of its own, keeping the caller's current path.
template <class F>
void withOwnPath(cairo_t* cr, F&& f) {
    // With no current point there is no caller path worth copying.
    if (!cairo_has_current_point(cr)) {
        f();
        return;
    }
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_new_path(cr);
    f();
    cairo_new_path(cr);
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
}

}  // namespace

// ---- Impl

Context::Impl::~Impl() {
    // Each handle is released only if construction got that far.
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

void Context::Impl::setSolidSource(const Color& c) {
    // The colour's own alpha is multiplied by the state's global alpha, so 0.5 × 0.4 draws at 0.2.
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), double(c.alpha()) * state().alpha);
}

namespace {

// A repeating source of the pattern colour's picture, upright at its point size and anchored at
// the user-space origin. The caller destroys it.
cairo_pattern_t* patternSource(const Color& c) {
    ImagePtr up = c.patternImage()->upright();
    // upright() can fail; callers then drop the path and draw nothing.
    if (!up) return nullptr;
    cairo_surface_t* surface = detail::surfaceFor(up->pixelStorage());
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    // The pattern holds its own reference to the surface, so the local one is released at once.
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A Cairo pattern matrix maps user space to pattern space, so scaling by the picture's scale
    // shows a 2× picture at half its pixel size, that is, at its point size.
    cairo_matrix_init_scale(&m, up->scale(), up->scale());
    cairo_pattern_set_matrix(p, &m);
    return p;
}

}  // namespace

// Solid colours fill directly. A pattern is painted through a clip of the path so that
// paint_with_alpha can apply the combined alpha. save/restore removes that clip afterwards, and
// cairo_clip consumes the path just as cairo_fill would.
void Context::Impl::fill(const Color& c, cairo_fill_rule_t rule) {
    cairo_set_fill_rule(cr, rule);
    if (!c.isPattern()) {
        setSolidSource(c);
        cairo_fill(cr);
        return;
    }
    cairo_pattern_t* p = patternSource(c);
    if (!p) {
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, double(c.alpha()) * state().alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// A stroke cannot take an alpha directly. A translucent pattern stroke is therefore drawn opaque
// into a group, which is then painted with the combined alpha. At full alpha the group is skipped.
void Context::Impl::stroke(const Color& c) {
    if (!c.isPattern()) {
        setSolidSource(c);
        cairo_stroke(cr);
        return;
    }
    cairo_pattern_t* p = patternSource(c);
    if (!p) {
        cairo_new_path(cr);
        return;
    }
    double alpha = double(c.alpha()) * state().alpha;
    if (alpha >= 1) {
        cairo_set_source(cr, p);
        cairo_stroke(cr);
    } else {
        cairo_push_group(cr);
        cairo_set_source(cr, p);
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(p);
}

// ---- Context

Context::Context(Size size, float scale, bool opaque)
    : size_(size),
      scale_(std::isfinite(scale) && scale > 0 ? scale : 1),
      opaque_(opaque),
      impl_(std::make_unique<Impl>()) {
    // A size that rounds to zero pixels, or one beyond the pixel limits, leaves the context
    // without a surface, so isValid() is false.
    int pw = pixelsFor(size.width, scale_), ph = pixelsFor(size.height, scale_);
    if (!detail::withinPixelLimits(pw, ph)) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    impl_->surface = s;
    impl_->cr = cairo_create(s);
    // An opaque context starts black instead of transparent.
    if (opaque_) {
        cairo_set_source_rgb(impl_->cr, 0, 0, 0);
        cairo_paint(impl_->cr);
    }
    // From here on every coordinate is in points; transform() divides this scale back out.
    cairo_scale(impl_->cr, scale_, scale_);
}

// Draws into memory the caller owns and must keep alive while the context lives, in Cairo's ARGB32
// layout. The point size comes from the pixel size: 200×100 pixels at scale 2 is 100×50 points. A
// null buffer or too small a stride leaves the context invalid. It counts as opaque, so clearRect
// paints black, and the buffer is not cleared first.
Context::Context(std::uint8_t* pixels, int pixelWidth, int pixelHeight, int stride, float scale)
    : scale_(std::isfinite(scale) && scale > 0 ? scale : 1),
      opaque_(true),
      impl_(std::make_unique<Impl>()) {
    size_ = {float(pixelWidth) / scale_, float(pixelHeight) / scale_};
    if (!pixels || !detail::withinPixelLimits(pixelWidth, pixelHeight) ||
        stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth))
        return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32,
                                                             pixelWidth, pixelHeight, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    impl_->surface = s;
    impl_->cr = cairo_create(s);
    cairo_scale(impl_->cr, scale_, scale_);
}

Context::~Context() = default;

bool Context::isValid() const {
    return impl_->valid();
}
int Context::pixelWidth() const {
    return impl_->surface ? cairo_image_surface_get_width(impl_->surface) : 0;
}
int Context::pixelHeight() const {
    return impl_->surface ? cairo_image_surface_get_height(impl_->surface) : 0;
}

// Pairs Cairo's save with a copy of the current state() record, so colours and alpha come back
// together with the matrix and clip.
void Context::save() {
    if (!isValid()) return;
    cairo_save(impl_->cr);
    impl_->states.push_back(impl_->state());
}

void Context::restore() {
    if (!isValid()) return;
    // Never past the base state or the start of the open transparency layer.
    std::size_t floor = impl_->layers.empty() ? 1 : impl_->layers.back().depth;
    // A layer's depth counts the record the layer pushed itself, so restores stop at that record
    // and an unbalanced restore is ignored.
    if (impl_->states.size() <= floor) return;
    cairo_restore(impl_->cr);
    impl_->states.pop_back();
}

void Context::translate(float tx, float ty) {
    if (isValid()) cairo_translate(impl_->cr, tx, ty);
}

void Context::scaleBy(float sx, float sy) {
    // A zero factor would make the matrix singular, which puts a Cairo context into an error
    // state, so it is ignored; concat below refuses non-invertible transforms for the same reason.
    if (isValid() && sx != 0 && sy != 0) cairo_scale(impl_->cr, sx, sy);
}

void Context::rotate(float radians) {
    if (isValid()) cairo_rotate(impl_->cr, radians);
}

void Context::concat(const AffineTransform& t) {
    if (!isValid() || !t.isInvertible()) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

// Cairo's matrix includes the creation scale, and concatenating a scale by 1/scale removes it. At
// scale 2 after translate(10,0), Cairo holds tx 20 and this returns tx 10.
AffineTransform Context::transform() const {
    if (!isValid()) return {};
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    AffineTransform t(float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0));
    return t.concat(AffineTransform::makeScale(1 / scale_, 1 / scale_));
}

// Includes the creation scale, so it maps user points to pixels; without a surface it is just that
// scale.
AffineTransform Context::deviceTransform() const {
    if (!isValid()) return AffineTransform::makeScale(scale_, scale_);
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    return {float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
}

// Shifts the matrix offset in pixels whatever the user scale or rotation: dx 1 moves drawing by
// exactly one pixel even under a 2× scale.
void Context::translateInDevice(float dx, float dy) {
    if (!isValid()) return;
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    m.x0 += dx;
    m.y0 += dy;
    cairo_set_matrix(impl_->cr, &m);
}

void Context::setFillColor(const Color& c) {
    // Colours live only in state() and take effect when a fill or stroke runs, so they can be set
    // without a valid surface.
    impl_->state().fill = c;
}
void Context::setStrokeColor(const Color& c) {
    impl_->state().stroke = c;
}

void Context::setLineWidth(float width) {
    // Negative and NaN widths are ignored.
    if (isValid() && width >= 0) cairo_set_line_width(impl_->cr, width);
}

void Context::setLineCap(LineCap cap) {
    if (!isValid()) return;
    cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join) {
    if (!isValid()) return;
    cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void Context::setMiterLimit(float limit) {
    if (isValid() && limit > 0) cairo_set_miter_limit(impl_->cr, limit);
}

// An entry that is refused leaves the dash unchanged. All-zero lengths, like an empty list, turn
// dashing off, because Cairo rejects a pattern that sums to zero.
void Context::setLineDash(float phase, const std::vector<float>& lengths) {
    if (!isValid()) return;
    std::vector<double> d;
    bool anyPositive = false;
    for (float v : lengths) {
        if (!(v >= 0)) return;  // a negative or NaN length is refused, as Cairo would fail
        anyPositive = anyPositive || v > 0;
        d.push_back(v);
    }
    if (!anyPositive) d.clear();
    cairo_set_dash(impl_->cr, d.data(), int(d.size()), phase);
}

void Context::setAlpha(float alpha) {
    // NaN means fully opaque here, whereas NaN colour components become 0.
    impl_->state().alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0f, 1.0f);
}

void Context::setBlendMode(BlendMode mode) {
    if (isValid()) cairo_set_operator(impl_->cr, operatorFor(mode));
}

void Context::setInterpolationQuality(InterpolationQuality q) {
    impl_->state().quality = q;
}

InterpolationQuality Context::interpolationQuality() const {
    return impl_->state().quality;
}

void Context::setShouldAntialias(bool on) {
    if (isValid())
        cairo_set_antialias(impl_->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// ---- Shapes

void Context::fillRect(const Rect& r) {
    if (!isValid() || r.isNull()) return;
    withOwnPath(impl_->cr, [&] {
        cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height());
        impl_->fill(impl_->state().fill, CAIRO_FILL_RULE_WINDING);
    });
}

void Context::strokeRect(const Rect& r) {
    if (!isValid() || r.isNull()) return;
    withOwnPath(impl_->cr, [&] {
        cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height());
        impl_->stroke(impl_->state().stroke);
    });
}

void Context::clearRect(const Rect& r) {
    // Uses SOURCE with black on an opaque canvas so cleared pixels stay opaque, and CLEAR
    // otherwise. The inner save/restore keeps the operator and source from leaking out. The
    // current clip still limits what is cleared.
    if (!isValid() || r.isNull()) return;
    cairo_t* cr = impl_->cr;
    withOwnPath(cr, [&] {
        cairo_save(cr);
        if (opaque_) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(cr, 0, 0, 0);
        } else {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        }
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

void Context::fillEllipse(const Rect& r) {
    fillPath(Path::ellipse(r));
}
void Context::strokeEllipse(const Rect& r) {
    strokePath(Path::ellipse(r));
}

void Context::strokeLine(Point from, Point to) {
    // A temporary path keeps the caller's current path untouched.
    Path p;
    p.moveTo(from);
    p.lineTo(to);
    strokePath(p);
}

void Context::fillPath(const Path& p, FillRule rule) {
    if (!isValid() || p.isEmpty()) return;
    withOwnPath(impl_->cr, [&] {
        appendPath(impl_->cr, p);
        impl_->fill(impl_->state().fill, ruleFor(rule));
    });
}

void Context::strokePath(const Path& p) {
    if (!isValid() || p.isEmpty()) return;
    withOwnPath(impl_->cr, [&] {
        appendPath(impl_->cr, p);
        impl_->stroke(impl_->state().stroke);
    });
}

// ---- Current path

void Context::beginPath() {
    if (isValid()) cairo_new_path(impl_->cr);
}
void Context::moveTo(Point p) {
    if (isValid()) cairo_move_to(impl_->cr, p.x, p.y);
}
void Context::lineTo(Point p) {
    if (isValid()) cairo_line_to(impl_->cr, p.x, p.y);
}

// Uses the same quadratic-to-cubic raising as appendPath. With no current point, the control point
// becomes the start.
void Context::quadTo(Point control, Point end) {
    if (!isValid()) return;
    if (!cairo_has_current_point(impl_->cr)) cairo_move_to(impl_->cr, control.x, control.y);
    double x0, y0;
    cairo_get_current_point(impl_->cr, &x0, &y0);
    double cx = control.x, cy = control.y, x = end.x, y = end.y;
    cairo_curve_to(impl_->cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0),
                   x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
}

void Context::curveTo(Point c1, Point c2, Point end) {
    if (isValid()) cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

// Cairo's positive direction turns +x towards +y, which is clockwise on a y-down screen, so
// clockwise uses cairo_arc. Negative and NaN radii are ignored.
void Context::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
    if (!isValid() || !(radius >= 0)) return;
    if (clockwise)
        cairo_arc(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
}

void Context::addRect(const Rect& r) {
    if (isValid() && !r.isNull()) cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height());
}

void Context::addEllipse(const Rect& r) {
    addPath(Path::ellipse(r));
}

void Context::addPath(const Path& p) {
    if (isValid()) appendPath(impl_->cr, p);
}

void Context::closePath() {
    if (isValid()) cairo_close_path(impl_->cr);
}

void Context::fillCurrentPath(FillRule rule) {
    if (isValid()) impl_->fill(impl_->state().fill, ruleFor(rule));
}

void Context::strokeCurrentPath() {
    if (isValid()) impl_->stroke(impl_->state().stroke);
}

// ---- Clipping and layers

void Context::clipToRect(const Rect& r) {
    if (!isValid()) return;
    withOwnPath(impl_->cr, [&] {
        // A null rect clips to an empty area, hiding everything drawn until the matching restore.
        if (r.isNull())
            cairo_rectangle(impl_->cr, 0, 0, 0, 0);
        else
            cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(impl_->cr);
    });
}

void Context::clipToPath(const Path& p, FillRule rule) {
    if (!isValid()) return;
    withOwnPath(impl_->cr, [&] {
        appendPath(impl_->cr, p);
        cairo_set_fill_rule(impl_->cr, ruleFor(rule));
        cairo_clip(impl_->cr);
    });
}

// Consumes the current path, as a fill would.
void Context::clipToCurrentPath(FillRule rule) {
    if (!isValid()) return;
    cairo_set_fill_rule(impl_->cr, ruleFor(rule));
    cairo_clip(impl_->cr);
}

Rect Context::clipBoundingBox() const {
    if (!isValid()) return Rect::null();
    double x0, y0, x1, y1;
    cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
    return Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

void Context::beginTransparencyLayer(float alpha) {
    if (!isValid()) return;
    float a = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0f, 1.0f);
    // The layer is composited later with the alpha in effect now times its own.
    a *= impl_->state().alpha;
    impl_->states.push_back(impl_->state());
    impl_->state().alpha = 1;
    impl_->layers.push_back({a, impl_->states.size(), false});
    cairo_push_group(impl_->cr);
}

// Clips to the extent, rounded out to whole device pixels, before opening the layer, so the group
// covers only that area. The clip is set under an identity matrix and the user matrix is then put
// back. The extra cairo_save is undone by endTransparencyLayer because bounded is set.
void Context::beginTransparencyLayer(float alpha, const Rect& extent) {
    if (!isValid()) return;
    cairo_t* cr = impl_->cr;
    // Outside the extent the layer stays clear, and compositing clear pixels over others
    // changes nothing; other operators would.
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) {
        beginTransparencyLayer(alpha);
        return;
    }
    Rect r = extent.standardized();
    // All four corners are mapped because a rotated matrix can put any of them at the extremes.
    double x[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
    double y[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(cr, &x[i], &y[i]);
    // Whole device pixels: nothing drawn inside the extent is cut.
    const double left = std::floor(*std::min_element(x, x + 4));
    const double top = std::floor(*std::min_element(y, y + 4));
    const double right = std::ceil(*std::max_element(x, x + 4));
    const double bottom = std::ceil(*std::max_element(y, y + 4));
    cairo_save(cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    withOwnPath(cr, [&] {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_clip(cr);
    });
    cairo_set_matrix(cr, &user);
    beginTransparencyLayer(alpha);
    impl_->layers.back().bounded = true;
}

// First unwinds the saves left open inside the layer, so Cairo's group save is on top when the
// group pops. It then composites the group with the layer's alpha, drops the extent clip of a
// bounded layer, and finally drops the record the layer pushed.
void Context::endTransparencyLayer() {
    if (!isValid() || impl_->layers.empty()) return;
    auto [alpha, depth, bounded] = impl_->layers.back();
    while (impl_->states.size() > depth) {
        cairo_restore(impl_->cr);
        impl_->states.pop_back();
    }
    impl_->layers.pop_back();
    cairo_pop_group_to_source(impl_->cr);
    cairo_paint_with_alpha(impl_->cr, alpha);
    // Removed only after painting, so the composited group is also confined to the extent.
    if (bounded) cairo_restore(impl_->cr);
    impl_->states.pop_back();
}

// ---- Text

void Context::drawText(const std::string& text, const Font& font, const Rect& r, const Color& color,
                       TextAlignment alignment, LineBreakMode mode, int numberOfLines) {
    // Empty text draws nothing; layout and drawing are left to the current TextMeasurer.
    if (!isValid() || text.empty()) return;
    TextMeasurer::current()->draw(*this, text, font, r, color, alignment, mode, numberOfLines);
}

void Context::drawText(const std::string& text, const Font& font, Point at, const Color& color) {
    if (!isValid() || text.empty()) return;
    auto m = TextMeasurer::current();
    // Measures first so that a single clipped, left-aligned line fits exactly at the point.
    Size s = m->sizeOf(text, font);
    m->draw(*this, text, font, Rect(at, s), color, TextAlignment::Left, LineBreakMode::Clip, 1);
}

// ---- Result

ImagePtr Context::makeImage() const {
    if (!isValid()) return nullptr;
    // Flushing makes pending drawing reach the pixels. The pixel block takes stride × height
    // bytes, padding included, and detail::noteOpacity inspects it. The image keeps the context's
    // scale with an upright orientation.
    cairo_surface_flush(impl_->surface);
    int w = cairo_image_surface_get_width(impl_->surface);
    int h = cairo_image_surface_get_height(impl_->surface);
    int stride = cairo_image_surface_get_stride(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    auto px = std::make_shared<Image::Pixels>();
    px->width = w;
    px->height = h;
    px->stride = stride;
    px->data = detail::PixelBytes(data, std::size_t(stride) * h);
    detail::noteOpacity(*px);
    return std::make_shared<const Image>(std::move(px), scale_, ImageOrientation::Up);
}

}  // namespace gfx
