#include "gfx/context.h"

#include <gtest/gtest.h>

#include <numbers>

namespace gfx {
namespace {

const Rgba8 kClear{0, 0, 0, 0};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kWhite{255, 255, 255, 255};

TEST(ContextTest, CircleClipLeavesCornersTransparent) {
    Context c(Size(40, 40), 2);
    c.save();
    c.clipToPath(Path::ellipse(Rect(0, 0, 40, 40)));
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 40, 40));
    c.restore();
    auto img = c.makeImage();
    ASSERT_EQ(img->pixelWidth(), 80);
    EXPECT_EQ(img->size(), Size(40, 40));
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {79, 0}, {0, 79}, {79, 79}, {8, 8}})
        EXPECT_EQ(img->pixel(x, y), kClear) << x << "," << y;
    EXPECT_EQ(img->pixel(40, 40), kRed);
    EXPECT_EQ(img->pixel(40, 1), kRed);  // the top of the circle
    // After restore the clip is gone.
    c.setFillColor(Color::blueColor());
    c.fillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(c.makeImage()->pixel(0, 0), kBlue);
}

TEST(ContextTest, FillRulesDifferOnAHole) {
    // Two squares wound the same way: the inner one is a hole only under even-odd.
    Path p;
    p.addRect(Rect(0, 0, 30, 30));
    p.addRect(Rect(10, 10, 10, 10));
    struct Case {
        FillRule rule;
        Rgba8 centre;
    };
    for (const Case& k : {Case{FillRule::NonZero, kRed}, Case{FillRule::EvenOdd, kClear}}) {
        Context fill(Size(30, 30));
        fill.setFillColor(Color::redColor());
        fill.fillPath(p, k.rule);
        EXPECT_EQ(fill.makeImage()->pixel(15, 15), k.centre);
        EXPECT_EQ(fill.makeImage()->pixel(5, 5), kRed);

        Context clip(Size(30, 30));
        clip.clipToPath(p, k.rule);
        clip.setFillColor(Color::redColor());
        clip.fillRect(Rect(0, 0, 30, 30));
        EXPECT_EQ(clip.makeImage()->pixel(15, 15), k.centre);
    }
}

TEST(ContextTest, BlendModesMakeMasks) {
    // Destination-out punches the shape's alpha out of what is there; source-in keeps the new
    // colour only where there was something.
    Context c(Size(20, 10));
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 20, 10));
    c.setBlendMode(BlendMode::DestinationOut);
    c.fillRect(Rect(0, 0, 10, 10));
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(5, 5), kClear);
    EXPECT_EQ(img->pixel(15, 5), kRed);

    c.setBlendMode(BlendMode::SourceAtop);
    c.setFillColor(Color::blueColor());
    c.fillRect(Rect(0, 0, 20, 10));
    img = c.makeImage();
    EXPECT_EQ(img->pixel(5, 5), kClear);
    EXPECT_EQ(img->pixel(15, 5), kBlue);

    c.setBlendMode(BlendMode::Normal);
    c.clearRect(Rect(15, 0, 5, 10));
    EXPECT_EQ(c.makeImage()->pixel(17, 5), kClear);

    Context opaque(Size(4, 4), 1, true);
    EXPECT_EQ(opaque.makeImage()->pixel(1, 1), (Rgba8{0, 0, 0, 255}));
}

TEST(ContextTest, AlphaAndTransparencyLayers) {
    Context c(Size(30, 10));
    c.setAlpha(0.5f);
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 10, 10));
    // Two overlapping shapes in one layer composite once: no darker overlap.
    c.beginTransparencyLayer(1);
    c.setFillColor(Color::blueColor());
    c.fillRect(Rect(10, 0, 15, 10));
    c.fillRect(Rect(15, 0, 15, 10));
    c.endTransparencyLayer();
    auto img = c.makeImage();
    EXPECT_NEAR(img->pixel(5, 5).a, 128, 1);
    EXPECT_EQ(img->pixel(5, 5).r, 255);
    EXPECT_NEAR(img->pixel(12, 5).a, 128, 1);
    EXPECT_NEAR(img->pixel(20, 5).a, 128, 1);  // overlap, same as single
    // Unbalanced calls do nothing.
    c.endTransparencyLayer();
    c.restore();
    c.restore();
    EXPECT_TRUE(c.isValid());
}

