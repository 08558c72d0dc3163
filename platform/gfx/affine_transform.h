#pragma once

#include <ostream>

#include "gfx/geometry.h"

namespace gfx {

// A 2-D affine transform mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
// Composition follows the usual convention: t.translated(...), t.scaled(...) and t.rotated(...)
// apply the new step first and then t; a.concat(b) applies a first and then b.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    bool operator==(const AffineTransform&) const = default;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(float tx, float ty);
    static AffineTransform makeScale(float sx, float sy);
    // Radians; positive turns +x towards +y (clockwise on screen, since y grows downwards).
    static AffineTransform makeRotation(float radians);

    bool isIdentity() const;
    AffineTransform translated(float tx, float ty) const;
    AffineTransform scaled(float sx, float sy) const;
    AffineTransform rotated(float radians) const;
    AffineTransform concat(const AffineTransform& then) const;
    // The inverse, or the transform itself when it cannot be inverted.
    AffineTransform inverted() const;
    bool isInvertible() const;

    Point apply(Point p) const;
    // Applies the linear part only (no translation).
    Size apply(Size s) const;
    // Bounding box of the transformed corners.
    Rect apply(const Rect& r) const;
};

std::ostream& operator<<(std::ostream& os, const AffineTransform& t);

}  // namespace gfx
