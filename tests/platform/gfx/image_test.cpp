/*
 * Exercises Image end to end: orientations, JPEG and PNG encoding and decoding, scaled and
 * EXIF-aware decoding, refusal of damaged or oversized bytes from memory and from files, reuse of
 * released bitmap memory, size limits, stretchable caps, resizing and the named-image cache.
 * Pictures are built in code from raw RGBA bytes or by filling rects on a Context and taking
 * makeImage. They are then encoded, damaged with the gfx_test_util.h helpers, decoded and compared
 * pixel by pixel against the source or against hand-written expectations.
 */
#include "gfx/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "gfx/context.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/app_test.h"

namespace gfx {
namespace {

using testing::kSix;
using testing::sixColourPicture;

// Colour distance allowing for JPEG loss.
void expectNear(Rgba8 got, Rgba8 want, int tolerance, const std::string& where) {
    // Each channel is checked on its own, so a pixel within tolerance on three channels still
    // fails on the fourth.
    EXPECT_NEAR(got.r, want.r, tolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.g, want.g, tolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.b, want.b, tolerance) << where << " got " << got << " want " << want;
    EXPECT_NEAR(got.a, want.a, tolerance) << where << " got " << got << " want " << want;
}

// A quadrant picture of flat colours that survive JPEG well away from the edges.
ImagePtr quadrants(int w, int h) {
    // The four fills tile the context without gaps: i % 2 picks the column and i / 2 the row, so
    // for 64×48 i = 3 fills Rect(32, 24, 32, 24).
    Context c{Size(float(w), float(h))};
    const Color colours[4] = {Color::rgb255(200, 30, 30), Color::rgb255(30, 200, 30),
                              Color::rgb255(30, 30, 200), Color::rgb255(220, 220, 220)};
    for (int i = 0; i < 4; ++i) {
        c.setFillColor(colours[i]);
        c.fillRect(Rect(float(i % 2) * w / 2, float(i / 2) * h / 2, w / 2.0f, h / 2.0f));
    }
    return c.makeImage();
}

TEST(ImageTest, EachOrientationDrawsUpright) {
    // Letters index kSix: the stored picture is  A B C / D E F.
    struct Case {
        ImageOrientation o;
        int w, h;
        const char* rows;  // upright rows, top to bottom
    };
    const Case cases[] = {
        {ImageOrientation::Up, 3, 2,
         "ABC"
         "DEF"},
        {ImageOrientation::Down, 3, 2,
         "FED"
         "CBA"},
        {ImageOrientation::Left, 2, 3,
         "CF"
         "BE"
         "AD"},
        {ImageOrientation::Right, 2, 3,
         "DA"
         "EB"
         "FC"},
        {ImageOrientation::UpMirrored, 3, 2,
         "CBA"
         "FED"},
        {ImageOrientation::DownMirrored, 3, 2,
         "DEF"
         "ABC"},
        {ImageOrientation::LeftMirrored, 2, 3,
         "AD"
         "BE"
         "CF"},
        {ImageOrientation::RightMirrored, 2, 3,
         "FC"
         "EB"
         "DA"},
    };
    auto stored = sixColourPicture();
    ASSERT_TRUE(stored);
    for (const Case& c : cases) {
        auto img = stored->withOrientation(c.o);
        // Left, Right and their mirrored forms swap the 3×2 stored size to 2×3; the other four
        // keep it.
        ASSERT_EQ(img->size(), Size(float(c.w), float(c.h))) << int(c.o);

        // Each orientation is checked three ways: drawn onto a same-size context, baked by
        // upright(), and round-tripped through PNG, and all three must match the table.
        Context ctx(img->size());
        // Without interpolation a 1:1 draw copies each pixel exactly, which lets the loop use
        // EXPECT_EQ instead of a tolerance.
        ctx.setInterpolationQuality(InterpolationQuality::None);
        ctx.drawImage(img, Point(0, 0));
        auto drawn = ctx.makeImage();
        auto upright = img->upright();
        auto reencoded = Image::decode(img->encodePNG());
        ASSERT_TRUE(drawn && upright && reencoded);
        ASSERT_EQ(upright->orientation(), ImageOrientation::Up);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                // Rows are flattened one after another, so the letter at y * w + x minus 'A'
                // indexes kSix; for Left at (0, 1) that is 'B', kSix[1].
                Rgba8 want = kSix[c.rows[y * c.w + x] - 'A'];
                std::string where = "orientation " + std::to_string(int(c.o)) + " at " +
                                    std::to_string(x) + "," + std::to_string(y);
                EXPECT_EQ(drawn->pixel(x, y), want) << where;
                EXPECT_EQ(upright->pixel(x, y), want) << where;
                EXPECT_EQ(reencoded->pixel(x, y), want) << where;
            }
        }
    }
    // 8 and -1 are refused, while 3 maps to Right.
    EXPECT_FALSE(imageOrientationFromInt(8));
    EXPECT_FALSE(imageOrientationFromInt(-1));
    EXPECT_EQ(imageOrientationFromInt(3), ImageOrientation::Right);
}

