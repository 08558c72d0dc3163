/*
 * Implements the six-number 2-D affine transform in row-vector form. It provides builders for
 * translation, scale and rotation, composition by concat, inversion in double precision, and
 * mapping of points, sizes and rectangles. The translated, scaled and rotated helpers put the new
 * step before this transform, so that step acts on the coordinates first.
 */
#include "gfx/affine_transform.h"

#include <algorithm>
#include <cmath>

namespace gfx {

AffineTransform AffineTransform::makeTranslation(float tx, float ty) {
    return {1, 0, 0, 1, tx, ty};
}

AffineTransform AffineTransform::makeScale(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

// For radians π/2, c is about 0 and s is 1, so apply maps the point (1,0) to (0,1).
AffineTransform AffineTransform::makeRotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

bool AffineTransform::isIdentity() const {
    return *this == identity();
}

// The offset applies first, then this transform: on a scale by 2, translated(5,0) maps the origin
// to (10,0).
AffineTransform AffineTransform::translated(float x, float y) const {
    return makeTranslation(x, y).concat(*this);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return makeScale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotated(float radians) const {
    return makeRotation(radians).concat(*this);
}

// Product of two 2×3 matrices with an implicit third column. For example, translation(5,0) concat
// scale(2,2) gives tx = 5·2 = 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // Row-vector convention: [x y 1] · this · t.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

bool AffineTransform::isInvertible() const {
    // The determinant is formed in double so that products of large floats cannot overflow the
    // float range. A zero or non-finite determinant counts as singular.
    double det = double(a) * d - double(b) * c;
    return det != 0 && std::isfinite(det);
}

// Returns this transform unchanged when it is singular, by the same test as isInvertible(). The
// new translation is minus the old one times the inverse linear part: scale(2,2) with tx 10
// inverts to a 0.5 and tx -5.
AffineTransform AffineTransform::inverted() const {
    double det = double(a) * d - double(b) * c;
    if (det == 0 || !std::isfinite(det)) return *this;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double itx = -(tx * ia + ty * ic), ity = -(tx * ib + ty * id);
    return {float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(Size s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

// A null rect passes through unchanged. All four corners are mapped because rotation or shear can
// put any of them at the extremes. Rotating a 10×20 rect at the origin by π/2 gives x from -20 to
// 0 and y from 0 to 10.
Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) return r;
    Point pts[4] = {apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
                    apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY()))};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
    return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", "
              << t.ty << "]";
}

}  // namespace gfx
