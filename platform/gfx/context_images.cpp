// Context: drawing pictures (orientation, stretchable caps, tiling).
#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "gfx/internal/context_backend.h"
#include "gfx/internal/image_backend.h"

namespace gfx {

namespace {

// Paints `source` (already set up in pattern space = pixels) clipped to the rectangle
// (0, 0, w, h) of the current user space, with the context's alpha.
void paintWithAlpha(Context::Impl& impl) {
    // An alpha of 1 or more paints the source unchanged; anything lower multiplies every source
    // pixel by the state's alpha.
    double a = impl.state().alpha;
    if (a >= 1)
        cairo_paint(impl.cr);
    else
        cairo_paint_with_alpha(impl.cr, a);
}

void paintClipped(Context::Impl& impl, double w, double h) {
    // The rectangle is in the caller's already translated and scaled space, so (0, 0, w, h) covers
    // the source exactly. The clip is undone by the caller's cairo_restore. cairo_clip consumes
    // the path, which is why the public draw methods save and restore the caller's path.
    cairo_rectangle(impl.cr, 0, 0, w, h);
    cairo_clip(impl.cr);
    paintWithAlpha(impl);
}

// Draws a part of an upright bitmap (src, in pixels) into dst (user space).
void drawPart(Context::Impl& impl, cairo_surface_t* upright, double sx, double sy, double sw,
              double sh, double dx, double dy, double dw, double dh, cairo_filter_t filter) {
    // An empty part draws nothing. With caps that fill the target, spansFor gives a zero-width
    // middle. This check also keeps the scale factors below from dividing by zero.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // The part is cut out as its own surface, so padding and filtering at its edges use its own
    // pixels and not those of the neighbouring part in the whole bitmap.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(upright, sx, sy, sw, sh);
    cairo_t* cr = impl.cr;
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    // Maps the part's sw by sh pixels onto dw by dh user units. For example, a 2-pixel middle
    // stretched over 40 points scales x by 20.
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Padding stops the filter from blending in transparency at the part's border, so neighbouring
    // parts meet without a faint gap.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    paintClipped(impl, sw, sh);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

// A picture without caps scaled into `dst` (user space). Clipped, nothing falls outside `dst`;
// else its edge pixels carry on past it.
void drawPlain(Context::Impl& impl, const Image& image, const Rect& dst, cairo_filter_t filter,
               bool clipped) {
    cairo_t* cr = impl.cr;
    const auto& px = image.pixelStorage();
    // A side-swapping orientation turns stored width into upright height. The fit to dst therefore
    // uses the swapped sides.
    bool swap = detail::swapsSides(image.orientation());
    double uprightW = swap ? px->height : px->width;
    double uprightH = swap ? px->width : px->height;
    cairo_save(cr);
    cairo_translate(cr, dst.x(), dst.y());
    // For example, a stored 100 by 50 bitmap with a quarter-turn orientation is 50 by 100 upright,
    // and a 25 by 50 dst scales both axes by 0.5.
    cairo_scale(cr, dst.width() / uprightW, dst.height() / uprightH);
    // Applied after the fit, so the clip below is given in stored pixels (px->width by
    // px->height), not upright ones.
    cairo_matrix_t m = detail::orientationMatrix(image.orientation(), px->width, px->height);
    cairo_transform(cr, &m);
    cairo_surface_t* surface = detail::surfaceFor(px);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (clipped)
        paintClipped(impl, px->width, px->height);
    else
        paintWithAlpha(impl);
    cairo_restore(cr);
    // The surface from surfaceFor is released here. The source pattern held its own reference
    // while painting.
    cairo_surface_destroy(surface);
}

// One axis of a stretchable picture: source and destination spans of the three parts.
struct Spans {
    // Four edges bound three parts: first cap, middle, last cap.
    double src[4];  // part edges in source points
    double dst[4];  // part edges in destination points
};

Spans spansFor(double size, int cap, double target) {
    Spans s{};
    // With a non-positive cap, or one at least the whole size, both caps are empty and the middle
    // part is the entire axis.
    if (cap <= 0 || size <= cap) {
        // No cap: the whole axis stretches.
        s.src[0] = 0, s.src[1] = 0, s.src[2] = size, s.src[3] = size;
        s.dst[0] = 0, s.dst[1] = 0, s.dst[2] = target, s.dst[3] = target;
        return s;
    }
    // The middle is at most one point and the last cap takes the rest. For example, size 21 with
    // cap 10 gives parts 10, 1 and 10. Size 10.5 with cap 10 gives 10, 0.5 and 0.
    double first = cap, middle = std::min(1.0, size - cap), last = size - cap - middle;
    s.src[0] = 0, s.src[1] = first, s.src[2] = first + middle, s.src[3] = size;
    double caps = first + last;
    if (target >= caps) {
        s.dst[0] = 0, s.dst[1] = first, s.dst[2] = target - last, s.dst[3] = target;
    } else {
        // Too small for both caps: they share the space in proportion, the middle vanishes.
        double f = caps > 0 ? first * target / caps : 0;
        s.dst[0] = 0, s.dst[1] = f, s.dst[2] = f, s.dst[3] = target;
    }
    return s;
}

// Moves the inner edges between the parts onto whole device pixels, so neighbouring parts
// meet without an antialiased seam. Only for transforms without rotation or skew.
void snapInnerEdges(cairo_t* cr, Spans& h, Spans& v, double x0, double y0) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // With any rotation or skew term, or a zero scale (which would be divided by below), the edges
    // are left as spansFor made them.
    if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return;
    for (int i = 1; i <= 2; ++i) {
        // The inner edge is taken to device space, rounded, brought back through this axis's scale
        // and offset, and kept inside the span. For example, with xx 2 and offsets 0, an edge at
        // 10.3 goes to device 20.6, rounds to 21, and comes back as 10.5.
        double dx = std::round(m.xx * (x0 + h.dst[i]) + m.x0);
        h.dst[i] = std::clamp((dx - m.x0) / m.xx - x0, h.dst[0], h.dst[3]);
        double dy = std::round(m.yy * (y0 + v.dst[i]) + m.y0);
        v.dst[i] = std::clamp((dy - m.y0) / m.yy - y0, v.dst[0], v.dst[3]);
    }
    // Rounding can put the second inner edge before the first when the middle is under a pixel.
    // Without this, the last cap would start inside the first.
    h.dst[2] = std::max(h.dst[2], h.dst[1]);
    v.dst[2] = std::max(v.dst[2], v.dst[1]);
}

}  // namespace

void Context::drawImage(const ImagePtr& image, const Rect& r) {
    if (image) drawImage(*image, r);
}

void Context::drawImage(const ImagePtr& image, Point at) {
    // Rect(at, size()) uses the picture's size in points.
    if (image) drawImage(*image, Rect(at, image->size()));
}

void Context::drawImage(const Image& image, const Rect& r) {
    // A null or zero-area rectangle draws nothing. Negative sizes pass this check and are flipped
    // by standardized() below.
    if (!isValid() || r.isNull() || r.width() == 0 || r.height() == 0) return;
    cairo_t* cr = impl_->cr;
    cairo_filter_t filter = detail::filterFor(impl_->state().quality);
    Rect dst = r.standardized();
    // The cairo path is replaced by the clip rectangles below. It is copied here and put back at
    // the end, so a path being built across this call survives.
    cairo_path_t* savedPath = cairo_copy_path(cr);
    cairo_new_path(cr);

    if (image.isStretchable()) {
        // Parts are cut in upright pixels, so the upright copy is needed. If there is no copy,
        // nothing is drawn.
        ImagePtr up = image.upright();
        if (up) {
            cairo_surface_t* surface = detail::surfaceFor(up->pixelStorage());
            Size size = up->size();
            // Spans are in points, and multiplying by scale gives bitmap pixels. For example, a
            // 10-point cap at scale 2 is 20 pixels.
            float scale = up->scale();
            Spans h = spansFor(size.width, up->leftCapWidth(), dst.width());
            Spans v = spansFor(size.height, up->topCapHeight(), dst.height());
            snapInnerEdges(cr, h, v, dst.x(), dst.y());
            // Nine parts are drawn row by row. Corners keep their size while the target holds both
            // caps, edge parts stretch along one axis, and the centre stretches along both.
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    drawPart(*impl_, surface, h.src[col] * scale, v.src[row] * scale,
                             (h.src[col + 1] - h.src[col]) * scale,
                             (v.src[row + 1] - v.src[row]) * scale, dst.x() + h.dst[col],
                             dst.y() + v.dst[row], h.dst[col + 1] - h.dst[col],
                             v.dst[row + 1] - v.dst[row], filter);
                }
            }
            cairo_surface_destroy(surface);
        }
    } else {
        drawPlain(*impl_, image, dst, filter, true);
    }

    cairo_new_path(cr);
    cairo_append_path(cr, savedPath);
    cairo_path_destroy(savedPath);
}