TEST(ImageTest, JpegRoundTripKeepsSizeAndColours) {
    auto src = quadrants(64, 48);
    std::string jpeg = src->encodeJPEG(0.9f);
    ASSERT_EQ(Image::formatOf(jpeg), ImageFormat::JPEG);
    auto back = Image::decode(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 64);
    EXPECT_EQ(back->pixelHeight(), 48);
    // Samples sit at each quadrant's centre, far from the colour boundaries, with 8 units of
    // tolerance per channel for JPEG loss.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{16, 12}, {48, 12}, {16, 36}, {48, 36}})
        expectNear(back->pixel(x, y), src->pixel(x, y), 8,
                   std::to_string(x) + "," + std::to_string(y));

    // Lower quality gives fewer bytes; quality is clamped to 0–1.
    std::string low = src->encodeJPEG(0.1f);
    EXPECT_LT(low.size(), jpeg.size());
    // 7.0 clamps to 1.0, so both encodings are identical byte for byte; -1 is clamped too rather
    // than failing, so it still yields bytes.
    EXPECT_EQ(src->encodeJPEG(1.0f), src->encodeJPEG(7.0f));
    EXPECT_FALSE(src->encodeJPEG(-1.0f).empty());
}

TEST(ImageTest, JpegDropsTransparencyOverBlack) {
    Context c(Size(16, 16));
    c.setFillColor(Color::whiteColor());
    c.fillRect(Rect(0, 0, 8, 16));  // right half stays transparent
    auto back = Image::decode(c.makeImage()->encodeJPEG(1.0f));
    ASSERT_TRUE(back);
    expectNear(back->pixel(2, 8), {255, 255, 255, 255}, 4, "white half");
    // JPEG has no alpha, so the transparent half comes back as opaque black.
    expectNear(back->pixel(13, 8), {0, 0, 0, 255}, 4, "transparent half");
}

TEST(ImageTest, PngRoundTripKeepsTranslucentPixels) {
    // Four pixels row by row, including one with alpha 128, one fully transparent and one with
    // alpha 1, to see that low alpha values survive PNG.
    const std::uint8_t rgba[] = {200, 100, 50, 128, 0, 0, 0, 0, 10, 20, 30, 255, 255, 255, 255, 1};
    auto src = Image::fromRGBA(2, 2, rgba, 2);
    // Decoding at scale 2 turns the 2×2 pixels into a 1×1-point image, while pixel() still
    // addresses pixels.
    auto back = Image::decode(src->encodePNG(), 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), Size(1, 1));
    EXPECT_FLOAT_EQ(back->scale(), 2);
    // The half-transparent pixel may drift by 1; the fully transparent and opaque pixels must be
    // exact.
    expectNear(back->pixel(0, 0), {200, 100, 50, 128}, 1, "translucent");
    EXPECT_EQ(back->pixel(1, 0), (Rgba8{0, 0, 0, 0}));
    EXPECT_EQ(back->pixel(0, 1), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(back->pixel(1, 1).a, 1);
    // A pixel outside the bitmap reads as all zeros.
    EXPECT_EQ(back->pixel(5, 5), Rgba8{});  // outside
}

