// Pictures known to have no transparent pixel are drawn as copies; they must look exactly like
// any other picture, edges included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/image.h"

namespace gfx {
namespace {

ImagePtr translucentCorner() {
    Context c({4, 4}, 1);
    c.setFillColor(Color::redColor());
    c.fillRect({0, 0, 4, 4});
    c.clearRect({0, 0, 1, 1});
    return c.makeImage();
}

TEST(OpaquePictureTest, DecodedPicturesKnowWhetherEveryPixelIsOpaque) {
    auto red = Image::filled(4, 4, Color::redColor());
    struct Case {
        const char* name;
        std::string bytes;
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"JPEG", red->encodeJPEG(0.9f), true},
        {"PNG of full alpha", red->encodePNG(), true},
        {"PNG with one clear pixel", translucentCorner()->encodePNG(), false},
        {"PNG half transparent", Image::filled(4, 4, Color::white(1, 0.5f))->encodePNG(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::decode(c.bytes);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->isOpaque(), c.opaque);
        auto resized = image->resized(3, 5);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(resized->isOpaque(), c.opaque);
    }
}

// Drawn off the pixel grid and scaled, the picture's edges blend with what lies below: the
// pixels beyond the picture count as clear, not as black.
TEST(OpaquePictureTest, EdgesOffThePixelGridBlendWithTheBackground) {
    auto blue = Image::decode(Image::filled(2, 2, Color::blueColor())->encodePNG());
    ASSERT_TRUE(blue && blue->isOpaque());
    for (const Rect& at : {Rect{0.5f, 0.5f, 2, 2}, Rect{0.5f, 0.5f, 3, 3}}) {
        SCOPED_TRACE(at.size.width);
        Context c({5, 5}, 1);
        c.setFillColor(Color::whiteColor());
        c.fillRect({0, 0, 5, 5});
        c.drawImage(blue, at);
        auto out = c.makeImage();
        const Rgba8 corner = out->pixel(0, 0);  // a quarter covered
        EXPECT_EQ(corner.a, 255);
        EXPECT_NEAR(corner.r, 191, 3) << "a quarter blue over white";
        EXPECT_EQ(corner.b, 255);
        EXPECT_EQ(out->pixel(1, 1), (Rgba8{0, 0, 255, 255}));
        EXPECT_EQ(out->pixel(4, 4), (Rgba8{255, 255, 255, 255}));
    }
}

}  // namespace
}  // namespace gfx