void Context::drawImagePadded(const Image& image, const Rect& r) {
    // A stretchable picture has no padded form and is drawn clipped, like drawImage.
    if (image.isStretchable()) return drawImage(image, r);
    if (!isValid() || r.isNull() || r.width() == 0 || r.height() == 0) return;
    cairo_t* cr = impl_->cr;
    cairo_path_t* savedPath = cairo_copy_path(cr);
    cairo_new_path(cr);
    drawPlain(*impl_, image, r.standardized(), detail::filterFor(impl_->state().quality), false);
    cairo_append_path(cr, savedPath);
    cairo_path_destroy(savedPath);
}

void Context::drawImageInDevicePixels(const Image& image, int x, int y) {
    if (!isValid()) return;
    cairo_t* cr = impl_->cr;
    const auto& px = image.pixelStorage();
    cairo_path_t* savedPath = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // Placed by whole pixels, the source is copied rather than resampled.
    cairo_identity_matrix(cr);
    cairo_surface_t* surface = detail::surfaceFor(px);
    // Under the identity matrix, x and y are device pixels.
    cairo_set_source_surface(cr, surface, x, y);
    // The source pattern keeps its own reference, so the surface can be released before painting.
    cairo_surface_destroy(surface);
    // Limits painting to the bitmap's own pixels at (x, y).
    cairo_rectangle(cr, x, y, px->width, px->height);
    cairo_clip(cr);
    paintWithAlpha(*impl_);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, savedPath);
    cairo_path_destroy(savedPath);
}

void Context::drawTiledImage(const ImagePtr& image, const Rect& r) {
    // Unlike drawImage, a zero-width or zero-height rectangle is not rejected here. The clip below
    // then simply covers nothing.
    if (!isValid() || !image || r.isNull()) return;
    ImagePtr up = image->upright();
    if (!up) return;
    cairo_t* cr = impl_->cr;
    cairo_path_t* savedPath = cairo_copy_path(cr);
    cairo_new_path(cr);
    Rect dst = r.standardized();
    cairo_save(cr);
    cairo_translate(cr, dst.x(), dst.y());
    cairo_surface_t* surface = detail::surfaceFor(up->pixelStorage());
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, detail::filterFor(impl_->state().quality));
    cairo_matrix_t m;
    // The pattern matrix maps user space to pattern space, so each point covers scale pixels. For
    // example, a 40 by 40 pixel bitmap at scale 2 repeats every 20 points.
    cairo_matrix_init_scale(&m, up->scale(), up->scale());
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    // The translate above makes the tiles start at dst's origin, not at the user-space origin.
    paintClipped(*impl_, dst.width(), dst.height());
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, savedPath);
    cairo_path_destroy(savedPath);
}

}  // namespace gfx