TEST(ImageTest, ScaledJpegDecodingKeepsAtLeastTheAskedSize) {
    std::string jpeg = quadrants(400, 300)->encodeJPEG(0.8f);
    struct Case {
        float minW, minH;
        int w, h;
    };
    // The decoder takes the smallest of 1/8, 1/4, 1/2 and full size that still covers the minimum
    // on both axes: 400×300 at 1/4 is 100×75, enough for 100×75 but not for 101 wide, which falls
    // back to 1/2 = 200×150; at 1/8 the height 37.5 rounds up to 38; a minimum above the picture
    // gives full size.
    const Case cases[] = {
        {100, 75, 100, 75},    // 1/4
        {101, 75, 200, 150},   // 1/4 would be too narrow: 1/2
        {50, 10, 50, 38},      // 1/8, rounded up
        {400, 300, 400, 300},  // full size
        {1000, 1000, 400, 300},
    };
    for (const Case& c : cases) {
        DecodeOptions options;
        options.minimumPixelSize = Size(c.minW, c.minH);
        auto img = Image::decode(jpeg, options);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->pixelWidth(), c.w) << c.minW << "x" << c.minH;
        EXPECT_EQ(img->pixelHeight(), c.h) << c.minW << "x" << c.minH;
    }
}

TEST(ImageTest, ExifOrientationIsTaken) {
    std::string jpeg = quadrants(40, 20)->encodeJPEG(0.8f);
    auto turned = Image::decode(testing::jpegWithExifOrientation(jpeg, 6));
    ASSERT_TRUE(turned);
    // Tag 6 makes the orientation Right, so the point size swaps to 20×40 while the stored pixels
    // stay 40 wide.
    EXPECT_EQ(turned->orientation(), ImageOrientation::Right);
    EXPECT_EQ(turned->size(), Size(20, 40));
    EXPECT_EQ(turned->pixelWidth(), 40);

    DecodeOptions ignore;
    ignore.useExifOrientation = false;
    // With useExifOrientation off the same bytes decode upright, and tag 9 is ignored as out of
    // range.
    EXPECT_EQ(Image::decode(testing::jpegWithExifOrientation(jpeg, 6), ignore)->orientation(),
              ImageOrientation::Up);
    // Out-of-range tags are ignored.
    EXPECT_EQ(Image::decode(testing::jpegWithExifOrientation(jpeg, 9))->orientation(),
              ImageOrientation::Up);
}

TEST(ImageTest, BadInputIsNoImage) {
    std::string jpeg = quadrants(64, 48)->encodeJPEG(0.9f);
    std::string png = quadrants(8, 8)->encodePNG();
    std::string badCrc = png;
    std::size_t idat = testing::pngChunkOffset(badCrc, "IDAT");
    ASSERT_NE(idat, std::string::npos);
    // pngChunkOffset points at the length field, followed by 4 length and 4 type bytes, so idat +
    // 9 is the second data byte; the stored CRC then no longer matches.
    badCrc[idat + 9] ^= 0x5a;  // a data byte changed: the chunk's checksum no longer matches
    std::string badHeaderCrc = png;
    // 8 signature bytes, then IHDR's 8 bytes of length and type and its 13 data bytes, so this
    // offset is the first byte of IHDR's CRC.
    badHeaderCrc[8 + 8 + 13] ^= 1;  // the header chunk's checksum

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"html", "<!DOCTYPE html><html><body>502 Bad Gateway</body></html>"},
        {"jpeg signature only", "\xff\xd8\xff"},
        {"jpeg cut in its header", jpeg.substr(0, 200)},
        {"jpeg cut halfway", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg cut near the end", jpeg.substr(0, jpeg.size() - 12)},
        {"jpeg claiming 0x0", testing::jpegWithSize(jpeg, 0, 0)},
        {"jpeg claiming 60000x60000", testing::jpegWithSize(jpeg, 60000, 60000)},
        {"jpeg claiming 30000x10", testing::jpegWithSize(jpeg, 30000, 10)},
        {"png bad data checksum", badCrc},
        {"png bad header checksum", badHeaderCrc},
        {"truncated png", png.substr(0, png.size() - 20)},
        {"png 100000 wide", testing::pngHeaderOnly(100000, 1)},
        {"png 20000x20000", testing::pngHeaderOnly(20000, 20000)},
        {"png zero size", testing::pngHeaderOnly(0, 0)},
        {"png without pixels", testing::pngHeaderOnly(4, 4)},
    };
    zorvan::testing::TempDir dir;
    // Every case must give nullptr three ways: plainly, with a scaled decode, and read from a
    // file.
    for (const Case& c : cases) {
        EXPECT_EQ(Image::decode(c.bytes), nullptr) << c.name;
        DecodeOptions scaled;
        scaled.minimumPixelSize = Size(10, 10);
        EXPECT_EQ(Image::decode(c.bytes, scaled), nullptr) << c.name;
        // Read from a file as it decodes: the same answers.
        ASSERT_TRUE(fnd::file::writeAtomic(dir.file("bad"), c.bytes));
        EXPECT_EQ(Image::fromFile(dir.file("bad")), nullptr) << c.name;
    }
    // A directory and a missing file also give nullptr rather than an error.
    EXPECT_EQ(Image::fromFile(dir.path()), nullptr);
    EXPECT_EQ(Image::fromFile(dir.file("missing.png")), nullptr);
    // @2x in the file name makes the 64×48-pixel JPEG a scale-2 image of 32×24 points.
    ASSERT_TRUE(fnd::file::writeAtomic(dir.file("good@2x.jpg"), jpeg));
    auto good = Image::fromFile(dir.file("good@2x.jpg"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), Size(32, 24));
    // cases[1] is the HTML text, which must not pass for image data.
    EXPECT_FALSE(Image::isImageData(cases[1].bytes));
    EXPECT_TRUE(Image::isImageData(jpeg));
    EXPECT_EQ(Image::formatOf(png), ImageFormat::PNG);
    EXPECT_TRUE(Image::decode(jpeg));  // the undamaged originals decode
    EXPECT_TRUE(Image::decode(png));
    // Every row present but the end marker missing: still a whole picture.
    EXPECT_TRUE(Image::decode(jpeg.substr(0, jpeg.size() - 2)));
}

