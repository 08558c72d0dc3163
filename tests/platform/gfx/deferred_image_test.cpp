/*
 * Tests Image::deferred, which reads only the header of JPEG or PNG bytes to learn size and
 * orientation and decodes the pixels at first use. That decode is shared by every image derived
 * from the same bytes. Damaged headers are refused at once, while damaged pixel data decodes to a
 * blank image of the promised size. reducedCovering can decode a JPEG at a fraction of its size
 * without touching the original. deferredTestGradient supplies test bytes and samePixels compares
 * images exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "gfx/image.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/app_test.h"

namespace gfx {
namespace {

// Smooth in both directions, so a reduced decode stays close to the full one.
ImagePtr deferredTestGradient(int w, int h) {
    // Sized as w × h × 4 bytes for tightly packed RGBA, computed in size_t.
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            // Red rises along x, green along y, and blue and alpha are fixed. For example, x = 20
            // of w = 40 gives 20 × 255 / 40 = 127.
            p[0] = std::uint8_t(x * 255 / w);
            p[1] = std::uint8_t(y * 255 / h);
            p[2] = 128;
            p[3] = 255;
        }
    return Image::fromRGBA(w, h, rgba.data());
}

// Exact comparison, pixel by pixel, after checking that the sizes match.
bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

TEST(DeferredImageTest, HeaderGivesSizeAndOrientationUntilThePixelsAreFirstUsed) {
    const std::string jpeg = deferredTestGradient(40, 20)->encodeJPEG(0.9f);
    struct Case {
        const char* name;
        std::string bytes;
        float scale;
        ImageOrientation orientation;
        Size size;
    };
    // EXIF orientation 6 reads as Right and swaps the point size to 20 × 40; scale 2 halves the
    // point size to 20 × 10.
    const std::vector<Case> cases = {
        {"jpeg", jpeg, 1, ImageOrientation::Up, {40, 20}},
        {"jpeg turned right",
         testing::jpegWithExifOrientation(jpeg, 6),
         1,
         ImageOrientation::Right,
         {20, 40}},
        {"jpeg at scale 2", jpeg, 2, ImageOrientation::Up, {20, 10}},
        {"png", deferredTestGradient(6, 4)->encodePNG(), 1, ImageOrientation::Up, {6, 4}},
    };
    for (const auto& c : cases) {
        DecodeOptions options;
        options.scale = c.scale;
        auto image = Image::deferred(c.bytes, options);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->orientation(), c.orientation) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
        // Deriving a reoriented copy must not decode anything.
        auto turned = image->withOrientation(ImageOrientation::Down);
        EXPECT_FALSE(image->hasDecodedPixels()) << c.name;
        // A derived picture's first use decodes for every picture sharing the bytes.
        ASSERT_TRUE(turned->data());
        EXPECT_TRUE(image->hasDecodedPixels()) << c.name;
        // The deferred decode must match an eager decode made with the same options.
        EXPECT_TRUE(samePixels(*image, *Image::decode(c.bytes, options))) << c.name;
    }
}

TEST(DeferredImageTest, DamagedHeadersGiveNoPictureAndDamagedPixelsComeOutBlank) {
    const std::string jpeg = deferredTestGradient(64, 48)->encodeJPEG(0.9f);
    const std::string png = deferredTestGradient(8, 8)->encodePNG();
    std::string badPngHeader = png;
    // Offset past the 8-byte signature, the 8-byte chunk length and type, and 13 header data
    // bytes, which lands on the header chunk's checksum.
    badPngHeader[8 + 8 + 13] ^= 1;  // the header chunk's checksum
    // These are refused when the image is made: no bytes, non-image text, a header cut short, or
    // dimensions too large to accept.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"empty", ""},
        {"html", "<html>502</html>"},
        {"jpeg cut in its header", jpeg.substr(0, 200)},
        {"jpeg claiming 30000x10", testing::jpegWithSize(jpeg, 30000, 10)},
        {"png bad header checksum", badPngHeader},
        {"png 100000 wide", testing::pngHeaderOnly(100000, 1)},
    };
    for (const auto& [name, bytes] : refused)
        EXPECT_EQ(Image::deferred(bytes), nullptr) << name;

    std::string badPngData = png;
    // Flips a byte inside the image data chunk, so the header stays valid and only decoding fails.
    badPngData[testing::pngChunkOffset(badPngData, "IDAT") + 9] ^= 0x5a;
    struct Blank {
        const char* name;
        std::string bytes;
        int w, h;
    };
    // The JPEG is kept up to 40 bytes past its start-of-scan marker, so the header is whole but
    // the scan data is not.
    const std::vector<Blank> blank = {
        {"jpeg cut after its header", jpeg.substr(0, jpeg.find("\xff\xda") + 40), 64, 48},
        {"png bad data checksum", badPngData, 8, 8},
    };
    for (const auto& c : blank) {
        auto image = Image::deferred(c.bytes);
        ASSERT_TRUE(image) << c.name;
        // The size promised from the header holds once the pixels fail.
        EXPECT_EQ(image->pixel(c.w / 2, c.h / 2), Rgba8{}) << c.name;
        // A blank image still has the full row stride of 4 bytes per promised pixel.
        EXPECT_EQ(image->stride(), 4 * c.w) << c.name;
        EXPECT_EQ(image->resized(c.w, c.h)->pixel(c.w - 1, c.h - 1), Rgba8{}) << c.name;
    }

    zorvan::testing::TempDir dir;
    // A missing file gives no image.
    EXPECT_EQ(Image::deferredFromFile(dir.file("missing.jpg")), nullptr);
    ASSERT_TRUE(fnd::file::writeAtomic(dir.file("photo@2x.jpg"), jpeg));
    auto fromFile = Image::deferredFromFile(dir.file("photo@2x.jpg"));
    ASSERT_TRUE(fromFile);
    // The "@2x" name gives scale 2, so the 64 × 48 pixels become 32 × 24 points.
    EXPECT_EQ(fromFile->size(), Size(32, 24));
    // The bytes were read at once: the file going away changes nothing.
    ASSERT_TRUE(fnd::file::removeAll(dir.file("photo@2x.jpg")));
    EXPECT_TRUE(samePixels(*fromFile, *Image::decode(jpeg)));
}

TEST(DeferredImageTest, FirstUseFromManyThreadsDecodesOnce) {
    auto image = Image::deferred(deferredTestGradient(300, 200)->encodeJPEG(0.9f));
    ASSERT_TRUE(image);
    constexpr int kThreads = 8;
    std::vector<const std::uint8_t*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i, copy = image->withScale(1)] { seen[i] = copy->data(); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(seen[i], image->data()) << i;
}

TEST(DeferredImageTest, ReducedCopyCoversTheAskedSizeAndKeepsPointSizeAndOrientation) {
    const std::string jpeg = deferredTestGradient(400, 300)->encodeJPEG(0.9f);
    const std::string turned = testing::jpegWithExifOrientation(jpeg, 6);
    struct Case {
        const char* name;
        const std::string& bytes;
        int wantW, wantH;  // upright
        int storedW, storedH;
    };
    // The smallest reduced decode that still covers the request is chosen. A quarter of 400 × 300
    // is exactly 100 × 75. Asking 101 wide needs a half, 200 × 150. An eighth is 50 × 37.5,
    // rounded up to 38. For the turned image the request is in upright sides, so 75 × 100 maps to
    // stored 100 × 75.
    const std::vector<Case> cases = {
        {"a quarter", jpeg, 100, 75, 100, 75},
        {"a quarter too narrow: a half", jpeg, 101, 75, 200, 150},
        {"an eighth, rounded up", jpeg, 50, 10, 50, 38},
        {"turned: upright sides asked", turned, 75, 100, 100, 75},
        {"turned: too tall for a quarter", turned, 75, 101, 200, 150},
    };
    for (const auto& c : cases) {
        auto image = Image::deferred(c.bytes);
        ASSERT_TRUE(image) << c.name;
        auto reduced = image->reducedCovering(c.wantW, c.wantH);
        ASSERT_TRUE(reduced) << c.name;
        EXPECT_EQ(reduced->pixelWidth(), c.storedW) << c.name;
        EXPECT_EQ(reduced->pixelHeight(), c.storedH) << c.name;
        EXPECT_EQ(reduced->orientation(), image->orientation()) << c.name;
        // Each side is off by no more than the rounding of its reduced pixels.
        const float step = float(image->pixelWidth()) / float(reduced->pixelWidth());
        EXPECT_NEAR(reduced->size().width, image->size().width, step) << c.name;
        EXPECT_NEAR(reduced->size().height, image->size().height, step) << c.name;
        // Making the reduced copy leaves the original undecoded.
        EXPECT_FALSE(image->hasDecodedPixels()) << c.name;
        DecodeOptions options;
        // Decoding with this minimum pixel size must give exactly the reduced copy's pixels.
        options.minimumPixelSize = Size(float(c.storedW), float(c.storedH));
        EXPECT_TRUE(samePixels(*reduced, *Image::decode(c.bytes, options))) << c.name;
    }
}

TEST(DeferredImageTest, ReducedCopyIsThePictureItselfWhenNoReductionApplies) {
    const std::string jpeg = deferredTestGradient(400, 300)->encodeJPEG(0.9f);
    auto decoded = Image::deferred(jpeg);
    ASSERT_TRUE(decoded && decoded->data());
    auto untouched = Image::deferred(jpeg);
    struct Case {
        const char* name;
        ImagePtr image;
        int wantW, wantH;
    };
    // No reduction applies when the pixels are decoded already, to a PNG, or when the half, 200
    // wide, is too narrow for 201.
    const std::vector<Case> cases = {
        {"already decoded", decoded, 100, 75},
        {"decoded eagerly", Image::decode(jpeg), 100, 75},
        {"png", Image::deferred(deferredTestGradient(400, 300)->encodePNG()), 100, 75},
        {"nothing smaller covers it", untouched, 201, 150},
    };
    for (const auto& c : cases) {
        const bool wasDecoded = c.image->hasDecodedPixels();
        auto same = c.image->reducedCovering(c.wantW, c.wantH);
        ASSERT_TRUE(same) << c.name;
        EXPECT_EQ(same->size(), c.image->size()) << c.name;
        // Getting the image back must not trigger a decode that had not yet happened.
        EXPECT_EQ(same->hasDecodedPixels(), wasDecoded) << c.name;
        EXPECT_EQ(same->data(), c.image->data()) << c.name;
    }
}

}  // namespace
}  // namespace gfx
