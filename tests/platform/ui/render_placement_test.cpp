// Where views land on the device pixel grid, and which backgrounds still show when drawing skips
// what opaque subviews cover.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/shape_layer.h"
#include "ui_test.h"

namespace {

using zorvan::testing::UiTest;

class RenderPlacementTest : public UiTest {};

// How many pixels differ between two pictures of the same size.
int mismatchedPixels(const gfx::Image& a, const gfx::Image& b) {
    int mismatches = 0;
    for (int y = 0; y < b.pixelHeight(); ++y)
        for (int x = 0; x < b.pixelWidth(); ++x)
            mismatches += a.pixel(x, y) != b.pixel(x, y);
    return mismatches;
}

// A picture at scale 1 with every pixel different, so a pixel drawn out of place or resampled
// shows; translucent, its rows grow more opaque downwards.
gfx::ImagePtr everyPixelDifferent(int width, int height, bool translucent) {
    gfx::Context c({float(width), float(height)}, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            c.setFillColor(gfx::Color::rgb255(255 * x / width, 255 * y / height, (x + y) % 2 * 255,
                                              translucent ? 180 + 60 * y / height : 255));
            c.fillRect({float(x), float(y), 1, 1});
        }
    return c.makeImage();
}

void expectNear(gfx::Rgba8 got, gfx::Rgba8 want, const std::string& where) {
    constexpr int kTolerance = 3;
    EXPECT_NEAR(got.r, want.r, kTolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.g, want.g, kTolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.b, want.b, kTolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.a, want.a, kTolerance) << where << " got " << got << " want " << want;
}

const gfx::Rgba8 kRed{255, 0, 0, 255};
const gfx::Rgba8 kWhite{255, 255, 255, 255};
const gfx::Rgba8 kPink{255, 128, 128, 255};  // white half over red

// Each view's corner goes to the device pixel nearest its exact place, whatever its
// superview's own rounding did, so a solid view shows no blended column.
TEST_F(RenderPlacementTest, ViewsLandOnTheDevicePixelNearestTheirExactPlace) {
    struct Case {
        float parentX, childX;  // points, at scale 2
        int firstColumn;        // the child's first device column
    };
    const std::vector<Case> cases = {
        {0, 1.2f, 2},       // 2.4 px
        {0, 1.3f, 3},       // 2.6 px
        {0.24f, 0.24f, 1},  // 0.96 px: not the parent's 0 plus the child's own 0
        {0.26f, 0.26f, 1},  // 1.04 px: not the parent's 1 plus the child's own 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentX << " + " << c.childX);
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 6, 1));
        root->setBackgroundColor(gfx::Color::whiteColor());
        auto parent = fnd::make<ui::View>(gfx::Rect(c.parentX, 0, 6, 1));
        auto child = fnd::make<ui::View>(gfx::Rect(c.childX, 0, 2, 1));
        child->setBackgroundColor(gfx::Color::redColor());
        parent->addSubview(child);
        root->addSubview(parent);
        auto image = ui::render(*root, 2);
        ASSERT_NE(image, nullptr);
        for (int x = 0; x < 12; ++x) {
            const bool red = x >= c.firstColumn && x < c.firstColumn + 4;
            EXPECT_EQ(image->pixel(x, 1), red ? kRed : kWhite) << "column " << x;
        }
    }
}

// A picture shown at its pixel size off the grid is copied pixel for pixel, not resampled.
TEST_F(RenderPlacementTest, PictureOffTheGridKeepsItsPixels) {
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255};
    auto picture = gfx::Image::fromRGBA(2, 2, rgba, 2);
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 4, 4));
    root->setBackgroundColor(gfx::Color::whiteColor());
    auto view = fnd::make<ui::ImageView>(picture);
    view->setFrame({1.3f, 0.7f, 1, 1});  // 2.6, 1.4 device pixels
    root->addSubview(view);
    auto image = ui::render(*root, 2);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(image->pixel(3 + x, 1 + y), picture->pixel(x, y)) << x << "," << y;
}

