#pragma once

#include <ostream>
#include <string>

// Single-precision geometry, as the screens were laid out on 32-bit devices. Coordinates have
// their origin at the top left, y growing downwards.
namespace gfx {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    bool operator==(const Point&) const = default;
};

// Straight-line distance between two points.
float distance(Point a, Point b);

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(float t, float l, float b, float r)
        : top(t), left(l), bottom(b), right(r) {}
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    // The rectangle that results from intersecting two disjoint rectangles; union ignores it.
    static Rect null();
    bool isNull() const;

    float x() const { return origin.x; }
    float y() const { return origin.y; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    // Edges of the standardized rectangle (a negative size counts from the other side).
    float minX() const;
    float midX() const;
    float maxX() const;
    float minY() const;
    float midY() const;
    float maxY() const;
    Point center() const { return {midX(), midY()}; }

    // Null, or no area.
    bool isEmpty() const;
    Rect standardized() const;
    // Smallest rectangle on whole numbers that contains this one.
    Rect integral() const;
    Rect offset(float dx, float dy) const;
    // Shrinks by dx on both sides horizontally and dy vertically (grows when negative).
    Rect inset(float dx, float dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect unionWith(const Rect& other) const;
    // Rect::null() when the two do not overlap.
    Rect intersection(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // Half-open: a point on the max edge is outside.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
};

// "{x, y}", "{w, h}", "{{x, y}, {w, h}}" with the shortest form of each number.
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::string toString(const EdgeInsets& e);

std::ostream& operator<<(std::ostream& os, Point p);
std::ostream& operator<<(std::ostream& os, Size s);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e);

}  // namespace gfx