TEST(ImageTest, RequiringTheWholePictureRefusesCutBytesButNotTrailers) {
    const std::string jpeg = quadrants(64, 48)->encodeJPEG(0.9f);
    const std::string png = quadrants(40, 30)->encodePNG();
    // What some cameras append after the end of the picture: a second header, zeros, text.
    const std::string trailer =
        std::string("\xff\xd8\xff\xe1\0\0\0\0", 8) + std::string(64, '\0') + "camera trailer\r\n";
    // iend is the offset of IEND's length field: cutting at iend - 4 drops the CRC of the chunk
    // before it, while cutting at iend drops only IEND.
    const std::size_t iend = testing::pngChunkOffset(png, "IEND");
    ASSERT_NE(iend, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the bytes decode with requireComplete set.
        bool whole;
        bool plainDecodes;  // what a decode that does not require it makes of the bytes
    };
    const std::vector<Case> cases = {
        {"good jpeg", jpeg, true, true},
        {"jpeg and a trailer", jpeg + trailer, true, true},
        {"jpeg cut halfway", jpeg.substr(0, jpeg.size() / 2), false, false},
        {"jpeg cut one byte short", jpeg.substr(0, jpeg.size() - 1), false, true},
        {"jpeg without its end marker", jpeg.substr(0, jpeg.size() - 2), false, true},
        {"good png", png, true, true},
        {"png and a trailer", png + trailer, true, true},
        {"png cut halfway", png.substr(0, png.size() / 2), false, false},
        {"png cut in its last data chunk", png.substr(0, iend - 4), false, false},
        // Every pixel is there; libpng reads nothing after the image data.
        {"png without its end chunk", png.substr(0, iend), true, true},
    };
    DecodeOptions whole;
    whole.requireComplete = true;
    zorvan::testing::TempDir dir;
    // Bytes after the end marker or IEND are accepted even when the whole picture is required, but
    // a JPEG short by its last byte or its end marker decodes only without that requirement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::decode(c.bytes, whole);
        EXPECT_EQ(image != nullptr, c.whole);
        if (image) {
            // The PNG is 40 wide and the JPEG 64, so formatOf picks which width to expect.
            EXPECT_EQ(image->pixelWidth(), Image::formatOf(c.bytes) == ImageFormat::PNG ? 40 : 64);
        }
        EXPECT_EQ(Image::decode(c.bytes) != nullptr, c.plainDecodes);
        // Read from a file as it decodes: the same answer.
        ASSERT_TRUE(fnd::file::writeAtomic(dir.file("picture"), c.bytes));
        EXPECT_EQ(Image::fromFile(dir.file("picture"), whole) != nullptr, c.whole);
    }
}

