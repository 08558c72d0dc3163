/*
 * Checks the pixel-level image helpers in general_deal_fun and UIImage_Category against pictures
 * whose every pixel encodes its own stored position. With that encoding, each output pixel can be
 * traced back to the input pixel it came from. The tests cover redrawing every orientation
 * upright, bilinear resampling for rotateImage_for_120, the 240 and 640 size limits,
 * cover-and-crop filling, view snapshots, round-corner clipping, and picture lookup by key in
 * kPictureFolder. Expected values are either computed by hand in the test or compared against the
 * platform's own upright() rendering.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/UIImage_Category.h"
#include "kit/general_deal_fun.h"
#include "platform/ui/ui_test.h"

namespace zorvan::testing {
namespace {

using gfx::ImageOrientation;
using gfx::Rgba8;

// A picture whose every pixel tells where it was stored.
gfx::ImagePtr coded(int w, int h, const std::function<Rgba8(int, int)>& colour) {
    // Pixels are appended row by row as four RGBA bytes, which is the layout fromRGBA reads.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba8 p = colour(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return gfx::Image::fromRGBA(w, h, rgba.data());
}

// The red channel encodes x (20, 90 or 160 for x = 0..2) and the green channel encodes y (30 or
// 120 for y = 0..1), so every pixel of the 3x2 test picture is distinct.
Rgba8 where(int x, int y) {
    return {static_cast<std::uint8_t>(20 + x * 70), static_cast<std::uint8_t>(30 + y * 90), 7, 255};
}

class GeneralDealFunImagesTest : public UiTest {};

// Each case turns the same 3x2 stored picture and checks the upright output's size, every one of
// its pixels, and that its orientation and scale are reset.
TEST_F(GeneralDealFunImagesTest, EveryOrientationIsDrawnUpright) {
    const int w = 3, h = 2;
    auto stored = coded(w, h, where);
    struct Case {
        ImageOrientation orientation;
        int outW, outH;
        // The stored pixel shown at (x, y) of the upright picture.
        std::function<std::pair<int, int>(int, int)> source;
    };
    // Worked example for Right: the output is 2x3, and output (0, 0) shows stored (0, h - 1) = (0,
    // 1).
    std::vector<Case> cases = {
        {ImageOrientation::Up, 3, 2,
         [](int x, int y) {
             return std::pair{x, y};
         }},
        {ImageOrientation::Down, 3, 2,
         [](int x, int y) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
        {ImageOrientation::Left, 2, 3,
         [](int x, int y) {
             return std::pair{w - 1 - y, x};
         }},
        {ImageOrientation::Right, 2, 3,
         [](int x, int y) {
             return std::pair{y, h - 1 - x};
         }},
        {ImageOrientation::UpMirrored, 3, 2,
         [](int x, int y) {
             return std::pair{w - 1 - x, y};
         }},
        {ImageOrientation::DownMirrored, 3, 2,
         [](int x, int y) {
             return std::pair{x, h - 1 - y};
         }},
        {ImageOrientation::LeftMirrored, 2, 3,
         [](int x, int y) {
             return std::pair{y, x};
         }},
        {ImageOrientation::RightMirrored, 2, 3,
         [](int x, int y) {
             return std::pair{w - 1 - y, h - 1 - x};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // A scale of 2 is applied so the test can check that the result comes back at scale 1.
        auto turned = stored->withOrientation(c.orientation)->withScale(2);
        auto out = general_deal_fun::rotateImage(turned);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->orientation(), ImageOrientation::Up);
        EXPECT_EQ(out->scale(), 1);
        ASSERT_EQ(out->pixelWidth(), c.outW);
        ASSERT_EQ(out->pixelHeight(), c.outH);
        // Besides the hand-written mapping, every pixel must also match the platform's upright
        // rendering of the same picture.
        auto platform = turned->upright();
        for (int y = 0; y < c.outH; ++y) {
            for (int x = 0; x < c.outW; ++x) {
                auto [sx, sy] = c.source(x, y);
                EXPECT_EQ(out->pixel(x, y), where(sx, sy)) << x << "," << y;
                EXPECT_EQ(out->pixel(x, y), platform->pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// Every resampled pixel is checked against a hand-computed value. The ratio between input and
// output size decides where the samples fall.
TEST_F(GeneralDealFunImagesTest, ResamplingTo300PixelsMixesNeighboursAndStaysInsideTheBitmap) {
    struct Case {
        const char* what;
        gfx::ImagePtr image;
        int outW, outH;
        // Expected output pixel, straight RGBA.
        std::function<Rgba8(int, int)> expected;
    };
    // The red channel wraps every 200 columns and the green channel grows by 60 per row, so
    // neighbouring samples differ and any mixing shows up in the result.
    auto ramp = [](int x, int y) {
        return Rgba8{static_cast<std::uint8_t>(x % 200), static_cast<std::uint8_t>(y * 60), 9, 255};
    };
    // At ratio 2 each output pixel falls exactly on stored pixel (2x, 2y) with a zero fraction, so
    // no mixing happens.
    std::vector<Case> cases = {
        // Ratio 1: the last column and row read their neighbours at the edge (weight 0).
        {"small keeps its size", coded(2, 2, where), 2, 2, where},
        {"square keeps its size", coded(301, 301, ramp), 301, 301, ramp},
        {"wide, ratio 2", coded(600, 2, ramp), 300, 1,
         [&](int x, int y) { return ramp(2 * x, 2 * y); }},
        {"tall, ratio 2", coded(2, 600, where), 1, 300,
         [](int, int y) {
             // This is where(0, 2y): the cast to uint8_t wraps 30 + 2y * 90 modulo 256, the same
             // way where() does.
             return Rgba8{20, static_cast<std::uint8_t>(30 + 2 * y * 90), 7, 255};
         }},
        // Ratio 1.5: odd columns sit halfway between two stored pixels.
        {"wide, ratio 1.5", coded(450, 3, ramp), 300, 2,
         [&](int x, int y) {
             // For x = 1, sx = 1.5, giving x0 = 1 and fx = 0.5, so columns 1 and 2 each contribute
             // half.
             double sx = x * 1.5, sy = y * 1.5;
             int x0 = int(sx), y0 = int(sy);
             double fx = sx - x0, fy = sy - y0;
             auto mixed = [&](int channel) {
                 auto at = [&](int px, int py) {
                     Rgba8 p = ramp(px, py);
                     return double(channel == 0 ? p.r : channel == 1 ? p.g : p.b);
                 };
                 double v = (1 - fx) * (1 - fy) * at(x0, y0) + fx * (1 - fy) * at(x0 + 1, y0) +
                            (1 - fx) * fy * at(x0, y0 + 1) + fx * fy * at(x0 + 1, y0 + 1);
                 // Adding 0.5 before truncating rounds to the nearest value.
                 return static_cast<std::uint8_t>(v + 0.5);
             };
             return Rgba8{mixed(0), mixed(1), mixed(2), 255};
         }},
        // Transparent pixels come out opaque black (their premultiplied colour).
        {"transparent becomes black",
         coded(2, 1,
               [](int x, int) {
                   // Alpha is 0 only at x == 0, where the output must be opaque black.
                   return Rgba8{200, 100, 50, static_cast<std::uint8_t>(x == 0 ? 0 : 255)};
               }),
         2, 1,
         [](int x, int) {
             return x == 0 ? Rgba8{0, 0, 0, 255} : Rgba8{200, 100, 50, 255};
         }},
        {"very thin keeps one row", coded(900, 1, ramp), 300, 1,
         [&](int x, int) { return ramp(3 * x, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = general_deal_fun::rotateImage_for_120(c.image);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->pixelWidth(), c.outW);
        ASSERT_EQ(out->pixelHeight(), c.outH);
        // At most the first three mismatches per case are reported, which keeps a wrong case from
        // flooding the log.
        int mismatches = 0;
        for (int y = 0; y < c.outH; ++y) {
            for (int x = 0; x < c.outW; ++x) {
                if (out->pixel(x, y) != c.expected(x, y) && ++mismatches <= 3)
                    ADD_FAILURE() << x << "," << y << ": " << out->pixel(x, y) << " expected "
                                  << c.expected(x, y);
            }
        }
    }
    // The stored orientation stays with the copy.
    auto turned = coded(2, 2, where)->withOrientation(ImageOrientation::Right);
    // The resampled copy keeps the Right orientation rather than being redrawn upright.
    EXPECT_EQ(general_deal_fun::rotateImage_for_120(turned)->orientation(),
              ImageOrientation::Right);
}

// Each case pairs a limiter with an input and expects both a size and whether the very same
// pointer comes back.
TEST_F(GeneralDealFunImagesTest, SizeLimits) {
    auto picture = [](int w, int h, ImageOrientation o = ImageOrientation::Up) {
        return gfx::Image::filled(w, h, gfx::Color::redColor())->withOrientation(o);
    };
    struct Case {
        const char* what;
        std::function<gfx::ImagePtr(const gfx::ImagePtr&)> limit;
        gfx::ImagePtr in;
        gfx::Size out;
        bool same;  // the very same picture comes back
    };
    // big(len) caps the longer side at len. For example, 640x480 with 240 gives a factor of 240 /
    // 640 = 0.375, producing 240x180.
    auto big = [](float len) {
        return [len](const gfx::ImagePtr& i) {
            return general_deal_fun::getImageFrom_image_640_with_big_len(i, len);
        };
    };
    auto for640 = [](const gfx::ImagePtr& i) {
        return general_deal_fun::rotateImage_for_640_with_size(i, 640);
    };
    // The for640 cases differ from getImageFrom_image_640: an upright 640x480 comes back as a new
    // picture, while 320x200 comes back unchanged. Turned inputs are redrawn with their sides
    // swapped, and 1280x960 Left is also halved, giving 480x640.
    std::vector<Case> cases = {
        {"240 on 640x480", big(240), picture(640, 480), {240, 180}, false},
        {"240 on 200x100", big(240), picture(200, 100), {200, 100}, true},
        {"640 on 640x480",
         general_deal_fun::getImageFrom_image_640,
         picture(640, 480),
         {640, 480},
         true},
        {"640 on 1280x960",
         general_deal_fun::getImageFrom_image_640,
         picture(1280, 960),
         {640, 480},
         false},
        {"upright 640x480", for640, picture(640, 480), {640, 480}, false},
        {"upright 320x200", for640, picture(320, 200), {320, 200}, true},
        {"turned 320x200", for640, picture(320, 200, ImageOrientation::Right), {200, 320}, false},
        {"turned 1280x960", for640, picture(1280, 960, ImageOrientation::Left), {480, 640}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = c.limit(c.in);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), c.out);
        EXPECT_EQ(out == c.in, c.same);
        // Every newly drawn picture is upright.
        if (!c.same) {
            EXPECT_EQ(out->orientation(), ImageOrientation::Up);
        }
    }
    // A null input gives a null result.
    EXPECT_EQ(general_deal_fun::getImageFrom_image_640(nullptr), nullptr);
}

TEST_F(GeneralDealFunImagesTest, FillSizeCoversAndCentres) {
    // Left half red, right half blue.
    auto halves = coded(4, 2, [](int x, int) {
        return x < 2 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
    });
    // Covering 2x2 needs a factor of max(2 / 4, 2 / 2) = 1, so the 4x2 picture is cropped to its
    // middle columns 1 and 2. That leaves red on the left and blue on the right.
    auto out = general_deal_fun::fillSize_viewsize(halves, {2, 2});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), gfx::Size(2, 2));
    EXPECT_EQ(out->pixel(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(out->pixel(1, 1), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GeneralDealFunImagesTest, SnapshotsOfAView) {
    auto view = add({0, 0, 10, 5});
    view->setBackgroundColor(gfx::Color::greenColor());
    auto red = fnd::make<ui::View>(gfx::Rect(0, 0, 5, 5));
    red->setBackgroundColor(gfx::Color::redColor());
    view->addSubview(red);

    // The 10x5 view is green, with a 5x5 red subview covering its left half.
    auto shot = general_deal_fun::getImageFromView(view);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), gfx::Size(10, 5));
    EXPECT_EQ(shot->pixel(1, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(shot->pixel(8, 1).a, 0);  // the background was cleared

    // The 1920 variant scales by 1920 / 10 = 192, giving 960 rows. Pixel (900, 500) maps to about
    // (4.7, 2.6) in the view, which is inside the red square.
    auto large = general_deal_fun::getImageFromView_1920(view);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->pixelWidth(), 1920);
    EXPECT_EQ(large->pixelHeight(), 960);
    EXPECT_EQ(large->pixel(900, 500), (Rgba8{255, 0, 0, 255}));
}

TEST_F(GeneralDealFunImagesTest, RoundCornersClipToTheInscribedEllipse) {
    auto one = coded(1, 1, where);
    // A 1x1 picture keeps its only pixel unchanged.
    auto clippedOne = UIImage_Category::roundCorners(one);
    ASSERT_TRUE(clippedOne);
    EXPECT_EQ(clippedOne->pixel(0, 0), where(0, 0));

    auto square = gfx::Image::filled(8, 8, gfx::Color::redColor());
    auto round = UIImage_Category::roundCorners(square);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), gfx::Size(8, 8));
    // The corners of the 8x8 picture fall outside the inscribed ellipse and become transparent.
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}})
        EXPECT_EQ(round->pixel(x, y).a, 0);
    EXPECT_EQ(round->pixel(4, 4), (Rgba8{255, 0, 0, 255}));
    // Pixel (4, 1) lies near the top edge at the middle and is still inside the ellipse.
    EXPECT_EQ(round->pixel(4, 1).a, 255);
}

TEST_F(GeneralDealFunImagesTest, PicturesByKeyTryTheOtherEnding) {
    std::string folder = fnd::Sandbox::documentsPath(general_deal_fun::kPictureFolder);
    ASSERT_TRUE(fnd::file::createDirectories(folder));
    ASSERT_TRUE(gfx::Image::filled(3, 2, gfx::Color::blueColor())->writePNG(folder + "/pic.png"));
    ASSERT_TRUE(fnd::file::writeAtomic(folder + "/broken.png", "not a picture"));

    // Asking for .jpg also finds the .png file, but .gif is not tried, an undecodable file gives
    // null, and a key that climbs out of the folder gives null.
    EXPECT_EQ(general_deal_fun::get_img_by_key("pic.png")->size(), gfx::Size(3, 2));
    EXPECT_EQ(general_deal_fun::get_img_by_key("pic.jpg")->size(), gfx::Size(3, 2));
    EXPECT_EQ(general_deal_fun::get_img_by_key("pic.gif"), nullptr);
    EXPECT_EQ(general_deal_fun::get_img_by_key("broken.png"), nullptr);
    EXPECT_EQ(general_deal_fun::get_img_by_key("../near_collision_support_dir/pic.png"), nullptr);
}

}  // namespace
}  // namespace zorvan::testing
