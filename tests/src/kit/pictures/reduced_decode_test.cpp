/*
 * Checks that the pick normalisation and the 640 crop and scale rules give the same result from a
 * photo still held as JPEG bytes as from the fully decoded photo. For each of six cases the step
 * runs twice: once on an eagerly decoded image, once on a deferred image made from the same bytes.
 * The deferred image must stay undecoded. Both outputs must match in size, the deferred one must
 * be orientation Up, and difference() must find only small per-channel errors. The inputs are a
 * synthetic 2560 × 1920 JPEG and a copy of it tagged with EXIF orientation 6.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "kit/pictures/GRImageTool.h"
#include "kit/pictures/crop_scale_rule.h"
#include "kit/pictures/pin_jie_select_view_base.h"
#include "platform/gfx/gfx_test_util.h"

namespace zorvan {
namespace {

// Light that changes across the picture with a coarse chequer, as a photo's large shapes.
std::string reducedDecodePhoto(int w, int h) {
    // Four bytes per pixel in row-major RGBA. Casting w to size_t first makes w * h * 4 use size_t
    // arithmetic, not int.
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            // Red ramps from 30 at the left edge to just under 230, and green from 40 to just
            // under 220 going down, so neither channel passes 255.
            p[0] = std::uint8_t(x * 200 / w + 30);
            p[1] = std::uint8_t(y * 180 / h + 40);
            // Blue alternates between 90 and 150 in 150-pixel squares, which adds hard edges to
            // the smooth ramps.
            p[2] = std::uint8_t(((x / 150 + y / 150) % 2) * 60 + 90);
            p[3] = 255;
        }
    return gfx::Image::fromRGBA(w, h, rgba.data())->encodeJPEG(0.9f);
}

struct Difference {
    double mean = 0;
    int max = 0;
};

// Compares only RGB and ignores alpha. It walks a's size, so callers must pass images of equal
// size; the test asserts this before calling.
Difference difference(const gfx::Image& a, const gfx::Image& b) {
    Difference d;
    long total = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const gfx::Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
            for (int delta : {p.r - q.r, p.g - q.g, p.b - q.b}) {
                total += std::abs(delta);
                d.max = std::max(d.max, std::abs(delta));
            }
        }
    // The mean is taken over every channel sample. For a 640 × 480 pair the divisor is 3 × 307200
    // = 921600.
    d.mean = double(total) / (3.0 * a.pixelWidth() * a.pixelHeight());
    return d;
}

// A picked photo still in its file: the pick's normalising and the 640 rules decode it
// reduced, never whole, and give what they gave from the fully decoded photo, within a little.
TEST(ReducedDecodeTest, PickAndCropOfAnEncodedPhotoMatchTheFullDecode) {
    const std::string photo = reducedDecodePhoto(2560, 1920);
    const std::string turned = gfx::testing::jpegWithExifOrientation(photo, 6);
    using Step = std::function<gfx::ImagePtr(const gfx::ImagePtr&)>;
    struct Case {
        const char* name;
        const std::string& bytes;
        Step step;
    };
    const std::vector<Case> cases = {
        {"pick, turned right", turned, &pin_jie_select_view_base::normalised_img},
        {"pick, upright", photo, &pin_jie_select_view_base::normalised_img},
        {"crop of the whole photo", photo,
         [](const gfx::ImagePtr& p) {
             return cropThrough640Rule(p, {0, 0, 2560, 1920});
         }},
        {"cover crop of the turned photo", turned,
         [](const gfx::ImagePtr& p) {
             return cropThrough640Rule(p, {0, -320, 1920, 1280});
         }},
        {"640 rule of the turned photo", turned, &GRImageTool::scaleImageTo640},
        {"tall crop", photo,
         [](const gfx::ImagePtr& p) {
             return cropThrough640Rule(p, {-640, 0, 1280, 1920});
         }},
    };
    for (const auto& c : cases) {
        // Reference path: the step runs on an image decoded in full up front.
        auto full = c.step(gfx::Image::decode(c.bytes));
        auto encoded = gfx::Image::deferred(c.bytes);
        ASSERT_TRUE(full && encoded) << c.name;
        auto reduced = c.step(encoded);
        ASSERT_TRUE(reduced) << c.name;
        // After the step, the deferred source must still hold no decoded pixels, so the step must
        // have read it without a whole decode.
        EXPECT_FALSE(encoded->hasDecodedPixels()) << c.name;
        ASSERT_EQ(reduced->pixelWidth(), full->pixelWidth()) << c.name;
        ASSERT_EQ(reduced->pixelHeight(), full->pixelHeight()) << c.name;
        // Even the EXIF-turned input must come out as Up, so any rotation has to be applied to the
        // pixels themselves.
        EXPECT_EQ(reduced->orientation(), gfx::ImageOrientation::Up) << c.name;
        const Difference d = difference(*reduced, *full);
        // Tolerances: mean error under one level per channel, and no single sample off by 24 or
        // more.
        EXPECT_LT(d.mean, 1.0) << c.name;
        EXPECT_LT(d.max, 24) << c.name;
    }
}

}  // namespace
}  // namespace zorvan
