/*
 * Builds small view trees, draws them with ui::render or ui::renderInContext, and checks chosen
 * pixels of the result. The cases cover clipping to a rounded corner, a round view kept between
 * frames and compared with freshly built copies, masks, alpha, borders, hidden views, transforms,
 * translucent views that draw past their bounds, a half-finished animation and rectangular masks.
 * When no scale is passed, the screen's scale is used, so those tests convert points to pixels
 * through the image's own scale. RenderTest adds nothing to UiTest; the animation test relies on
 * UiTest's clock().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

class RenderTest : public UiTest {};

TEST_F(RenderTest, CornerClippedImageHasTransparentCorners) {
    auto tile = fnd::make<ui::View>(gfx::Rect(0, 0, 40, 40));
    tile->layer().setCornerRadius(10);
    tile->setClipsToBounds(true);
    auto picture = fnd::make<ui::ImageView>(gfx::Image::filled(80, 80, gfx::Color::redColor(), 2));
    tile->addSubview(picture);

    auto image = ui::render(*tile);  // the screen's scale: 80 × 80 pixels
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 80);
    // The screen scale of the test setup is pinned to 2 here; every pixel coordinate below assumes
    // it.
    EXPECT_EQ(image->scale(), 2);
    // The radius is 10 points, which is 20 pixels. Pixel (2, 2) lies about 25.5 pixels from the
    // corner circle's centre (20, 20), so it is cut away; (10, 10) lies about 14.1 away and stays
    // red.
    for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}, {2, 2}})
        EXPECT_EQ(image->pixel(x, y).a, 0) << x << "," << y;
    for (auto [x, y] : {std::pair{40, 0}, {0, 40}, {40, 40}, {79, 40}, {10, 10}}) {
        EXPECT_EQ(image->pixel(x, y), (gfx::Rgba8{255, 0, 0, 255})) << x << "," << y;
    }
    // Without clipping the picture keeps its corners; the background alone is rounded.
    tile->setClipsToBounds(false);
    EXPECT_EQ(ui::render(*tile)->pixel(0, 0).a, 255);
}

// A small round-clipped view of pictures (a head with its ring) is drawn once and copied on
// later frames: every change inside it shows on the next frame, as a freshly built one shows.
TEST_F(RenderTest, ARoundHeadKeptBetweenFramesShowsEveryChange) {
    // The state a head is built from. Each change updates both this and the live views, so
    // build(state) always yields the tree the kept one should now match.
    struct Head {
        gfx::Color picture = gfx::Color::redColor();
        gfx::Color ground = gfx::Color::whiteColor();
        float radius = 20;
        bool ring = true;
        gfx::Point at{10, 10};
        gfx::Point pictureAt{0, 0};
    };
    struct Built {
        std::shared_ptr<ui::View> root;
        std::shared_ptr<ui::View> head;
        std::shared_ptr<ui::ImageView> picture;
        std::shared_ptr<ui::ImageView> ring;
    };
    // A 40-point head with radius 20 is a full circle. The ring is 30% white laid over the
    // picture, and both are subviews clipped by the head's round bounds.
    const auto build = [](const Head& h) {
        Built b;
        b.root = fnd::make<ui::View>(gfx::Rect(0, 0, 80, 80));
        b.root->setBackgroundColor(gfx::Color::rgb255(20, 60, 120));
        b.head = fnd::make<ui::View>(gfx::Rect(h.at.x, h.at.y, 40, 40));
        b.head->setBackgroundColor(h.ground);
        b.head->layer().setCornerRadius(h.radius);
        b.head->setClipsToBounds(true);
        b.picture = fnd::make<ui::ImageView>(gfx::Image::filled(60, 60, h.picture, 2));
        b.picture->setFrame({h.pictureAt.x, h.pictureAt.y, 40, 40});
        b.head->addSubview(b.picture);
        b.ring =
            fnd::make<ui::ImageView>(gfx::Image::filled(80, 80, gfx::Color::white(1, 0.3f), 2));
        b.ring->setFrame({0, 0, 40, 40});
        b.ring->setHidden(!h.ring);
        b.head->addSubview(b.ring);
        b.root->addSubview(b.head);
        return b;
    };
    const auto draw = [](ui::View& root, gfx::Context& context) {
        ui::renderInContext(root, context);
        return context.makeImage();
    };
    Head state;
    Built shown = build(state);
    // One context is reused for every frame, so later frames can come from what was kept. Each
    // fresh tree gets its own context. The root's opaque background covers all 80 × 80 points, so
    // no earlier frame shows through.
    gfx::Context context({80, 80}, 2, true);
    auto first = draw(*shown.root, context);
    ASSERT_TRUE(first);
    // Inside the round: the picture under the ring; at the square's corner: the ground beneath.
    EXPECT_GT(first->pixel(60, 60).r, 200);
    EXPECT_LT(first->pixel(60, 60).g, 100);
    EXPECT_EQ(first->pixel(21, 21), (gfx::Rgba8{20, 60, 120, 255}));
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // Changes pile up: each runs on top of all earlier ones, and "nothing" checks a frame drawn
    // again with no change.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"the picture",
         [&] {
             state.picture = gfx::Color::greenColor();
             shown.picture->setImage(gfx::Image::filled(60, 60, state.picture, 2));
         }},
        {"the ring hidden",
         [&] {
             state.ring = false;
             shown.ring->setHidden(true);
         }},
        {"the picture moved inside",
         [&] {
             state.pictureAt = {6, 3};
             shown.picture->setFrame({6, 3, 40, 40});
         }},
        {"the ground",
         [&] {
             state.ground = gfx::Color::yellowColor();
             shown.head->setBackgroundColor(state.ground);
         }},
        {"the corner radius",
         [&] {
             state.radius = 8;
             shown.head->layer().setCornerRadius(8);
         }},
        {"the head moved",
         [&] {
             state.at = {30, 20};
             shown.head->setFrame({30, 20, 40, 40});
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        auto frame = draw(*shown.root, context);
        Built fresh = build(state);
        gfx::Context freshContext({80, 80}, 2, true);
        auto expected = draw(*fresh.root, freshContext);
        ASSERT_TRUE(frame && expected);
        int different = 0;
        // 160 is 80 points at scale 2, so every pixel of the frame is compared.
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (!(frame->pixel(x, y) == expected->pixel(x, y))) ++different;
        EXPECT_EQ(different, 0);
    }
}

// One view per quarter of the root, plus a turned bar in the bottom-right quarter.
TEST_F(RenderTest, MasksAlphaBordersHiddenViewsAndTransforms) {
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    root->setBackgroundColor(gfx::Color::whiteColor());

    auto disc = fnd::make<ui::View>(gfx::Rect(0, 0, 50, 50));
    disc->setBackgroundColor(gfx::Color::blueColor());
    auto mask = fnd::make<ui::ShapeLayer>();
    mask->setPath(gfx::Path::ellipse({0, 0, 50, 50}));
    disc->layer().setMask(mask);
    root->addSubview(disc);

    auto faded = fnd::make<ui::View>(gfx::Rect(50, 0, 50, 50));
    faded->setBackgroundColor(gfx::Color::blackColor());
    faded->setAlpha(0.5f);
    root->addSubview(faded);

    auto framed = fnd::make<ui::View>(gfx::Rect(0, 50, 50, 50));
    framed->layer().setBorderWidth(4);
    framed->layer().setBorderColor(gfx::Color::greenColor());
    auto hidden = fnd::make<ui::View>(gfx::Rect(10, 10, 30, 30));
    hidden->setBackgroundColor(gfx::Color::redColor());
    hidden->setHidden(true);
    framed->addSubview(hidden);
    root->addSubview(framed);

    // The checks below place the turned bar at x 70..80, y 55..95, that is, turned about its
    // centre (75, 75).
    auto bar = fnd::make<ui::View>(gfx::Rect(55, 70, 40, 10));  // turned upright: 10 × 40
    bar->setBackgroundColor(gfx::Color::redColor());
    bar->setTransform(gfx::AffineTransform::makeRotation(float(M_PI / 2)));
    root->addSubview(bar);

    auto image = ui::render(*root, 1);
    ASSERT_NE(image, nullptr);
    // (2, 2) lies about 32.5 from the disc's centre (25, 25), past its radius of 25.
    EXPECT_EQ(image->pixel(2, 2), (gfx::Rgba8{255, 255, 255, 255}));  // masked-off corner
    EXPECT_EQ(image->pixel(25, 25), (gfx::Rgba8{0, 0, 255, 255}));    // inside the disc
    gfx::Rgba8 grey = image->pixel(75, 25);
    // Black at alpha 0.5 over white gives 127.5, hence 128 ± 2.
    EXPECT_NEAR(grey.r, 128, 2);                                        // half-black on white
    EXPECT_EQ(image->pixel(1, 75), (gfx::Rgba8{0, 255, 0, 255}));       // border
    // The hidden subview would cover points 10..40 × 60..90 of the root, which includes (25, 75).
    EXPECT_EQ(image->pixel(25, 75), (gfx::Rgba8{255, 255, 255, 255}));  // hidden view not drawn
    EXPECT_EQ(image->pixel(75, 57), (gfx::Rgba8{255, 0, 0, 255}));      // the upright bar
    EXPECT_EQ(image->pixel(60, 75), (gfx::Rgba8{255, 255, 255, 255}));  // not where it lay
}

// A translucent view is composited as one; what it and its subviews draw past its bounds
// still shows.
TEST_F(RenderTest, TranslucentViewsShowWhatTheyDrawPastTheirBounds) {
    struct Case {
        const char* name;
        std::function<void(ui::View& faded)> build;
        gfx::Point outside;  // in the root's points, outside the faded view's bounds
    };
    const auto red = gfx::Color::redColor();
    // In each case the probed point lies outside the faded view's square, 40..60 on both axes in
    // the root.
    const std::vector<Case> cases = {
        {"a picture centred in a smaller view",
         [&](ui::View& faded) {
             auto picture = fnd::make<ui::ImageView>(gfx::Rect(0, 0, 20, 20));
             picture->setImage(gfx::Image::filled(40, 40, red));
             picture->setContentMode(ui::ContentMode::Center);
             faded.addSubview(picture);
         },
         {33, 33}},
        {"a subview placed outside",
         [&](ui::View& faded) {
             auto square = fnd::make<ui::View>(gfx::Rect(-15, -15, 10, 10));
             square->setBackgroundColor(red);
             faded.addSubview(square);
         },
         {30, 30}},
        {"a subview's shadow",
         [&](ui::View& faded) {
             auto square = fnd::make<ui::View>(gfx::Rect(0, 0, 20, 20));
             square->setBackgroundColor(red);
             square->layer().setShadowColor(red);
             square->layer().setShadowOpacity(1);
             square->layer().setShadowOffset({15, 15});
             square->layer().setShadowRadius(0);
             faded.addSubview(square);
         },
         {72, 72}},
        {"a sublayer's shape",
         [&](ui::View& faded) {
             // The path is in the faded layer's own space, so it lands at 25..35 in the root.
             auto shape = fnd::make<ui::ShapeLayer>();
             shape->setPath(gfx::Path::rect({-15, -15, 10, 10}));
             shape->setFillColor(red);
             faded.layer().addSublayer(shape);
         },
         {30, 30}},
    };
    for (const auto& test : cases) {
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
        root->setBackgroundColor(gfx::Color::whiteColor());
        auto faded = fnd::make<ui::View>(gfx::Rect(40, 40, 20, 20));
        faded->setAlpha(0.8f);
        root->addSubview(faded);
        test.build(*faded);
        auto image = ui::render(*root);
        ASSERT_NE(image, nullptr);
        // The image has the screen's scale, so points are converted through it rather than through
        // a fixed 2.
        const float scale = image->scale();
        const gfx::Rgba8 seen =
            image->pixel(int(test.outside.x * scale), int(test.outside.y * scale));
        // Red at 0.8 over white keeps r at 255 and leaves g near 51, under the bound of 100.
        EXPECT_EQ(seen.r, 255) << test.name;
        EXPECT_LT(seen.g, 100) << test.name;
    }
}

TEST_F(RenderTest, MidAnimationStateIsDrawn) {
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 10));
    auto block = fnd::make<ui::View>(gfx::Rect(0, 0, 10, 10));
    block->setBackgroundColor(gfx::Color::blackColor());
    root->addSubview(block);
    // The model frame jumps to x 90 at once; the render must show the value in flight instead.
    // Linear over 1 s, after 0.5 s the block sits at x 45..55.
    ui::View::animate(1.0, 0, ui::AnimationOption::CurveLinear, [&] {
        block->setFrame({90, 0, 10, 10});
    });
    clock().advance(0.5);
    auto image = ui::render(*root, 1);
    EXPECT_EQ(image->pixel(50, 5).a, 255);
    // The root has no background, so pixels the block has left or not yet reached stay fully
    // clear.
    EXPECT_EQ(image->pixel(5, 5).a, 0);
    EXPECT_EQ(image->pixel(95, 5).a, 0);
}

TEST_F(RenderTest, RectangularMasksStillHideWhatLiesOutsideThem) {
    // Blue 40 × 40 view with a red subview reaching 10 points past its right edge, over white.
    struct Case {
        const char* name;
        gfx::Rect maskFrame;  // the mask layer's frame in the view
        gfx::Rect maskPath;   // the rectangle in the mask's own space
        bool blueAt30, redAt45;
    };
    // The view covers x 0..40 and the subview x 35..50, so (30, 30) tests the view and (45, 15)
    // the part of the subview past its edge. Wherever the mask hides both, the root's white shows.
    const std::vector<Case> cases = {
        {"the view's bounds: the subview is cut", {0, 0, 40, 40}, {0, 0, 40, 40}, true, false},
        {"the left half", {0, 0, 40, 40}, {0, 0, 20, 40}, false, false},
        {"moved by its frame", {20, 0, 40, 40}, {0, 0, 40, 40}, true, true},
        {"holding everything", {0, 0, 60, 40}, {0, 0, 60, 40}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 60, 40));
        root->setBackgroundColor(gfx::Color::whiteColor());
        auto view = fnd::make<ui::View>(gfx::Rect(0, 0, 40, 40));
        view->setBackgroundColor(gfx::Color::blueColor());
        auto sub = fnd::make<ui::View>(gfx::Rect(35, 10, 15, 10));
        sub->setBackgroundColor(gfx::Color::redColor());
        view->addSubview(sub);
        auto mask = fnd::make<ui::ShapeLayer>();
        mask->setFrame(c.maskFrame);
        mask->setPath(gfx::Path::rect(c.maskPath));
        view->layer().setMask(mask);
        root->addSubview(view);
        auto image = ui::render(*root, 1);
        ASSERT_NE(image, nullptr);
        const gfx::Rgba8 white{255, 255, 255, 255}, blue{0, 0, 255, 255}, red{255, 0, 0, 255};
        EXPECT_EQ(image->pixel(30, 30), c.blueAt30 ? blue : white);
        EXPECT_EQ(image->pixel(45, 15), c.redAt45 ? red : white);
    }
}

}  // namespace