// A red 10 × 10 point view at scale 2 with one subtree over it: where red must still show.
TEST_F(RenderPlacementTest, BackgroundsShowWhereSubviewsDoNotCoverThemOpaquely) {
    const auto opaque = [](gfx::ImagePtr image) {
        return gfx::Image::decode(image->encodePNG(), image->scale());
    };
    struct Probe {
        int x, y;
        gfx::Rgba8 colour;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>()> make;
        std::vector<Probe> probes;
    };
    const auto white = [](gfx::Rect frame) {
        auto v = fnd::make<ui::View>(frame);
        v->setBackgroundColor(gfx::Color::whiteColor());
        return v;
    };
    const std::vector<Case> cases = {
        {"an edge between device pixels blends with the red",
         [&] {
             return white({0, 0, 10, 5.25f});
         },
         {{5, 9, kWhite}, {5, 10, kPink}, {5, 11, kRed}}},
        {"a translucent view",
         [&] {
             auto v = white({0, 0, 10, 10});
             v->setAlpha(0.5f);
             return v;
         },
         {{5, 5, kPink}}},
        {"a translucent background",
         [&] {
             auto v = white({0, 0, 10, 10});
             v->setBackgroundColor(gfx::Color::white(1, 0.5f));
             return v;
         },
         {{5, 5, kPink}}},
        {"rounded corners",
         [&] {
             auto v = white({0, 0, 10, 10});
             v->layer().setCornerRadius(3);
             return v;
         },
         {{0, 0, kRed}, {10, 10, kWhite}}},
        {"a mask",
         [&] {
             auto v = white({0, 0, 10, 10});
             auto mask = fnd::make<ui::ShapeLayer>();
             mask->setPath(gfx::Path::ellipse({0, 0, 10, 10}));
             v->layer().setMask(mask);
             return v;
         },
         {{0, 0, kRed}, {10, 10, kWhite}}},
        {"a turned view",
         [&] {
             auto v = white({2, 2, 6, 6});
             v->setTransform(gfx::AffineTransform::makeRotation(0.785398f));
             return v;
         },
         {{0, 0, kRed}, {10, 10, kWhite}}},
        {"a container clipping its opaque subview",
         [&] {
             auto box = fnd::make<ui::View>(gfx::Rect(0, 0, 5, 10));
             box->setClipsToBounds(true);
             box->addSubview(white({0, 0, 10, 10}));
             return box;
         },
         {{5, 5, kWhite}, {15, 5, kRed}}},
        {"a picture with clear pixels",
         [&] {
             return fnd::make<ui::ImageView>(
                 opaque(gfx::Image::filled(20, 20, gfx::Color::white(1, 0.5f), 2)));
         },
         {{5, 5, kPink}}},
        {"an opaque picture fitted into a wider view",
         [&] {
             auto v = fnd::make<ui::ImageView>(
                 opaque(gfx::Image::filled(10, 10, gfx::Color::whiteColor(), 2)));
             v->setFrame({0, 0, 10, 5});
             v->setContentMode(ui::ContentMode::ScaleAspectFit);
             return v;
         },
         {{10, 5, kWhite}, {1, 5, kRed}, {18, 5, kRed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 10, 10));
        root->setBackgroundColor(gfx::Color::redColor());
        root->addSubview(c.make());
        auto image = ui::render(*root, 2);
        ASSERT_NE(image, nullptr);
        for (const auto& p : c.probes)
            expectNear(image->pixel(p.x, p.y), p.colour,
                       std::to_string(p.x) + "," + std::to_string(p.y));
    }
}

// A translucent view's layer is as large as its drawing; a subview moved onto the grid may
// reach a pixel further, and that part is not cut off.
TEST_F(RenderPlacementTest, TranslucentViewKeepsWhatItsSnappedSubviewsDraw) {
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 20, 2));
    auto faded = fnd::make<ui::View>(gfx::Rect(0, 0, 5, 2));
    faded->setAlpha(0.5f);
    auto bar = fnd::make<ui::View>(gfx::Rect(5.6f, 0, 5.3f, 2));  // exactly 5.6 to 10.9
    bar->setBackgroundColor(gfx::Color::redColor());
    faded->addSubview(bar);
    root->addSubview(faded);
    auto image = ui::render(*root, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(5, 1).a, 0);
    EXPECT_GT(image->pixel(6, 1).a, 100);
    EXPECT_GT(image->pixel(11, 1).a, 0) << "drawn from 6 to 11.3 once on the grid";
    EXPECT_EQ(image->pixel(12, 1).a, 0);
}