// A JPEG is decoded into bitmap memory that is not cleared first, often a bitmap an earlier
// picture let go: every pixel of the new picture must be its own, or it is no picture at all.
TEST(ImageTest, AJpegDecodedIntoABitmapLetGoShowsOnlyItsOwnPixels) {
    constexpr int w = 200, h = 150;  // large enough for its bitmap to be kept for reuse
    std::vector<std::uint8_t> rgba;
    // Red is 0 everywhere, green follows x and blue is 100 + y, so any pixel with red above 128
    // can only be left over from the red bitmap it was decoded into.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {0, std::uint8_t(x), std::uint8_t(100 + y), 255});
    const std::string jpeg = Image::fromRGBA(w, h, rgba.data())->encodeJPEG(0.9f);
    ASSERT_FALSE(jpeg.empty());
    // The spare pool is emptied so the reference decode cannot take a leftover bitmap.
    Image::releaseSpareMemory();
    const ImagePtr reference = Image::decode(jpeg);
    ASSERT_TRUE(reference);
    zorvan::testing::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool fromFile;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"whole, from memory", jpeg, false, true},
        {"whole, read from its file", jpeg, true, true},
        {"without its end marker", jpeg.substr(0, jpeg.size() - 2), false, true},
        {"cut halfway", jpeg.substr(0, jpeg.size() / 2), false, false},
        {"cut halfway, read from its file", jpeg.substr(0, jpeg.size() / 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image::releaseSpareMemory();
        // A red picture of the same size, let go: its bitmap is kept for the next one.
        ASSERT_TRUE(Image::filled(w, h, Color::redColor()));
        ASSERT_GT(Image::spareMemoryBytes(), 0u);
        ImagePtr image;
        if (c.fromFile) {
            ASSERT_TRUE(fnd::file::writeAtomic(dir.file("picture.jpg"), c.bytes));
            image = Image::fromFile(dir.file("picture.jpg"));
        } else {
            image = Image::decode(c.bytes);
        }
        ASSERT_EQ(image != nullptr, c.decodes);
        // A failed decode must give nullptr; the cut-halfway cases stop here.
        if (!image) continue;
        EXPECT_EQ(Image::spareMemoryBytes(), 0u);  // the red bitmap was taken
        ASSERT_EQ(image->pixelWidth(), w);
        ASSERT_EQ(image->pixelHeight(), h);
        int foreign = 0, differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba8 p = image->pixel(x, y);
                // foreign counts red leftovers; differing catches any other mismatch with the
                // reference decode.
                if (p.r > 128) ++foreign;
                if (p != reference->pixel(x, y)) ++differing;
            }
        EXPECT_EQ(foreign, 0);
        EXPECT_EQ(differing, 0);
    }
    // Leaves spare memory empty for later tests.
    Image::releaseSpareMemory();
}

TEST(ImageTest, MadePicturesRespectTheLimits) {
    EXPECT_FALSE(Image::filled(0, 5, Color::redColor()));
    EXPECT_FALSE(Image::filled(Image::kMaxSide + 1, 1, Color::redColor()));
    // A 2×2 ARGB32 image at stride 8 needs 16 bytes, and 8 are too few.
    EXPECT_FALSE(Image::fromARGB32(2, 2, std::vector<std::uint8_t>(8), 8));   // too few bytes
    // A stride of 6 is shorter than the 2 × 4 = 8 bytes of a row.
    EXPECT_FALSE(Image::fromARGB32(2, 2, std::vector<std::uint8_t>(16), 6));  // bad stride
    // A context wider than the limit is refused, and a zero-size one gives no image.
    EXPECT_FALSE(Context(Size(100000, 1)).isValid());
    EXPECT_FALSE(Context(Size(0, 10)).makeImage());
}

