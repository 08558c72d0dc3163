/*
 * Tests the picture helpers in dealImagePart against pixels it reads back: aspect codes from
 * encoded bytes, turning pictures upright by EXIF number or by stored orientation, view snapshots
 * at fixed sizes, combining and stacking pictures, a drawn separator, tiled backgrounds and the
 * recorded loading overlay. Each test builds its pictures in memory with gfx::Image::filled or
 * fromRGBA, so expected sizes and colours follow from the inputs alone. Views are added to the
 * UiTest window with add(), and window() is inspected directly. Table-driven cases use
 * SCOPED_TRACE so a failure names the input that caused it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "gfx/image.h"
#include "kit/pictures/dealImagePart.h"
#include "platform/ui/ui_test.h"
#include "ui/image_view.h"

namespace zorvan::testing {
namespace {

using gfx::ImageOrientation;
using gfx::Rgba8;

// kDealClear is default-constructed and marks pixels nothing was drawn onto, such as gaps and
// skipped backgrounds.
const Rgba8 kDealRed{255, 0, 0, 255}, kDealBlue{0, 0, 255, 255}, kDealClear{};

class DealImagePartPicturesTest : public UiTest {};

TEST_F(DealImagePartPicturesTest, AspectCodes) {
    struct Case {
        int w, h, code;
    };
    // Each case maps a width and height to the expected code. Both 105x100 and 30x10 get 11, as do
    // the square and undecodable inputs, so only the listed proportions get their own codes.
    for (const Case& c : std::vector<Case>{{108, 192, 916},
                                           {192, 108, 169},
                                           {30, 40, 34},
                                           {40, 30, 43},
                                           {50, 50, 11},
                                           {105, 100, 11},
                                           {30, 10, 11}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        auto bytes = gfx::Image::filled(c.w, c.h, gfx::Color::redColor())->encodePNG();
        EXPECT_EQ(dealImagePart::get_rate_by_data(bytes), c.code);
    }
    EXPECT_EQ(dealImagePart::get_rate_by_data("not a picture"), 11);
}

TEST_F(DealImagePartPicturesTest, ExifNumbersTurnPicturesUpright) {
    // Stored 4 × 2 with a red first pixel. The numbers are a camera file's (6 is a portrait
    // shot that turns a quarter clockwise), read as the JPEG decoder reads them.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 255);
    // Clearing green and blue makes pixel (0,0) red, while every other pixel stays opaque white.
    rgba[1] = rgba[2] = 0;
    auto stored = gfx::Image::fromRGBA(4, 2, rgba.data());
    struct Case {
        int exif;
        int w, h, redX, redY;
    };
    // redX and redY show where the first pixel lands. For example, 2 mirrors it to the far end of
    // the top row (3,0), 3 sends it to the opposite corner (3,1), and 5 to 8 swap width and height
    // to 2x4.
    for (const Case& c : std::vector<Case>{{1, 4, 2, 0, 0},
                                           {2, 4, 2, 3, 0},
                                           {3, 4, 2, 3, 1},
                                           {4, 4, 2, 0, 1},
                                           {5, 2, 4, 0, 0},
                                           {6, 2, 4, 1, 0},
                                           {7, 2, 4, 1, 3},
                                           {8, 2, 4, 0, 3}}) {
        SCOPED_TRACE(c.exif);
        auto upright = dealImagePart::rotateImage_withType(stored, c.exif);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->pixelWidth(), c.w);
        EXPECT_EQ(upright->pixelHeight(), c.h);
        EXPECT_EQ(upright->pixel(c.redX, c.redY), kDealRed);
    }
    // Numbers outside 1 to 8 give no picture rather than an unturned copy.
    for (int bad : {0, 9, -6}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dealImagePart::rotateImage_withType(stored, bad), nullptr);
    }
    EXPECT_EQ(dealImagePart::rotateImage(stored->withOrientation(static_cast<ImageOrientation>(8))),
              nullptr);
}

// The JPEG with an EXIF orientation tag inserted after its start marker.
std::string withExifTag(const std::string& jpeg, int tag) {
    // The single IFD entry is a big-endian SHORT with count 1. Its four-byte value field therefore
    // holds the tag number in its second byte, followed by two zero bytes.
    const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) +  // big-endian, IFD at 8
                             std::string("\0\x01", 2) +           // one entry
                             std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + static_cast<char>(tag) +
                             std::string("\0\0", 2) + std::string("\0\0\0\0", 4);  // no next IFD
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes but not the marker. For example, body
    // is 6 + 26 = 32 bytes, so length is 34.
    const std::size_t length = body.size() + 2;
    std::string segment = std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) +
                          static_cast<char>(length & 0xff) + body;
    // Splicing after the first two bytes places the APP1 segment directly behind the
    // start-of-image marker, where decoders look for EXIF.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST_F(DealImagePartPicturesTest, ExifNumbersAgreeWithTheFilesOwnTag) {
    std::vector<std::uint8_t> rgba;
    // The gradient gives each of the 16x8 pixels its own colour, so a wrong flip or turn changes
    // pixels instead of leaving a uniform picture equal.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            rgba.insert(rgba.end(), {std::uint8_t(x * 15), std::uint8_t(y * 30), 60, 255});
        }
    }
    const std::string jpeg = gfx::Image::fromRGBA(16, 8, rgba.data())->encodeJPEG(1);
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        const std::string file = withExifTag(jpeg, tag);
        // The decode that ignores EXIF gives the stored pixels, so turning it by number can be
        // compared with rotateImage on the decode that keeps the tag.
        gfx::DecodeOptions plain;
        plain.useExifOrientation = false;
        auto stored = gfx::Image::decode(file, plain);
        auto tagged = gfx::Image::decode(file);
        ASSERT_TRUE(stored && tagged);
        auto byNumber = dealImagePart::rotateImage_withType(stored, tag);
        auto byFile = dealImagePart::rotateImage(tagged);
        ASSERT_TRUE(byNumber && byFile);
        ASSERT_EQ(byNumber->size(), byFile->size());
        // Counting every mismatch, rather than stopping at the first, makes a failure report how
        // much of the picture differs.
        int differing = 0;
        for (int y = 0; y < byFile->pixelHeight(); ++y) {
            for (int x = 0; x < byFile->pixelWidth(); ++x) {
                differing += byNumber->pixel(x, y) == byFile->pixel(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(DealImagePartPicturesTest, FixOrientationWorksAtPointSize) {
    // 8x4 pixels at scale 2 make a 4x2-point picture.
    auto stored = gfx::Image::filled(8, 4, gfx::Color::blueColor(), 2);
    // An already upright picture comes back as the same pointer, not a copy.
    EXPECT_EQ(dealImagePart::fixOrientation(stored), stored);
    auto turned = dealImagePart::fixOrientation(stored->withOrientation(ImageOrientation::Right));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->orientation(), ImageOrientation::Up);
    EXPECT_EQ(turned->pixelWidth(), 2);  // 2 × 4 points at scale 1
    EXPECT_EQ(turned->pixelHeight(), 4);
    EXPECT_EQ(turned->pixel(1, 3), kDealBlue);
    EXPECT_EQ(
        dealImagePart::fixOrientation(stored->withOrientation(static_cast<ImageOrientation>(8))),
        nullptr);
}

TEST_F(DealImagePartPicturesTest, SnapshotSizes) {
    auto view = add(gfx::Rect(0, 0, 300, 450));
    view->setBackgroundColor(gfx::Color::redColor());
    struct Case {
        const char* name;
        gfx::ImagePtr (*snapshot)(const std::shared_ptr<ui::View>&);
        int w, h;
        Rgba8 background;
    };
    // Sized snapshots keep the view's 2:3 shape. For example, height 1024 gives width 1024 × 300 /
    // 450 ≈ 682.7, expected as 683, and height 1920 gives exactly 1280. Only the frame-size
    // snapshot shows the red background; the sized ones leave it clear unless a colour is filled
    // in.
    for (const Case& c : std::vector<Case>{
             {"frame size", dealImagePart::getImageFromView, 300, 450, kDealRed},
             {"640", dealImagePart::getImageFromView_640, 683, 1024, kDealClear},
             {"1280", dealImagePart::getImageFromView_1280, 683, 1024, kDealClear},
             {"1920", dealImagePart::getImageFromView_1920, 1280, 1920, kDealClear},
             {"white", dealImagePart::getImageFromView_640_with_color, 683, 1024,
              Rgba8{255, 255, 255, 255}},
         }) {
        SCOPED_TRACE(c.name);
        // The colour is set again before each case, so every snapshot starts from a red view
        // whatever an earlier case did to it.
        view->setBackgroundColor(gfx::Color::redColor());
        auto picture = c.snapshot(view);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), c.w);
        EXPECT_EQ(picture->pixelHeight(), c.h);
        EXPECT_EQ(picture->pixel(c.w / 2, c.h / 2), c.background);
    }
    EXPECT_EQ(dealImagePart::getImageFromView(nullptr), nullptr);
}

TEST_F(DealImagePartPicturesTest, DrawnFromImageViewsOnly) {
    auto board = add(gfx::Rect(0, 0, 320, 160));
    board->setBackgroundColor(gfx::Color::greenColor());
    auto shown = fnd::make<ui::ImageView>(gfx::Image::filled(4, 4, gfx::Color::redColor()));
    shown->setFrame({0, 0, 160, 160});
    auto hidden = fnd::make<ui::ImageView>(gfx::Image::filled(4, 4, gfx::Color::blueColor()));
    hidden->setFrame({160, 0, 160, 160});
    hidden->setHidden(true);
    board->addSubview(shown);
    board->addSubview(hidden);
    auto picture = dealImagePart::getImageFromViewByDrawImage(board);
    ASSERT_TRUE(picture);
    // A 320x160 board gives a 640x320 picture, which is two pixels per point. Pixel (300,300)
    // therefore falls inside the shown view's 0 to 320 pixel range.
    EXPECT_EQ(picture->size(), gfx::Size(640, 320));
    EXPECT_EQ(picture->pixel(300, 300), kDealRed);
    EXPECT_EQ(picture->pixel(500, 100), kDealClear);  // neither the hidden view nor the background
}

TEST_F(DealImagePartPicturesTest, PicturesCombined) {
    auto red = gfx::Image::filled(2, 2, gfx::Color::redColor());
    auto blue = gfx::Image::filled(4, 3, gfx::Color::blueColor());
    auto over = dealImagePart::addImage_toImage(red, blue);
    ASSERT_TRUE(over);
    // The result takes the second picture's size, with the first drawn from its top-left corner,
    // so red covers only the 2x2 corner.
    EXPECT_EQ(over->size(), gfx::Size(4, 3));
    EXPECT_EQ(over->pixel(1, 1), kDealRed);
    EXPECT_EQ(over->pixel(3, 2), kDealBlue);

    // A picture already within 640 comes back as the same pointer, while 1280x640 is halved on
    // both sides.
    EXPECT_EQ(dealImagePart::getImageFrom_image_640(blue), blue);
    auto big = gfx::Image::filled(1280, 640, gfx::Color::blueColor());
    EXPECT_EQ(dealImagePart::getImageFrom_image_640(big)->size(), gfx::Size(640, 320));

    // A strip: 420 wide each, 10 apart, unreadable entries left out.
    TempDir dir;
    ASSERT_TRUE(gfx::Image::filled(42, 21, gfx::Color::redColor())->writePNG(dir.file("a.png")));
    auto strip = dealImagePart::get_pin_img_from_array(
        {dir.file("a.png"), dir.file("missing.png"), gfx::ImagePtr{},
         gfx::Image::filled(210, 420, gfx::Color::blueColor())});
    ASSERT_TRUE(strip);
    // Each picture is scaled to 420 wide with 10 of margin on each side, giving 440. Heights stack
    // as a 10 top margin, 210 for 42x21, a 10 gap, 840 for 210x420 and a 10 bottom margin, so 1080
    // in total.
    EXPECT_EQ(strip->size(), gfx::Size(440, 20 + 210 + 840 + 10));
    EXPECT_EQ(strip->pixel(15, 15), kDealRed);
    EXPECT_EQ(strip->pixel(15, 225), kDealClear);  // the gap
    EXPECT_EQ(strip->pixel(15, 235), kDealBlue);
    // When no entry can be read, there is no strip at all.
    EXPECT_EQ(dealImagePart::get_pin_img_from_array({dir.file("missing.png")}), nullptr);
}

TEST_F(DealImagePartPicturesTest, SeparatorNotchesDownBetweenItsEnds) {
    auto line = fnd::make<ui::ImageView>(gfx::Rect(0, 0, 100, 20));
    // The ink runs along the top edge outside 40 to 60, and between them it notches down to the
    // bottom row, leaving the inside below the line empty.
    dealImagePart::drawLine_withEndPoint_withImageView(40, 60, line);
    auto picture = line->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), gfx::Size(100, 20));
    auto inked = [&](int x, int y) { return picture->pixel(x, y).a > 0; };
    EXPECT_TRUE(inked(10, 0));
    EXPECT_TRUE(inked(90, 0));
    EXPECT_FALSE(inked(50, 0));  // the notch leaves the top edge
    EXPECT_TRUE(inked(50, 19));
    EXPECT_FALSE(inked(20, 10));
}

TEST_F(DealImagePartPicturesTest, TiledBackgroundsOnlyForMatchingLists) {
    auto a = fnd::make<ui::View>(gfx::Rect(0, 0, 10, 10));
    auto b = fnd::make<ui::View>(gfx::Rect(0, 0, 10, 10));
    auto tile = gfx::Image::filled(2, 2, gfx::Color::redColor());
    // One tile for two views sets no pattern. Tiling happens only when the two lists have the same
    // length.
    dealImagePart::changeViewSizeDivideNine_withTopLeft({a, b}, {tile});
    EXPECT_NE(a->backgroundColor().space(), gfx::Color::Space::Pattern);
    dealImagePart::changeViewSizeDivideNine_withTopLeft({a, b}, {tile, tile});
    EXPECT_EQ(a->backgroundColor().space(), gfx::Color::Space::Pattern);
    EXPECT_EQ(b->backgroundColor().space(), gfx::Color::Space::Pattern);
}

TEST_F(DealImagePartPicturesTest, LoadingOverlayIsRecordedUntilDismissed) {
    auto overlay = dealImagePart::showProgressView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(dealImagePart::getAlertView(), overlay);
    window().addSubview(overlay);
    // The overlay is passed by reference and nulled by the call, which also clears the recorded
    // overlay and removes it from the window.
    dealImagePart::dismissProgressionAlter(overlay);
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(dealImagePart::getAlertView(), nullptr);
    EXPECT_TRUE(window().subviews().empty());
}

}  // namespace
}  // namespace zorvan::testing