// A stretched or scaled picture is drawn once at its pixel size and copied after: the pixels
// are those of drawing it in place, and follow a new size or a new picture.
TEST_F(RenderPlacementTest, PictureDrawnAtItsPixelSizeFollowsSizeAndPicture) {
    // 8 × 8 points at scale 2 with 3-point caps: a dark rim round a light centre.
    const auto framed = [](gfx::Color rim) {
        gfx::Context c({8, 8}, 2);
        c.setFillColor(rim);
        c.fillRect({0, 0, 8, 8});
        c.setFillColor(gfx::Color::white(0.9f));
        c.fillRect({2, 2, 4, 4});
        return c.makeImage()->stretchable(3, 3);
    };
    auto view = fnd::make<ui::ImageView>(framed(gfx::Color::blueColor()));
    struct Step {
        const char* name;
        gfx::Size size;
        gfx::ImagePtr picture;  // null: keep the one shown
    };
    const std::vector<Step> steps = {
        {"stretched", {20, 12}, nullptr},
        {"again, from the kept bitmap", {20, 12}, nullptr},
        {"a new size", {30, 10}, nullptr},
        {"a new picture", {30, 10}, framed(gfx::Color::greenColor())},
        {"shrunk below the caps", {4, 4}, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.picture) view->setImage(s.picture);
        view->setFrame({{0, 0}, s.size});
        auto image = ui::render(*view, 2);
        ASSERT_NE(image, nullptr);
        gfx::Context expected(s.size, 2);
        expected.drawImage(view->image(), {{0, 0}, s.size});
        auto want = expected.makeImage();
        int mismatches = 0;
        for (int y = 0; y < want->pixelHeight(); ++y)
            for (int x = 0; x < want->pixelWidth(); ++x)
                mismatches += image->pixel(x, y) != want->pixel(x, y);
        EXPECT_EQ(mismatches, 0);
    }
}

