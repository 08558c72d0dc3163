/*
 * Records an outline as a list of elements, plus a current point and the start of the sub-path.
 * moveTo sets both points, and close returns the current point to the start. lineTo, quadTo and
 * curveTo begin a sub-path for themselves when the list is empty. The shape helpers standardize
 * their rectangle, then emit moves, lines, cubics and a close. Arcs, ellipses and rounded corners
 * are all cubic approximations of circular quarters. asRect recognizes exactly the five elements
 * addRect emits, and bounds counts control points as well as end points.
 */
#include "gfx/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// For a quarter turn this equals 4/3·tan(π/8), the same k that addArc computes for a 90° step.
constexpr float kKappa = 0.5522847498f;  // cubic control distance for a quarter circle

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, float radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, {p, {}, {}}});
    current_ = start_ = p;
}

void Path::lineTo(Point p) {
    if (elements_.empty()) return moveTo(p);
    elements_.push_back({Op::Line, {p, {}, {}}});
    current_ = p;
}

void Path::quadTo(Point control, Point end) {
    if (elements_.empty()) moveTo(control);
    elements_.push_back({Op::Quad, {control, end, {}}});
    current_ = end;
}

void Path::curveTo(Point c1, Point c2, Point end) {
    if (elements_.empty()) moveTo(c1);
    elements_.push_back({Op::Cubic, {c1, c2, end}});
    current_ = end;
}

void Path::addArc(Point center, float radius, float start, float end, bool clockwise) {
    // Written as !(radius >= 0) so that a NaN radius is refused along with a negative one.
    if (!std::isfinite(start) || !std::isfinite(end) || !(radius >= 0)) return;
    // Clockwise sweeps end up in [0, 2π] and counter-clockwise ones in [-2π, 0]. For example, 0 to
    // π/2 counter-clockwise gives π/2 - 2π = -3π/2, the long way round.
    float sweep = end - start;
    if (clockwise) {
        while (sweep < 0)
            sweep += 2 * kPi;
        sweep = std::min(sweep, 2 * kPi);
    } else {
        while (sweep > 0)
            sweep -= 2 * kPi;
        sweep = std::max(sweep, -2 * kPi);
    }
    Point first(center.x + radius * std::cos(start), center.y + radius * std::sin(start));
    // An arc added to a non-empty path is joined to it by a straight line.
    if (elements_.empty())
        moveTo(first);
    else
        lineTo(first);
    // Each segment spans at most a quarter turn. The 1e-4 keeps a float quarter turn at one
    // segment instead of two: π/2 gives ceil(0.9999) = 1, and π gives 2. A zero sweep still makes
    // one degenerate curve.
    int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-4f)));
    float step = sweep / segments;
    // Control length for a circular segment of the given angle.
    float k = 4.0f / 3.0f * std::tan(step / 4);
    float a0 = start;
    for (int i = 0; i < segments; ++i) {
        float a1 = a0 + step;
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // Each control point lies along the circle's tangent, (-sin, cos), at its end of the
        // segment, scaled by k.
        Point p1(center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0));
        Point p2(center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1));
        Point p3(center.x + radius * c1, center.y + radius * s1);
        curveTo(p1, p2, p3);
        a0 = a1;
    }
}

void Path::addRect(const Rect& r) {
    if (r.isNull()) return;
    Rect s = r.standardized();
    moveTo({s.minX(), s.minY()});
    lineTo({s.maxX(), s.minY()});
    lineTo({s.maxX(), s.maxY()});
    lineTo({s.minX(), s.maxY()});
    close();
}

std::optional<Rect> Path::asRect() const {
    const auto& e = elements_;
    // Only a Move, three Lines and a Close qualify, so rectangles built any other way, such as
    // with four moves or an extra point, are not recognized.
    if (e.size() != 5 || e[0].op != Op::Move || e[4].op != Op::Close) return std::nullopt;
    for (int i = 1; i < 4; ++i)
        if (e[i].op != Op::Line) return std::nullopt;
    const Point a = e[0].p[0], b = e[1].p[0], c = e[2].p[0], d = e[3].p[0];
    // Each side upright: either the first side runs along x, or along y.
    const bool alongX = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool alongY = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    if (!alongX && !alongY) return std::nullopt;
    // c is the corner opposite a, so its offsets give the size; standardized() flips any negative
    // width or height.
    return Rect(a.x, a.y, c.x - a.x, c.y - a.y).standardized();
}

void Path::addEllipse(const Rect& r) {
    if (r.isNull()) return;
    Rect s = r.standardized();
    float rx = s.width() / 2, ry = s.height() / 2, cx = s.midX(), cy = s.midY();
    float kx = rx * kKappa, ky = ry * kKappa;
    // Starts at the rightmost point and runs through the bottom, left and top quarters, which is
    // clockwise on screen with y down.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& r, float radius) {
    if (r.isNull()) return;
    Rect s = r.standardized();
    float rad = std::clamp(radius, 0.0f, std::min(s.width(), s.height()) / 2);
    // A radius of zero or less, after clamping, falls back to a plain rectangle.
    if (rad <= 0) return addRect(s);
    moveTo({s.minX() + rad, s.minY()});
    // Each arc's leading lineTo draws the straight edge before its corner. The last arc ends back
    // at the starting point, so close() adds no visible edge.
    addArc({s.maxX() - rad, s.minY() + rad}, rad, -kPi / 2, 0, true);
    addArc({s.maxX() - rad, s.maxY() - rad}, rad, 0, kPi / 2, true);
    addArc({s.minX() + rad, s.maxY() - rad}, rad, kPi / 2, kPi, true);
    addArc({s.minX() + rad, s.minY() + rad}, rad, kPi, 3 * kPi / 2, true);
    close();
}

void Path::addPath(const Path& other, const AffineTransform& t) {
    for (const Element& e : other.elements_) {
        Element m = e;
        // All three slots are transformed, including those the op does not use.
        for (Point& p : m.p)
            p = t.apply(p);
        elements_.push_back(m);
    }
    // The current and start points are taken from the other path, so later calls continue where it
    // left off.
    current_ = t.apply(other.current_);
    start_ = t.apply(other.start_);
}

void Path::close() {
    // A second close in a row adds nothing.
    if (elements_.empty() || elements_.back().op == Op::Close) return;
    elements_.push_back({Op::Close, {}});
    current_ = start_;
}

Rect Path::bounds() const {
    Rect out = Rect::null();
    // Starting from Rect::null(), each point is merged in as a zero-size rectangle, so an empty
    // path stays null.
    auto add = [&](Point p) { out = out.unionWith(Rect(p.x, p.y, 0, 0)); };
    for (const Element& e : elements_) {
        switch (e.op) {
            case Op::Move:
            case Op::Line:
                add(e.p[0]);
                break;
            case Op::Quad:
                add(e.p[0]);
                add(e.p[1]);
                break;
            case Op::Cubic:
                for (const Point& p : e.p)
                    add(p);
                break;
            case Op::Close:
                break;
        }
    }
    return out;
}

}  // namespace gfx
