/*
 * Implements rectangle geometry in which a null rectangle has an infinite origin and a negative
 * size counts from the other side. Edge queries and most operations work on the standardized form.
 * A null input passes through unchanged or gives null. The toString and stream functions share one
 * number format.
 */
#include "gfx/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace gfx {

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Default stream formatting keeps six significant digits and drops trailing zeros, so 2.5f prints
// "2.5" and 1234567 prints "1.23457e+06".
std::string number(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

}  // namespace

Rect Rect::null() {
    return Rect(kInf, kInf, 0, 0);
}

// Only the origin is checked, so a rectangle with an infinite x or y counts as null whatever its
// size.
bool Rect::isNull() const {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

float Rect::minX() const {
    return std::min(origin.x, origin.x + size.width);
}
float Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
float Rect::midX() const {
    return origin.x + size.width / 2;
}
float Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
float Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}
float Rect::midY() const {
    return origin.y + size.height / 2;
}

// A negative width or height still counts as area here, whereas Size::isEmpty treats it as empty.
bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const {
    if (isNull()) return *this;
    return Rect(minX(), minY(), std::fabs(size.width), std::fabs(size.height));
}

// Rounds the min edges down and the max edges up: {0.5, 1.2, 2, 1} has max edges 2.5 and 2.2,
// giving {0, 1, 3, 2}.
Rect Rect::integral() const {
    if (isNull()) return *this;
    Rect s = standardized();
    if (s.isEmpty()) return Rect(std::floor(s.origin.x), std::floor(s.origin.y), 0, 0);
    float x0 = std::floor(s.minX()), y0 = std::floor(s.minY());
    float x1 = std::ceil(s.maxX()), y1 = std::ceil(s.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::offset(float dx, float dy) const {
    if (isNull()) return *this;
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

// Works on the standardized rectangle and gives null once a side would drop below zero: width 10
// with dx 6 leaves -2.
Rect Rect::inset(float dx, float dy) const {
    if (isNull()) return *this;
    Rect s = standardized();
    float w = s.size.width - 2 * dx, h = s.size.height - 2 * dy;
    if (w < 0 || h < 0) return null();
    return Rect(s.origin.x + dx, s.origin.y + dy, w, h);
}

// Neither standardizes nor checks for null; insets larger than the rectangle leave a negative
// size.
Rect Rect::inset(const EdgeInsets& e) const {
    return Rect(origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom);
}

// A null rectangle adds nothing to a union, and the result is always standardized.
Rect Rect::unionWith(const Rect& o) const {
    if (isNull()) return o.standardized();
    if (o.isNull()) return standardized();
    float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rectangles that only share an edge give a zero-sized result, not null: {0, 0, 10, 10} and {10,
// 0, 5, 5} give {10, 0, 0, 5}, which intersects() then rejects for having no area.
Rect Rect::intersection(const Rect& o) const {
    if (isNull() || o.isNull()) return null();
    float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& o) const {
    Rect i = intersection(o);
    return !i.isNull() && i.size.width > 0 && i.size.height > 0;
}

bool Rect::contains(Point p) const {
    if (isNull()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

// Edges are inclusive here, so a rectangle contains itself.
bool Rect::contains(const Rect& o) const {
    if (isNull() || o.isNull()) return false;
    return o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() && o.maxY() <= maxY();
}

std::string toString(Point p) {
    return "{" + number(p.x) + ", " + number(p.y) + "}";
}
std::string toString(Size s) {
    return "{" + number(s.width) + ", " + number(s.height) + "}";
}
std::string toString(const Rect& r) {
    return "{" + toString(r.origin) + ", " + toString(r.size) + "}";
}
// Printed in declaration order: top, left, bottom, right.
std::string toString(const EdgeInsets& e) {
    return "{" + number(e.top) + ", " + number(e.left) + ", " + number(e.bottom) + ", " +
           number(e.right) + "}";
}

std::ostream& operator<<(std::ostream& os, Point p) {
    return os << toString(p);
}
std::ostream& operator<<(std::ostream& os, Size s) {
    return os << toString(s);
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << toString(r);
}
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
    return os << toString(e);
}

}  // namespace gfx