TEST(ImageTest, StretchableCapsKeepCornersWhenStretched) {
    // 5×5: a distinct 2×2 colour in each corner, grey elsewhere; caps 2 and 2.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // x or y equal to 2 is the middle row or column and stays grey; every other cell falls
            // into one of the four 2×2 corners, which index kSix 0 to 3.
            int corner = (x < 2 && y < 2)   ? 0
                         : (x > 2 && y < 2) ? 1
                         : (x < 2 && y > 2) ? 2
                         : (x > 2 && y > 2) ? 3
                                            : -1;
            Rgba8 p = corner >= 0 ? kSix[corner] : Rgba8{128, 128, 128, 255};
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    // The left cap of 2.7 is truncated to 2 and the top cap is 2, so the 2-pixel corners are kept
    // while the middle stretches.
    auto img = Image::fromRGBA(5, 5, rgba.data())->stretchable(2.7f, 2);
    EXPECT_EQ(img->leftCapWidth(), 2);  // cut to a whole number
    ASSERT_TRUE(img->isStretchable());

    Context c(Size(21, 13));
    c.drawImage(img, Rect(0, 0, 21, 13));
    auto out = c.makeImage();
    // In the 21×13 output the last column is 20 and the last row 12, so 20 - dx and 12 - dy mirror
    // the corner checks.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(out->pixel(dx, dy), kSix[0]);
            EXPECT_EQ(out->pixel(20 - dx, dy), kSix[1]);
            EXPECT_EQ(out->pixel(dx, 12 - dy), kSix[2]);
            EXPECT_EQ(out->pixel(20 - dx, 12 - dy), kSix[3]);
        }
    }
    EXPECT_EQ(out->pixel(10, 6), (Rgba8{128, 128, 128, 255}));  // the stretched centre
    EXPECT_EQ(out->pixel(10, 0), (Rgba8{128, 128, 128, 255}));  // the stretched top edge

    // At a fractional size on a 2x context the parts still meet without a see-through seam.
    auto solid = Image::filled(5, 5, Color::redColor())->stretchable(2, 2);
    // At scale 2 the rect (1, 1, 20.3, 12.3) covers pixels from 2 to about 42.6 across and 2 to
    // 26.6 down; the loop stays inside 4..39 and 4..23, so only the fractional outer edge is
    // excluded and any gap where the parts meet would show as alpha below 255.
    Context fractional(Size(30, 30), 2);
    fractional.drawImage(solid, Rect(1, 1, 20.3f, 12.3f));
    auto f = fractional.makeImage();
    for (int y = 4; y < 24; ++y)
        for (int x = 4; x < 40; ++x)
            ASSERT_EQ(f->pixel(x, y).a, 255) << x << "," << y;

    // Drawn at its own size it is unchanged.
    Context same(Size(5, 5));
    same.drawImage(img, Rect(0, 0, 5, 5));
    auto drawn = same.makeImage();
    // At its own size the caps and middle map 1:1, so every pixel matches the source.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(drawn->pixel(i % 5, i / 5), img->pixel(i % 5, i / 5));
}

TEST(ImageTest, ResizedDrawsUprightAtThePixelSize) {
    auto img = quadrants(40, 20)->withOrientation(ImageOrientation::Right);
    // The Right-turned 40×20 picture is 20×40 points; resizing to 10×20 halves it and bakes the
    // turn in, so the result is Up.
    auto small = img->resized(10, 20);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), Size(10, 20));
    EXPECT_EQ(small->orientation(), ImageOrientation::Up);
    // Turned clockwise, the stored top-left quadrant lands top-right.
    expectNear(small->pixel(7, 4), quadrants(40, 20)->pixel(5, 5), 2, "top right");
}

class NamedImageTest : public zorvan::testing::AppTest {
  protected:
    // Restores screen scale 2 and empties the named cache, so later tests neither inherit this
    // test's scale nor get its cached images.
    void TearDown() override {
        Image::setScreenScale(2);
        Image::clearNamedCache();
        zorvan::testing::AppTest::TearDown();
    }
};

TEST_F(NamedImageTest, PrefersTheScreenScaleAndCaches) {
    struct Case {
        float screen;
        std::string name;
        float scale;
        Rgba8 corner;
    };
    const Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // At screen scale 2 the @2x file (blue corner) is chosen with or without the .png extension,
    // at scale 1 the plain file (red corner), and an explicit @2x name wins over the screen scale;
    // both are 2×2 points.
    const Case cases[] = {
        {2, "checker", 2, blue},
        {2, "checker.png", 2, blue},
        {1, "checker", 1, red},
        {1, "checker@2x.png", 2, blue},
    };
    for (const Case& c : cases) {
        Image::setScreenScale(c.screen);
        auto img = Image::named(c.name);
        ASSERT_TRUE(img) << c.name;
        EXPECT_FLOAT_EQ(img->scale(), c.scale) << c.name;
        EXPECT_EQ(img->size(), Size(2, 2)) << c.name;
        EXPECT_EQ(img->pixel(0, 0), c.corner) << c.name;
        // A second lookup must return the very same pointer from the cache.
        EXPECT_EQ(Image::named(c.name), img) << "cached " << c.name;
    }
    // Unknown, empty, parent-relative and sub-directory names all give nullptr.
    for (const char* missing : {"no_such_picture", "", "../Info.json", "images/checker.png"})
        EXPECT_EQ(Image::named(missing), nullptr) << missing;
}

}  // namespace
}  // namespace gfx
