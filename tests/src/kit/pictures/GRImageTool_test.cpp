/*
 * Exercises GRImageTool's picture helpers on small synthetic pictures whose colours or alpha
 * reveal which pixels were kept, scaled or turned: the 640 rule, centre crops to an exact size,
 * view snapshots, upright redraws by orientation, and the chat bubble images with their matching
 * mask layers. Each test builds its input, calls one helper and samples a few pixels or the whole
 * picture. The last one also renders a chat screen to a PNG with real text measurement.
 */
#include "kit/pictures/GRImageTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/shape_layer.h"

namespace zorvan::testing {
namespace {

using gfx::ImageOrientation;
using gfx::Rgba8;

// Columns of one colour each, so a crop shows which part of the picture it kept.
gfx::ImagePtr columns(int w, int h, const std::vector<Rgba8>& colours) {
    // Pixels are stored row by row, four bytes each. Column x takes colour x·n/w, so 200 wide with
    // four colours gives columns 0–49, 50–99, 100–149 and 150–199.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba8& p = colours[static_cast<std::size_t>(x) * colours.size() / w];
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return gfx::Image::fromRGBA(w, h, rgba.data());
}

const Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class GRImageToolTest : public UiTest {};

TEST_F(GRImageToolTest, The640RuleDropsTheOuterPixels) {
    struct Case {
        int w, h;
        float outW, outH;
        bool same;
    };
    // Pictures whose long side is at most 640 come back as the same object. Larger ones get a 640
    // long side less one pixel at each end: 1280 × 960 becomes 640 × 480, then 638 × 478; 641 × 20
    // becomes about 640 × 20, then 638 × 18.
    for (const Case& c : std::vector<Case>{{640, 480, 640, 480, true},
                                           {200, 640, 200, 640, true},
                                           {1280, 960, 638, 478, false},
                                           {1000, 1000, 638, 638, false},
                                           {960, 1280, 478, 638, false},
                                           {641, 20, 638, 18, false}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        auto picture = gfx::Image::filled(c.w, c.h, gfx::Color::redColor());
        auto scaled = GRImageTool::scaleImageTo640(picture);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled == picture, c.same);
        EXPECT_EQ(scaled->size(), gfx::Size(c.outW, c.outH));
        EXPECT_EQ(scaled->scale(), 1);
        // Drawn one pixel beyond every edge, so the edges are picture, not blank.
        EXPECT_EQ(scaled->pixel(0, 0), kRed);
        EXPECT_EQ(scaled->pixel(scaled->pixelWidth() - 1, scaled->pixelHeight() - 1), kRed);
    }
    // No picture in, no picture out.
    EXPECT_EQ(GRImageTool::scaleImageTo640(nullptr), nullptr);
}

TEST_F(GRImageToolTest, CropKeepsTheCentreAtExactlyTheSize) {
    // Red, green, green, blue quarters: a square crop of a 2:1 picture keeps the green middle.
    auto wide = columns(200, 100, {kRed, kGreen, kGreen, kBlue});
    struct Case {
        gfx::ImagePtr picture;
        gfx::Size size;
        Rgba8 left, right;
    };
    auto tall = columns(100, 300, {kRed, kBlue});
    // The last two sizes need scaling to cover. For 400 × 100, the 200 × 100 picture is enlarged
    // to 400 × 200 and the middle rows are kept, so red stays left and blue right. For 50 × 20,
    // the tall picture shrinks to 50 × 150 and keeps its 20 middle rows.
    for (const Case& c : std::vector<Case>{{wide, {100, 100}, kGreen, kGreen},
                                           {wide, {60, 60}, kGreen, kGreen},
                                           {wide, {400, 100}, kRed, kBlue},
                                           {tall, {50, 20}, kRed, kBlue},
                                           {nullptr, {30, 10}, Rgba8{}, Rgba8{}}}) {
        SCOPED_TRACE(::testing::Message() << c.size.width << "x" << c.size.height);
        auto cropped = GRImageTool::cropImage_withSize(c.picture, c.size);
        ASSERT_TRUE(cropped);
        EXPECT_EQ(cropped->size(), c.size);
        // The bottom-left and top-right corners show the colours at both ends of the kept width.
        const int bottom = cropped->pixelHeight() - 1;
        EXPECT_EQ(cropped->pixel(0, bottom), c.left);
        EXPECT_EQ(cropped->pixel(cropped->pixelWidth() - 1, 0), c.right);
    }
}

TEST_F(GRImageToolTest, ViewSnapshotHasA640LongSideAndKeepsTheTransform) {
    auto view = add(gfx::Rect(0, 0, 300, 450));
    view->setBackgroundColor(gfx::Color::blueColor());
    const auto turned = gfx::AffineTransform::makeRotation(0.5f);
    view->setTransform(turned);
    // Snapshot of a rotated 300 × 450 view, whose long side is its height.
    auto snapshot = GRImageTool::cropImageTo640ByUsingView(view);
    ASSERT_TRUE(snapshot);
    // 300 × 640/450 = 426.67 is cut to 426; the long side is exactly 640.
    EXPECT_EQ(snapshot->pixelWidth(), 426);
    EXPECT_EQ(snapshot->pixelHeight(), 640);
    // Drawn unturned: the corners are the view's colour.
    EXPECT_EQ(snapshot->pixel(0, 0), kBlue);
    EXPECT_EQ(snapshot->pixel(425, 639), kBlue);
    // The view's own transform is unchanged after the snapshot.
    EXPECT_EQ(view->transform(), turned);
}

TEST_F(GRImageToolTest, UprightRedrawByOrientation) {
    // Stored 4 × 2 with a red first pixel and a green last pixel of the first row.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 255);
    auto paint = [&](int x, int y, Rgba8 p) {
        std::uint8_t* q = &rgba[static_cast<std::size_t>(y * 4 + x) * 4];
        q[0] = p.r, q[1] = p.g, q[2] = p.b, q[3] = p.a;
    };
    paint(0, 0, kRed);
    paint(3, 0, kGreen);
    auto stored = gfx::Image::fromRGBA(4, 2, rgba.data());
    struct Case {
        ImageOrientation orientation;
        int w, h;
        int redX, redY, greenX, greenY;
    };
    // Left turns 4 × 2 into 2 × 4 with the stored first row running up the left column: red at (0,
    // 3), green at (0, 0). Each mirrored form swaps the red and green positions of its plain form.
    for (const Case& c : std::vector<Case>{
             {ImageOrientation::Up, 4, 2, 0, 0, 3, 0},
             {ImageOrientation::Down, 4, 2, 3, 1, 0, 1},
             {ImageOrientation::Left, 2, 4, 0, 3, 0, 0},
             {ImageOrientation::Right, 2, 4, 1, 0, 1, 3},
             {ImageOrientation::UpMirrored, 4, 2, 3, 0, 0, 0},
             {ImageOrientation::DownMirrored, 4, 2, 0, 1, 3, 1},
             {ImageOrientation::LeftMirrored, 2, 4, 0, 0, 0, 3},
             {ImageOrientation::RightMirrored, 2, 4, 1, 3, 1, 0},
         }) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // Scale 2 shows that the result drops back to scale 1, with its pixel size set by
        // orientation alone.
        auto source = stored->withOrientation(c.orientation)->withScale(2);
        auto upright = GRImageTool::correctImageOrientionWithImage(source);
        ASSERT_TRUE(upright);
        // A new picture is expected even for Up.
        EXPECT_NE(upright, source);
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(upright->scale(), 1);
        EXPECT_EQ(upright->pixelWidth(), c.w);
        EXPECT_EQ(upright->pixelHeight(), c.h);
        EXPECT_EQ(upright->pixel(c.redX, c.redY), kRed);
        EXPECT_EQ(upright->pixel(c.greenX, c.greenY), kGreen);
    }
    // A number outside the table gives no picture rather than an exception.
    EXPECT_EQ(GRImageTool::correctImageOrientionWithImage(
                  stored->withOrientation(static_cast<ImageOrientation>(8))),
              nullptr);
    EXPECT_EQ(GRImageTool::correctImageOrientionWithImage(nullptr), nullptr);
}

// Counts a pixel as covered when its alpha exceeds 128, about half opaque.
bool covered(const gfx::ImagePtr& picture, int x, int y) {
    return picture->pixel(x, y).a > 128;
}

TEST_F(GRImageToolTest, BubbleTailsPointOutwardFromTheirSide) {
    // On a 320-point screen a design unit is half a point: the tail's tip is at 20, the body
    // 5 points in from the tail's edge.
    const gfx::Size size(200, 60);
    struct Case {
        const char* name;
        gfx::ImagePtr picture;
        int tailX, bodyEdgeX, farX;
        Rgba8 fill;
    };
    // Own bubble has its tail at the right end (tip column 197, body from 194) and a pink fill.
    // The other's tail is at the left (tip column 2, body from 5) with a white fill.
    for (const Case& c :
         std::vector<Case>{{"own", GRImageTool::chatBubbleImageOfMeWithSize(size), 197, 194, 0,
                            Rgba8{255, 127, 168, 255}},
                           {"other", GRImageTool::chatBubbleImageOfOtherWithSize(size), 2, 5, 199,
                            Rgba8{255, 255, 255, 255}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture);
        EXPECT_EQ(c.picture->size(), size);
        EXPECT_EQ(c.picture->pixel(100, 30), c.fill);
        // Near the tip the tail is a few pixels high around y = 20 and nothing else is there.
        EXPECT_TRUE(covered(c.picture, c.tailX, 20));
        // Four rows above or below the tip, and at row 40, the tail's column is empty.
        EXPECT_FALSE(covered(c.picture, c.tailX, 16));
        EXPECT_FALSE(covered(c.picture, c.tailX, 24));
        EXPECT_FALSE(covered(c.picture, c.tailX, 40));
        EXPECT_TRUE(covered(c.picture, c.bodyEdgeX, 40));
        EXPECT_TRUE(covered(c.picture, c.farX, 30));  // the plain side reaches the edge
        EXPECT_FALSE(covered(c.picture, c.farX, 0));  // but its corners are rounded
    }
}

TEST_F(GRImageToolTest, MasksCoverExactlyTheBubbleOfTheirSide) {
    const gfx::Size size(120, 80);
    struct Case {
        const char* name;
        std::shared_ptr<ui::ShapeLayer> mask;
        gfx::ImagePtr bubble;
    };
    for (const Case& c :
         std::vector<Case>{{"own", GRImageTool::chatImageLayerMaskOfMeWithSize(size),
                            GRImageTool::chatBubbleImageOfMeWithSize(size)},
                           {"other", GRImageTool::chatImageLayerMaskOfOtherWithSize(size),
                            GRImageTool::chatBubbleImageOfOtherWithSize(size)}}) {
        SCOPED_TRACE(c.name);
        // A solid blue view of the bubble's size is masked by the layer and rendered at scale 1.
        // It must show the same alpha as the bubble image, pixel by pixel, within 8 levels for
        // edge smoothing.
        auto message = fnd::make<ui::View>(gfx::Rect(0, 0, size.width, size.height));
        message->setBackgroundColor(gfx::Color::blueColor());
        message->layer().setMask(c.mask);
        auto shown = ui::render(*message, 1);
        ASSERT_TRUE(shown && c.bubble);
        int differing = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (std::abs(shown->pixel(x, y).a - c.bubble->pixel(x, y).a) > 8) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(GRImageToolTest, ChatBubblesScreen) {
    // Real Pango measurement lays out the Chinese labels while this scope lasts.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto chat = add(gfx::Rect(0, 0, 320, 568));
    chat->setBackgroundColor(gfx::Color::rgb255(235, 235, 235));
    auto other = fnd::make<ui::ImageView>(GRImageTool::chatBubbleImageOfOtherWithSize({180, 44}));
    other->setFrame({60, 40, 180, 44});
    auto mine = fnd::make<ui::ImageView>(GRImageTool::chatBubbleImageOfMeWithSize({150, 44}));
    mine->setFrame({110, 100, 150, 44});
    // Shared fixture photographs, masked to the bubbles of each side.
    const std::string works = "work-" + fixtureModel(1).id;
    // Each photo is cropped to twice its frame in pixels (240 × 320 for a 120 × 160 frame) and
    // masked by the bubble of its side.
    auto photo =
        fnd::make<ui::ImageView>(fixturePictureCropped(works + "-1.jpg", gfx::Size(240, 320)));
    photo->setFrame({140, 160, 120, 160});
    photo->layer().setMask(GRImageTool::chatImageLayerMaskOfMeWithSize({120, 160}));
    auto theirs =
        fnd::make<ui::ImageView>(fixturePictureCropped(works + "-2.jpg", gfx::Size(320, 240)));
    theirs->setFrame({60, 340, 160, 120});
    theirs->layer().setMask(GRImageTool::chatImageLayerMaskOfOtherWithSize({160, 120}));
    // Bubbles and photos go in before the labels, so the text draws over the bubbles.
    for (const auto& v : {other, mine, photo, theirs})
        chat->addSubview(v);
    const struct {
        gfx::Rect frame;
        const char* text;
    } lines[] = {{{72, 40, 160, 44}, "周六上午有空吗?"}, {{118, 100, 132, 44}, "有空, 沙面见"}};
    for (const auto& line : lines) {
        auto label = fnd::make<ui::Label>(line.frame);
        label->setText(line.text);
        label->setFont(gfx::Font::systemFont(15));
        chat->addSubview(label);
    }
    // The whole window is rendered, not only the chat view, and written to the screens path.
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_bubbles.png")));
}

}  // namespace
}  // namespace zorvan::testing