// A scaled picture whose edges fall inside device pixels is kept padded out to whole pixels and
// clipped to its place when copied: the pixels stay those of drawing it in place, edges too.
TEST_F(RenderPlacementTest, PictureWithEdgesInsidePixelsMatchesDrawingInPlace) {
    auto picture = everyPixelDifferent(7, 5, true);
    auto root = fnd::make<ui::View>(gfx::Rect{0, 0, 24, 16});
    auto view = fnd::make<ui::ImageView>(picture);
    root->addSubview(view);
    struct Step {
        const char* name;
        gfx::Rect frame;
        float scale;
    };
    const std::vector<Step> steps = {
        {"fractional edges", {1.3f, 2.1f, 10.45f, 7.7f}, 2},
        {"again, from the kept bitmap", {1.3f, 2.1f, 10.45f, 7.7f}, 2},
        {"moved by a fraction of a pixel", {1.55f, 2.35f, 10.45f, 7.7f}, 2},
        {"a whole-pixel origin, fractional size", {2, 3, 9.3f, 6.1f}, 2},
        {"scale 3", {0.4f, 1.2f, 11.1f, 8.05f}, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        view->setFrame(s.frame);
        auto image = ui::render(*root, s.scale);
        ASSERT_NE(image, nullptr);
        gfx::Context expected(root->bounds().size, s.scale);
        // The view's corner lands on the nearest device pixel; its far edges stay where they fall.
        expected.translate(std::round(s.frame.x() * s.scale) / s.scale,
                           std::round(s.frame.y() * s.scale) / s.scale);
        expected.drawImage(picture, {{0, 0}, s.frame.size});
        auto want = expected.makeImage();
        ASSERT_EQ(image->pixelWidth(), want->pixelWidth());
        EXPECT_EQ(mismatchedPixels(*image, *want), 0);
    }
}

// A scaled picture sliding across the screen (a carousel's page turning) is scaled once: its
// far edges fall at the same fraction of a pixel wherever it is, though the float arithmetic
// of each place rounds them a little differently.
TEST_F(RenderPlacementTest, PictureSlidingAcrossTheScreenIsScaledOnce) {
    gfx::Context c({8, 6}, 1);
    c.setFillColor(gfx::Color::blueColor());
    c.fillRect({0, 0, 8, 6});
    auto picture = c.makeImage();
    auto root = fnd::make<ui::View>(gfx::Rect{0, 0, 640, 160});
    auto view = fnd::make<ui::ImageView>(picture);
    root->addSubview(view);
    struct Case {
        const char* name;
        float scale;
        gfx::Size size;
    };
    const std::vector<Case> cases = {
        {"a window's odd scale", 1.80282f, {310, 145}},
        {"scale 2, fractional size", 2, {310.3f, 145.7f}},
        {"scale 3", 3, {150.1f, 40.2f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view->setFrame({{0, 5}, k.size});
        ASSERT_TRUE(ui::render(*root, k.scale));
        const auto before = ui::ImageView::picturesResampled();
        for (float x = 1; x < 320; x += 23.7f) {
            view->setFrame({{x, 5}, k.size});
            ASSERT_TRUE(ui::render(*root, k.scale));
        }
        EXPECT_EQ(ui::ImageView::picturesResampled(), before);
    }
}

// An opaque picture sliding with its edges inside device pixels (a carousel's page turning) is
// copied onto the screen with only its edge pixels blended, and shows the pixels of blending
// its whole kept copy (as the same pixels not known to be opaque are drawn).
TEST_F(RenderPlacementTest, SlidingOpaquePictureBlendsOnlyItsEdges) {
    auto opaque = everyPixelDifferent(9, 7, false);
    ASSERT_TRUE(opaque->isOpaque());
    auto unknown = gfx::Image::fromARGB32(
        9, 7, std::vector<std::uint8_t>(opaque->data(), opaque->data() + opaque->stride() * 7),
        opaque->stride());
    ASSERT_FALSE(unknown->isOpaque());
    const auto screen = [](const gfx::ImagePtr& picture) {
        auto root = fnd::make<ui::View>(gfx::Rect{0, 0, 160, 40});
        root->addSubview(fnd::make<ui::ImageView>(picture));
        return root;
    };
    auto root = screen(opaque), reference = screen(unknown);
    struct Case {
        const char* name;
        float scale;
        gfx::Size size;
        float y;
    };
    const std::vector<Case> cases = {
        {"fractional width and height", 2, {30.3f, 20.7f}, 5},
        {"fractional top", 2, {31.f, 21.f}, 5.3f},
        {"a window's odd scale", 1.80282f, {31.f, 20.f}, 4},
        {"scale 3", 3, {25.1f, 17.2f}, 3.1f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (float x = 0.35f; x < 120; x += 13.7f) {
            SCOPED_TRACE(x);
            root->subviews()[0]->setFrame({{x, k.y}, k.size});
            reference->subviews()[0]->setFrame({{x, k.y}, k.size});
            auto want = ui::render(*reference, k.scale);
            const auto before = ui::ImageView::keptPixelsBlended();
            auto image = ui::render(*root, k.scale);
            ASSERT_NE(image, nullptr);
            ASSERT_NE(want, nullptr);
            // At most the picture's outermost rows and columns of device pixels.
            const auto edges = 2 * (std::lround(k.size.width * k.scale) + 2) +
                               2 * (std::lround(k.size.height * k.scale) + 2);
            EXPECT_LE(ui::ImageView::keptPixelsBlended() - before, std::uint64_t(edges));
            ASSERT_EQ(image->pixelWidth(), want->pixelWidth());
            EXPECT_EQ(mismatchedPixels(*image, *want), 0);
        }
    }
}

// A picture that lands on device pixels of its own size is copied pixel for pixel, with what
// the view does to it still done: faded, tinted, placed by its content mode, turned.
TEST_F(RenderPlacementTest, PictureAtItsOwnSizeShowsAsDrawnInPlace) {
    const auto picture = everyPixelDifferent(6, 4, true);
    struct Case {
        const char* name;
        gfx::ImagePtr picture;
        gfx::Rect frame;
        float scale;
        float alpha;
        ui::ImageView::Adjustment adjustment;
        ui::ContentMode mode;
    };
    using A = ui::ImageView::Adjustment;
    using M = ui::ContentMode;
    const auto doubled = picture->withScale(2);
    const auto turned = picture->withOrientation(gfx::ImageOrientation::Down);
    const std::vector<Case> cases = {
        {"scale 1", picture, {3, 2, 6, 4}, 1, 1, A::None, M::ScaleToFill},
        {"scale 2, half-point place", doubled, {2.5f, 1.5f, 3, 2}, 2, 1, A::None, M::ScaleToFill},
        {"faded", picture, {3, 2, 6, 4}, 1, 0.5f, A::None, M::ScaleToFill},
        {"darkened", picture, {3, 2, 6, 4}, 1, 1, A::Darken, M::ScaleToFill},
        {"centred in a larger view", picture, {1, 1, 12, 10}, 1, 1, A::None, M::Center},
        {"turned upside down", turned, {3, 2, 6, 4}, 1, 1, A::None, M::ScaleToFill},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.picture, nullptr);
        auto root = fnd::make<ui::View>(gfx::Rect{0, 0, 14, 12});
        root->setBackgroundColor(gfx::Color::rgb255(30, 140, 90));
        auto view = fnd::make<ui::ImageView>(k.picture);
        view->setFrame(k.frame);
        view->setAlpha(k.alpha);
        view->setAdjustment(k.adjustment);
        view->setContentMode(k.mode);
        root->addSubview(view);
        auto image = ui::render(*root, k.scale);
        ASSERT_NE(image, nullptr);

        // The same view drawn by hand: the picture scaled into its place, never copied.
        gfx::Context expected(root->bounds().size, k.scale);
        expected.setFillColor(gfx::Color::rgb255(30, 140, 90));
        expected.fillRect(root->bounds());
        expected.translate(k.frame.x(), k.frame.y());
        expected.beginTransparencyLayer(k.alpha);
        const gfx::Size size = k.picture->size();
        const gfx::Rect place =
            k.mode == M::Center
                ? gfx::Rect{(k.frame.width() - size.width) / 2,
                            (k.frame.height() - size.height) / 2, size.width, size.height}
                : gfx::Rect{{0, 0}, k.frame.size};
        expected.drawImage(k.picture, place);
        if (k.adjustment == A::Darken) {
            expected.setBlendMode(gfx::BlendMode::SourceAtop);
            expected.setFillColor(gfx::Color::white(0, 0.3f));
            expected.fillRect(place);
            expected.setBlendMode(gfx::BlendMode::Normal);
        }
        expected.endTransparencyLayer();
        auto want = expected.makeImage();
        ASSERT_EQ(image->pixelWidth(), want->pixelWidth());
        EXPECT_EQ(mismatchedPixels(*image, *want), 0);
    }
}

}  // namespace
