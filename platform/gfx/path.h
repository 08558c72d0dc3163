#pragma once

#include <optional>
#include <vector>

#include "gfx/affine_transform.h"
#include "gfx/geometry.h"

namespace gfx {

// A recorded outline of sub-paths, replayed into a Context to fill, stroke or clip.
class Path {
  public:
    enum class Op { Move, Line, Quad, Cubic, Close };
    struct Element {
        Op op;
        Point p[3];  // Move/Line: p[0]; Quad: control p[0], end p[1]; Cubic: p[0], p[1], end p[2]
    };

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    // Corners of the given radius (clamped to half the shorter side).
    static Path roundedRect(const Rect& r, float radius);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    // Angles in radians from +x; clockwise as seen on screen (y down). Joins the current point
    // to the arc's start with a line, as drawing APIs usually do.
    void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, float radius);
    void addPath(const Path& other, const AffineTransform& t = {});
    void close();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Point currentPoint() const { return current_; }
    // Bounding box of all points, control points included; Rect::null() when empty.
    Rect bounds() const;
    // The rectangle when the path is exactly one closed, upright rectangle (as addRect makes).
    std::optional<Rect> asRect() const;

  private:
    std::vector<Element> elements_;
    Point current_;
    Point start_;
};

}  // namespace gfx
