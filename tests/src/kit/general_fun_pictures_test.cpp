/*
 * Checks the general_fun picture helpers on a virtual clock. They cover rescaling to a
 * longest-side limit, filling a size from the centre with cropping, looking a picture up by key in
 * the downloaded folder and the bundle, and zipping pictures into a temporary archive. Each test
 * builds its pictures in memory or writes them to the sandbox and the TestBundle, then compares
 * sizes, pixels, file names or archive entries. The fixed clock set in SetUp makes archive names
 * predictable, and noise makes pictures whose bytes depend only on the seed.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/general_fun.h"
#include "src/base/zip_test_support.h"
#include "src/service/test_bundle.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

// Builds a side × side picture of pseudo-random colour channels, so a given seed always yields the
// same bytes because std::mt19937 is deterministic.
gfx::ImagePtr noise(int side, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    // In RGBA order every fourth byte (i % 4 == 3) is alpha, set to 255 so the noise is fully
    // opaque.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    return gfx::Image::fromRGBA(side, side, rgba.data());
}

class GeneralFunPicturesTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The zip test relies on this fixed clock, since its archive and entry names are built
        // from the clock's current second.
        useVirtualClock();  // 2023-11-14 22:13:20 UTC
    }
    TestBundle bundle_;
};

TEST_F(GeneralFunPicturesTest, RescalingToTheLongestSide) {
    struct Case {
        int w, h;
        gfx::Size at960, at240;
    };
    // Each case is scaled so the longest side is capped at 960 and at 240, keeping the aspect
    // ratio, and sides already under the cap stay as they are. For 960 × 100 the 240 cap divides
    // by 4, giving 240 × 25, while 200 × 100 is under both caps and is unchanged.
    std::vector<Case> cases = {
        {1000, 500, {960, 480}, {240, 120}},  {500, 1000, {480, 960}, {120, 240}},
        {1000, 1000, {960, 960}, {240, 240}}, {960, 100, {960, 100}, {240, 25}},
        {200, 100, {200, 100}, {200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto image = gfx::Image::filled(c.w, c.h, gfx::Color::redColor(), 2);  // points are half
        auto big = gfx::Image::filled(c.w, c.h, gfx::Color::redColor());
        EXPECT_EQ(general_fun::fill_size_img_with_640(big)->size(), c.at960);
        EXPECT_EQ(general_fun::fill_size_img_with_240(big)->size(), c.at240);
        // Sizes are in points: a scale-2 picture is half as large and redrawn at scale 1.
        auto redrawn = general_fun::fill_size_img_with_640(image);
        EXPECT_EQ(redrawn->scale(), 1);
        // A 1000 × 500 pixel picture at scale 2 is 500 × 250 points, below the cap, so only the
        // scale changes; no case here exceeds 960 points.
        EXPECT_EQ(redrawn->size(), gfx::Size(c.w / 2.0f, c.h / 2.0f));
    }
    // A null picture passes through as null instead of failing.
    EXPECT_EQ(general_fun::fill_size_img_with_640(nullptr), nullptr);
    // Unlike the capped helpers, this one yields exactly the requested size even when the source
    // shape, 4 × 4 here, differs.
    EXPECT_EQ(general_fun::get_img_from_size_with_img({7, 3}, noise(4, 1))->size(),
              gfx::Size(7, 3));
}

TEST_F(GeneralFunPicturesTest, FillInCentreCutsTheOverflow) {
    // Top half red, bottom half blue, 2 × 4: filling 2 × 2 keeps the middle rows.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x) {
            if (y < 2)
                rgba.insert(rgba.end(), {255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {0, 0, 255, 255});
        }
    }
    auto tall = gfx::Image::fromRGBA(2, 4, rgba.data());
    // The 2 × 4 source already matches the target width, so the scale is 1 and the two overflowing
    // rows are split evenly. Rows 0 and 3 are cut, leaving red row 1 above blue row 2.
    auto out = general_fun::fill_img_in_center_size(tall, {2, 2});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), gfx::Size(2, 2));
    EXPECT_EQ(out->pixel(0, 0), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(out->pixel(0, 1), (gfx::Rgba8{0, 0, 255, 255}));
    // Wider than the target's shape: scaled to the height, centred across.
    auto wide = general_fun::fill_img_in_center_size(
        gfx::Image::filled(8, 2, gfx::Color::redColor()), {4, 4});
    // 8 × 2 into 4 × 4 scales by 2 to 16 × 4, and the middle 4 columns are kept; both checked
    // corners are red because the source is all red.
    EXPECT_EQ(wide->pixel(0, 0), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(wide->pixel(3, 3), (gfx::Rgba8{255, 0, 0, 255}));
}

TEST_F(GeneralFunPicturesTest, LookupOrderAndOtherEnding) {
    // Downloaded pictures go in this sandbox folder, and the bundle's images folder is the second
    // place searched. Names present in both have different sizes, so each case's expected width
    // shows which copy was found.
    std::string folder = fnd::Sandbox::documentsPath("near_collision_img_support_dir");
    ASSERT_TRUE(fnd::file::createDirectories(folder));
    ASSERT_TRUE(gfx::Image::filled(3, 3, gfx::Color::redColor())->writePNG(folder + "/down.png"));
    ASSERT_TRUE(gfx::Image::filled(5, 5, gfx::Color::redColor())->writePNG(folder + "/both.png"));
    // Text bytes no PNG decoder accepts, to show the fall back to the bundle copy of the same
    // name.
    ASSERT_TRUE(fnd::file::writeAtomic(folder + "/broken.png", "garbage"));
    ASSERT_TRUE(gfx::Image::filled(4, 4, gfx::Color::blueColor())
                    ->writePNG(bundle_.file("images/both.png")));
    ASSERT_TRUE(gfx::Image::filled(6, 6, gfx::Color::blueColor())
                    ->writePNG(bundle_.file("images/broken.png")));
    ASSERT_TRUE(gfx::Image::filled(2, 2, gfx::Color::blueColor())
                    ->writePNG(bundle_.file("images/icon.jpg")));
    // Only a GIF header, so the file exists but the lookup yields no picture.
    ASSERT_TRUE(fnd::file::writeAtomic(folder + "/clip.gif", "GIF89a"));

    struct Case {
        const char* name;
        bool exists;
        std::optional<float> side;  // of the picture found
    };
    // A width of 3 or 5 means the downloaded copy, and 2, 4 or 6 the bundled one. No other ending
    // is tried for .gif, so clip.png is not found, and a name climbing out with ../ is not found
    // either.
    std::vector<Case> cases = {
        {"down.png", true, 3},
        {"down.jpg", true, 3},    // the other ending, downloaded
        {"both.png", true, 5},    // downloaded before bundled
        {"broken.png", true, 6},  // not decoding: the bundle's
        {"icon.png", true, 2},    // the other ending, bundled
        {"clip.gif", true, std::nullopt},
        {"clip.png", false, std::nullopt},
        {"none.jpg", false, std::nullopt},
        {"../Documents/down.png", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Existence and decoding are checked separately: clip.gif exists yet gives no picture,
        // while broken.png exists and decodes from the bundle.
        EXPECT_EQ(general_fun::_is_file_exist(c.name), c.exists);
        auto image = general_fun::get_img_by_key(c.name);
        EXPECT_EQ(image != nullptr, c.side.has_value());
        if (image && c.side) {
            EXPECT_EQ(image->size().width, *c.side);
        }
    }
}

TEST_F(GeneralFunPicturesTest, ZipOfPicturesReportsWhatItLeavesOut) {
    // Pre-filled with a stale index to show the call empties the list before reporting.
    std::vector<std::size_t> skipped{99};
    std::string empty = general_fun::zip_img_file_with_image({}, &skipped);
    // An empty input still produces an archive, named by the virtual clock's second, holding no
    // entries.
    EXPECT_EQ(empty, fnd::Sandbox::tmpPath("20231114221320.zip"));
    EXPECT_EQ(readZip(empty), (std::map<std::string, std::string>{}));
    EXPECT_TRUE(skipped.empty());

    // A flat 1 × 1 picture makes a JPEG far under 1000 bytes.
    auto tiny = gfx::Image::filled(1, 1, gfx::Color::whiteColor());
    ASSERT_LE(tiny->encodeJPEG(0.95f).size(), 1000u);
    // Index 1 is the tiny picture, which the test expects to be left out for its small JPEG, and
    // index 2 is null; indexes 0 and 3 are stored.
    std::string path =
        general_fun::zip_img_file_with_image({noise(40, 1), tiny, nullptr, noise(40, 2)}, &skipped);
    // Same second as the first archive, yet a name of its own.
    EXPECT_EQ(path, fnd::Sandbox::tmpPath("20231114221320-1.zip"));
    auto entries = readZip(path);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // Entry names are the clock's second followed by the picture's index in the input, so the kept
    // ones end in 0 and 3.
    EXPECT_EQ(entries->count("202311142213200.jpg"), 1u);
    EXPECT_EQ(entries->count("202311142213203.jpg"), 1u);
    // Decoding the stored bytes shows the entry is a real JPEG at the original 40 × 40 size.
    auto back = gfx::Image::decode(entries->at("202311142213203.jpg"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), gfx::Size(40, 40));
    EXPECT_EQ(skipped, (std::vector<std::size_t>{1, 2}));
    // Only the two archives are in the temporary folder: no picture files are left.
    EXPECT_EQ(fnd::file::list(fnd::Sandbox::tmp()),
              (std::vector<std::string>{"20231114221320-1.zip", "20231114221320.zip"}));
}

}  // namespace
}  // namespace zorvan::testing
