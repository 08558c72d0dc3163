/*
 * Checks the geometry value types: how Rect unites, intersects, insets, rounds, contains and
 * prints; in what order AffineTransform composes and whether inversion undoes it; and which paths
 * Path::asRect accepts as one rectangle. Each test runs a table of inputs with hand-worked
 * expected results, so a failure reports the inputs that broke.
 */
#include "gfx/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "gfx/affine_transform.h"
#include "gfx/path.h"

namespace gfx {
namespace {

TEST(RectTest, UnionAndIntersection) {
    struct Case {
        Rect a, b, united, common;
    };
    // In the third case {10, 10, -10, -10} becomes {0, 0, 10, 10} before its union with {5, 0, 10,
    // 5} gives {0, 0, 15, 10}.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},
        // Negative sizes are standardized first.
        {{10, 10, -10, -10}, {5, 0, 10, 5}, {0, 0, 15, 10}, {5, 0, 5, 5}},
        // Touching edges share a zero-width strip.
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 15, 10}, {10, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.unionWith(c.b), c.united) << c.a << " " << c.b;
        EXPECT_EQ(c.a.intersection(c.b), c.common) << c.a << " " << c.b;
    }
    // Disjoint rects intersect to the null rect, which counts as both null and empty.
    Rect apart = Rect(0, 0, 1, 1).intersection(Rect(5, 5, 1, 1));
    EXPECT_TRUE(apart.isNull());
    EXPECT_TRUE(apart.isEmpty());
    // The null rect is the identity for union, so the other operand comes back unchanged.
    EXPECT_EQ(Rect::null().unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    // The touching rects above have a zero-width, non-null intersection, yet intersects still
    // reports false for them.
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 5, 5)));
}

TEST(RectTest, InsetIntegralContains) {
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(-1, -1), Rect(-1, -1, 12, 12));
    // Insetting 3 from each side of a width of 4 leaves -2, so the result is null rather than a
    // rect of negative size.
    EXPECT_TRUE(Rect(0, 0, 4, 4).inset(3, 0).isNull());
    // The expected Rect(2, 1, 4, 6) shows EdgeInsets runs top, left, bottom, right: left 2 and top
    // 1 move the origin, and 10 - 2 - 4 = 4 wide and 10 - 1 - 3 = 6 high remain.
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 4, 6));
    // integral floors the origin and ceils the far edge: 1.2 + 2.7 = 3.9 rounds up to 4, so the
    // height is 4 - 1 = 3.
    EXPECT_EQ(Rect(0.5f, 1.2f, 2.2f, 2.7f).integral(), Rect(0, 1, 3, 3));
    // Negative coordinates floor away from zero: -0.5 becomes -1 and the far edge 0.5 becomes 1,
    // giving a width of 2.
    EXPECT_EQ(Rect(-0.5f, -0.5f, 1, 1).integral(), Rect(-1, -1, 2, 2));

    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains(Point(0, 0)));
    EXPECT_TRUE(r.contains(Point(9.99f, 4.99f)));
    EXPECT_FALSE(r.contains(Point(10, 2)));  // max edge is outside
    EXPECT_FALSE(r.contains(Point(2, 5)));
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 5)));
    EXPECT_FALSE(r.contains(Rect(1, 1, 10, 1)));
    EXPECT_EQ(toString(Rect(1, 2.5f, 3, 4)), "{{1, 2.5}, {3, 4}}");
}

TEST(AffineTransformTest, CompositionOrder) {
    // translated() applies the translation first, then the existing scale.
    auto t = AffineTransform::makeScale(2, 3).translated(1, 1);
    // (0, 0) is first translated to (1, 1) and then scaled to (2, 3).
    EXPECT_EQ(t.apply(Point(0, 0)), Point(2, 3));
    // concat applies the left transform first.
    auto u = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(1, 1));
    EXPECT_EQ(u.apply(Point(0, 0)), Point(1, 1));
    // (1, 1) is scaled to (2, 3) and then translated to (3, 4).
    EXPECT_EQ(u.apply(Point(1, 1)), Point(3, 4));

    // A quarter turn takes +x to +y (clockwise on screen).
    auto r = AffineTransform::makeRotation(std::numbers::pi_v<float> / 2);
    Point p = r.apply(Point(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);

    // The corners map (x, y) to (-y, x), so the expected box is their bounds, x from -2 to 0 and y
    // from 0 to 4.
    Rect box = r.apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.x(), -2, 1e-5);
    EXPECT_NEAR(box.width(), 2, 1e-5);
    EXPECT_NEAR(box.height(), 4, 1e-5);
}

TEST(AffineTransformTest, InvertRoundTripsAndSingularStaysPut) {
    const AffineTransform cases[] = {
        AffineTransform::makeTranslation(5, -7),
        AffineTransform::makeScale(2, 0.5f).rotated(0.3f).translated(10, 20),
        AffineTransform(1, 2, 3, 4, 5, 6),
    };
    for (const auto& t : cases) {
        ASSERT_TRUE(t.isInvertible());
        // Applying a transform and then its inverse must bring (3, -4) back to within 1e-4.
        Point q = t.inverted().apply(t.apply(Point(3, -4)));
        EXPECT_NEAR(q.x, 3, 1e-4) << t;
        EXPECT_NEAR(q.y, -4, 1e-4) << t;
        EXPECT_TRUE(t.concat(t.inverted()).apply(Point(1, 1)).x - 1 < 1e-4);
    }
    auto singular = AffineTransform::makeScale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // A singular transform has no inverse, and inverted() hands back the transform unchanged
    // instead of failing.
    EXPECT_EQ(singular.inverted(), singular);
}

}  // namespace
// asRect returns a rect only for one closed, axis-aligned, four-sided path; the direction it is
// drawn in does not matter, while a diamond, rounded corners, an open path, a second subpath or no
// path at all give nullopt.
TEST(PathTest, AsRectKnowsOneUprightRectangleOnly) {
    gfx::Path diamond;
    diamond.moveTo({5, 0});
    diamond.lineTo({10, 5});
    diamond.lineTo({5, 10});
    diamond.lineTo({0, 5});
    diamond.close();
    gfx::Path open;
    open.moveTo({0, 0});
    open.lineTo({10, 0});
    open.lineTo({10, 10});
    open.lineTo({0, 10});
    gfx::Path two = gfx::Path::rect({0, 0, 10, 10});
    two.addRect({20, 0, 5, 5});
    gfx::Path counter;  // drawn down the y axis first
    counter.moveTo({0, 0});
    counter.lineTo({0, 8});
    counter.lineTo({6, 8});
    counter.lineTo({6, 0});
    counter.close();
    struct Case {
        const char* name;
        gfx::Path path;
        std::optional<gfx::Rect> rect;
    };
    const std::vector<Case> cases = {
        {"rectangle", gfx::Path::rect({1.5f, 2, 10.25f, 4}), gfx::Rect{1.5f, 2, 10.25f, 4}},
        {"the other way round", counter, gfx::Rect{0, 0, 6, 8}},
        {"diamond", diamond, std::nullopt},
        {"rounded", gfx::Path::roundedRect({0, 0, 10, 10}, 2), std::nullopt},
        {"not closed", open, std::nullopt},
        {"two rectangles", two, std::nullopt},
        {"empty", gfx::Path(), std::nullopt},
    };
    for (const auto& c : cases) {
        // The case name is attached to any failure inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.asRect(), c.rect);
    }
}

}  // namespace gfx
