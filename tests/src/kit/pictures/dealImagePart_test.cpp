/*
 * Checks two dealImagePart helpers that depend on fixture state: the 14-digit UTC stamp read from
 * the fixture's virtual clock, and named bundle pictures. The bundle pictures are written into the
 * PictureBundleTest bundle and must be served from a cache.
 */
#include "kit/pictures/dealImagePart.h"

#include <gtest/gtest.h>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "gfx/image.h"
#include "picture_bundle_test.h"

namespace zorvan::testing {
namespace {

class DealImagePartTest : public PictureBundleTest {};

TEST_F(DealImagePartTest, StampIsUtcToTheSecond) {
    struct Case {
        double seconds;
        const char* stamp;
    };
    // The second and third cases show that fractional seconds are cut off, not rounded, including
    // at .999 and .5.
    for (const Case& c : {Case{1.7e9, "20231114221320"}, Case{1.7e9 + 0.999, "20231114221320"},
                          Case{946684799.5, "19991231235959"}}) {
        SCOPED_TRACE(c.stamp);
        useVirtualClock(c.seconds);
        EXPECT_EQ(dealImagePart::getPrefixDateScript(), c.stamp);
    }
}

TEST_F(DealImagePartTest, BundlePicturesByNameAreCached) {
    // A name is looked up under the bundle's images folder. A missing file gives null, a repeated
    // name returns the same cached pointer, and a name climbing out with .. is refused.
    EXPECT_EQ(dealImagePart::imageNamed("missing.png"), nullptr);
    ASSERT_TRUE(
        gfx::Image::filled(2, 2, gfx::Color::redColor())->writePNG(bundle_.file("images/dot.png")));
    auto first = dealImagePart::imageNamed("dot.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(dealImagePart::imageNamed("dot.png"), first);
    EXPECT_EQ(dealImagePart::imageNamed("../images/dot.png"), nullptr);
}

}  // namespace
}  // namespace zorvan::testing