// Drawing inside the extent, in a layer kept to it, shows as in a layer over the whole
// bitmap, whatever the transform; drawing after the layer is not cut by it.
TEST(ContextTest, ALayerKeptToAnExtentShowsAsAWholeOne) {
    struct Case {
        const char* name;
        AffineTransform transform;
    };
    const std::vector<Case> cases = {
        {"whole pixels", AffineTransform::makeTranslation(3, 4)},
        {"part pixels", AffineTransform::makeTranslation(3.3f, 4.6f)},
        {"scaled", AffineTransform::makeScale(1.3f, 0.7f)},
        {"turned", AffineTransform::makeRotation(0.4f).concat(
                       AffineTransform::makeTranslation(12.5f, 2.25f))},
    };
    const Rect extent(2.4f, 1.7f, 11.2f, 9.1f);
    const auto draw = [&](const AffineTransform& transform, bool kept) {
        Context c(Size(30, 24), 2);
        c.setFillColor(Color::blueColor());
        c.fillRect(Rect(0, 0, 30, 24));
        c.save();
        c.concat(transform);
        if (kept)
            c.beginTransparencyLayer(0.6f, extent);
        else
            c.beginTransparencyLayer(0.6f);
        c.setFillColor(Color::redColor());
        c.fillPath(Path::ellipse(extent));
        c.fillRect(extent.inset(2, 2));
        c.endTransparencyLayer();
        c.setFillColor(Color::whiteColor());
        c.fillRect(Rect(extent.maxX() - 1, extent.maxY() - 1, 6, 6));
        c.restore();
        return c.makeImage();
    };
    for (const auto& test : cases) {
        auto whole = draw(test.transform, false);
        auto kept = draw(test.transform, true);
        int differing = 0;
        for (int y = 0; y < whole->pixelHeight(); ++y)
            for (int x = 0; x < whole->pixelWidth(); ++x)
                differing += whole->pixel(x, y) == kept->pixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0) << test.name;
    }
}

TEST(ContextTest, TransformsMoveDrawingAndRestore) {
    Context c(Size(20, 20));
    c.save();
    c.translate(10, 10);
    c.rotate(std::numbers::pi_v<float> / 2);
    // A unit square at (2, 0) turned a quarter lands at (10 - 1, 12).
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(2, 0, 4, 1));
    EXPECT_EQ(c.transform().apply(Point(2, 0)), Point(10, 12));
    c.restore();
    EXPECT_TRUE(c.transform().isIdentity());
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(9, 13), kRed);
    EXPECT_EQ(img->pixel(13, 10), kClear);

    Context scaled(Size(10, 10), 3);
    EXPECT_TRUE(scaled.transform().isIdentity());  // user space is in points
    scaled.concat(AffineTransform::makeScale(2, 2));
    EXPECT_EQ(scaled.transform().apply(Point(1, 1)), Point(2, 2));
}

TEST(ContextTest, LineCapsAndCurrentPath) {
    // A round or square cap reaches past the end point; a butt cap stops at it.
    struct Case {
        LineCap cap;
        bool pastEnd;
    };
    for (const Case& k :
         {Case{LineCap::Butt, false}, Case{LineCap::Round, true}, Case{LineCap::Square, true}}) {
        Context c(Size(30, 10));
        c.setStrokeColor(Color::redColor());
        c.setLineWidth(6);
        c.setLineCap(k.cap);
        c.strokeLine(Point(5, 5), Point(20, 5));
        auto img = c.makeImage();
        EXPECT_EQ(img->pixel(12, 5), kRed);
        EXPECT_EQ(img->pixel(21, 5).a > 200, k.pastEnd) << int(k.cap);
    }

    // A shape call leaves the current path alone.
    Context c(Size(20, 20));
    c.setFillColor(Color::blueColor());
    c.moveTo(Point(0, 0));
    c.lineTo(Point(10, 0));
    c.lineTo(Point(10, 10));
    c.closePath();
    c.fillRect(Rect(15, 15, 5, 5));
    c.setFillColor(Color::redColor());
    c.fillCurrentPath();
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(8, 2), kRed);
    EXPECT_EQ(img->pixel(2, 8), kClear);
    EXPECT_EQ(img->pixel(17, 17), kBlue);
}

TEST(ContextTest, PatternColourTilesFromTheOrigin) {
    // A 2×2 tile: red on the top row, white below.
    const std::uint8_t rgba[] = {255, 0,   0,   255, 255, 0,   0,   255,
                                 255, 255, 255, 255, 255, 255, 255, 255};
    auto tile = Image::fromRGBA(2, 2, rgba);
    Context c(Size(10, 10));
    c.setFillColor(Color::pattern(tile));
    c.fillRect(Rect(1, 1, 8, 8));
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(0, 0), kClear);
    EXPECT_EQ(img->pixel(1, 1), kWhite);  // row 1 of the tile: anchored at the origin
    EXPECT_EQ(img->pixel(3, 2), kRed);
    EXPECT_EQ(img->pixel(3, 5), kWhite);
    EXPECT_EQ(img->pixel(9, 9), kClear);
}

TEST(ContextTest, ImagesScaleIntoTheirRect) {
    auto red = Image::filled(4, 4, Color::redColor(), 2);  // 2×2 points
    EXPECT_EQ(red->size(), Size(2, 2));
    Context c(Size(10, 10), 2);
    c.drawImage(red, Point(1, 1));
    c.drawImage(red, Rect(5, 5, 4, 2));
    c.setAlpha(0.5f);
    c.drawImage(red, Rect(0, 8, 2, 2));
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(2, 2), kRed);
    EXPECT_EQ(img->pixel(5, 5), kRed);
    EXPECT_EQ(img->pixel(6, 6), kClear);
    EXPECT_EQ(img->pixel(17, 13), kRed);
    EXPECT_EQ(img->pixel(17, 14), kClear);
    EXPECT_NEAR(img->pixel(1, 17).a, 128, 1);
}

}  // namespace
}  // namespace gfx
