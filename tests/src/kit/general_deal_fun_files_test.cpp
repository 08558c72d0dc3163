/*
 * Exercises the file, text and overlay helpers of general_deal_fun together with
 * UIImage_Category::saveToFile, all against the sandbox folders supplied by the UiTest fixture.
 * One group zips pictures into the sandbox temporary folder and extracts archives into Documents,
 * checking both the names that come out and the files left behind after success or failure. Other
 * groups cover query parameter lookup, date stamps and the loading overlays. The overlay tests
 * share the global progress_slot, which each test clears in TearDown. Because the temporary folder
 * is also shared, one test removes it before each case so that its emptiness checks see only what
 * the call under test left there.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/UIImage_Category.h"
#include "kit/general_deal_fun.h"
#include "kit/progress_slot.h"
#include "platform/ui/ui_test.h"
#include "src/base/zip_test_support.h"
#include "ui/activity_indicator_view.h"
#include "ui/label.h"

namespace zorvan::testing {
namespace {

// Noise compresses badly, so its JPEG is well over 1000 bytes.
gfx::ImagePtr zipNoise(int side) {
    // The fixed seed gives identical pixels on every call. Every byte at an index of 3 modulo 4 is
    // alpha, which is forced to 255 so the picture is opaque.
    std::mt19937 random(7);
    // The side is cast before multiplying, so side * side * 4 is computed in size_t rather than
    // int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    return gfx::Image::fromRGBA(side, side, rgba.data());
}

// std::map keeps its keys sorted, so the returned names come out in sorted order and can be
// compared against a literal vector.
std::vector<std::string> names(const std::map<std::string, std::string>& entries) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : entries)
        out.push_back(name);
    return out;
}

// Shared fixture for these tests, built on UiTest.
class GeneralDealFunFilesTest : public UiTest {
  protected:
    // Clearing progress_slot stops an overlay registered by one test from still being in the slot
    // when the next test starts.
    void TearDown() override {
        progress_slot::clear();
        UiTest::TearDown();
    }
};

TEST_F(GeneralDealFunFilesTest, OnePictureArchiveKeepsItsJpeg) {
    // A single picture ends up in three places: the archive tmp/<prefix>.zip, the entry
    // <prefix>_0.jpg inside it, and a copy at Documents/<prefix>.jpg.
    std::string path = general_deal_fun::zip_img_file_with_prefix(zipNoise(32), "shot");
    EXPECT_EQ(path, fnd::Sandbox::tmpPath("shot.zip"));
    auto entries = readZip(path);
    ASSERT_TRUE(entries);
    EXPECT_EQ(names(*entries), std::vector<std::string>{"shot_0.jpg"});
    // The archived entry must match the Documents copy byte for byte, so both are the same JPEG.
    EXPECT_EQ(entries->at("shot_0.jpg"), fnd::file::read(fnd::Sandbox::documentsPath("shot.jpg")));

    // Default names within one second of the clock still differ.
    std::string first = general_deal_fun::zip_img_file_with_prefix(zipNoise(32), std::nullopt);
    std::string second = general_deal_fun::zip_img_file_with_prefix(zipNoise(32), std::nullopt);
    // With no prefix the name is the fourteen-digit date stamp. A second call within the same
    // second adds "-1", and the entry name and the Documents copy both take that suffixed name.
    EXPECT_EQ(first, fnd::Sandbox::tmpPath("20231114221320.zip"));
    EXPECT_EQ(second, fnd::Sandbox::tmpPath("20231114221320-1.zip"));
    EXPECT_EQ(names(*readZip(second)), std::vector<std::string>{"20231114221320-1_0.jpg"});
    EXPECT_TRUE(fnd::file::exists(fnd::Sandbox::documentsPath("20231114221320.jpg")));
    EXPECT_TRUE(fnd::file::exists(fnd::Sandbox::documentsPath("20231114221320-1.jpg")));

    // A null image and a prefix that climbs out of the folder with ".." both return an empty path.
    EXPECT_EQ(general_deal_fun::zip_img_file_with_prefix(nullptr, "x"), "");
    EXPECT_EQ(general_deal_fun::zip_img_file_with_prefix(zipNoise(8), "../x"), "");
}

// Each case writes numbered pictures, sets up or blocks the temporary folder, and then checks the
// returned path, which pictures are left, and what the archive holds.
TEST_F(GeneralDealFunFilesTest, NumberedPicturesAreRemovedOnlyOnceArchived) {
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;  // 0: the file is missing
        bool noTemporaryFolder;          // a file stands where the folder goes
        bool ok;
    };
    // The first two cases fix the size threshold: 1001 bytes is accepted and exactly 1000 bytes is
    // rejected, so a picture must be strictly larger than 1000 bytes. A count of zero succeeds
    // with an empty archive.
    std::vector<Case> cases = {
        {"all large", {1001, 5000}, false, true},
        {"second exactly 1000 bytes", {5000, 1000}, false, false},
        {"first missing", {0, 5000}, false, false},
        {"archive cannot be made", {5000, 5000}, true, false},
        {"none asked", {}, false, true},
    };
    // Numbered pictures are looked up as Documents/up_<n>.jpg, where n runs from 0 to count - 1.
    auto picture = [](std::size_t n) {
        return fnd::Sandbox::documentsPath("up_" + std::to_string(n) + ".jpg");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t n = 0; n < c.sizes.size(); ++n) {
            // Leftovers from earlier cases are removed first, so an entry of size 0 really means
            // the file is absent.
            fnd::file::removeAll(picture(n));
            if (c.sizes[n] == 0) continue;
            ASSERT_TRUE(fnd::file::writeAtomic(picture(n), std::string(c.sizes[n], 'j')));
        }
        // Removing tmp before the call lets the check at the end of the loop attribute anything
        // found there to this call alone.
        const std::string tmp = fnd::Sandbox::tmp();
        ASSERT_TRUE(fnd::file::removeAll(tmp));
        // A plain file at the folder's path makes it impossible to create the archive, even though
        // every picture is valid.
        if (c.noTemporaryFolder) {
            ASSERT_TRUE(fnd::file::writeAtomic(tmp, "not a folder"));
        }

        std::string path = general_deal_fun::zip_img_file_with_prefix_with_count(
            "up", static_cast<int>(c.sizes.size()));
        // A non-empty path means success, and an empty one means failure.
        EXPECT_EQ(!path.empty(), c.ok);
        // Archived pictures go; after a failure every picture is still there for a retry.
        for (std::size_t n = 0; n < c.sizes.size(); ++n) {
            if (c.sizes[n] == 0) continue;
            // exists must equal !ok: archived pictures are deleted, while after any failure every
            // picture is still there for a retry.
            EXPECT_EQ(fnd::file::exists(picture(n)), !c.ok);
        }
        if (c.ok) {
            auto entries = readZip(path);
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->size(), c.sizes.size());
            if (!c.sizes.empty()) {
                // Only cases with pictures reach this line, and all of them have two. up_1.jpg
                // must keep its full written size.
                EXPECT_EQ(entries->at("up_1.jpg").size(), c.sizes[1]);
            }
            // The archive is deleted here so that the temporary folder can be checked for
            // emptiness below.
            fnd::file::removeAll(path);
        }
        // A failed archive is not left in the temporary folder.
        if (!c.noTemporaryFolder) {
            // This check is skipped when tmp is a plain file, because there is then no folder to
            // list.
            EXPECT_TRUE(fnd::file::list(fnd::Sandbox::tmp()).empty());
        }
    }
}

TEST_F(GeneralDealFunFilesTest, AGivenPrefixReplacesItsArchive) {
    std::string first = general_deal_fun::zip_img_file_with_prefix(zipNoise(32), "shot");
    std::string second = general_deal_fun::zip_img_file_with_prefix(zipNoise(48), "shot");
    EXPECT_EQ(first, fnd::Sandbox::tmpPath("shot.zip"));
    // A given prefix reuses the same path rather than adding a "-1" suffix the way default names
    // do.
    EXPECT_EQ(second, first);
    auto shot = readZip(second);
    ASSERT_TRUE(shot);
    ASSERT_EQ(names(*shot), std::vector<std::string>{"shot_0.jpg"});
    // Decoding the entry and finding 48x48 proves that the second picture's content replaced the
    // first.
    auto picture = gfx::Image::decode(shot->at("shot_0.jpg"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), gfx::Size(48, 48));

    const std::string source = fnd::Sandbox::documentsPath("up_0.jpg");
    // Each successful call deletes up_0.jpg once it is archived. The loop rewrites the picture
    // each time, but the call after the loop finds it missing and so fails.
    for (std::size_t size : {2000u, 3000u}) {
        ASSERT_TRUE(fnd::file::writeAtomic(source, std::string(size, 'j')));
        EXPECT_EQ(general_deal_fun::zip_img_file_with_prefix_with_count("up", 1),
                  fnd::Sandbox::tmpPath("up.zip"));
    }
    // A failed archive under that name leaves the last good one as it was.
    EXPECT_EQ(general_deal_fun::zip_img_file_with_prefix_with_count("up", 1), "");
    auto up = readZip(fnd::Sandbox::tmpPath("up.zip"));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->at("up_0.jpg").size(), 3000u);

    // Only the two archives remain, so neither the failed call nor the replacements left any extra
    // files in tmp.
    EXPECT_EQ(fnd::file::list(fnd::Sandbox::tmp()),
              (std::vector<std::string>{"shot.zip", "up.zip"}));
}

// An archive containing one entry that climbs out of the destination is rejected as a whole,
// before any file is written.
TEST_F(GeneralDealFunFilesTest, UnzipWritesEverythingOrNothing) {
    std::string good = fnd::Sandbox::tmpPath("good.zip");
    std::string bad = fnd::Sandbox::tmpPath("bad.zip");
    ASSERT_TRUE(writeZip(good, {{"web/index.html", "<p>"}, {"cacheConfig.json", "{}"}}));
    ASSERT_TRUE(writeZip(bad, {{"web/index.html", "<p>"}, {"../../escape.txt", "x"}}));
    std::string dest = fnd::Sandbox::documentsPath("app_cache_support_dir");

    EXPECT_FALSE(general_deal_fun::UnzipFileTo_overWrite_with_open_file(dest, true, bad));
    // The destination folder itself is never created for the rejected archive, and the escaping
    // entry lands neither in Documents nor in home.
    EXPECT_FALSE(fnd::file::exists(dest));
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::documentsPath("escape.txt")));
    EXPECT_FALSE(fnd::file::exists(fnd::file::join(home(), "escape.txt")));

    EXPECT_TRUE(general_deal_fun::UnzipFileTo_overWrite_with_open_file(dest, true, good));
    // Nested entry paths such as web/index.html create their folders under the destination.
    EXPECT_EQ(fnd::file::read(dest + "/web/index.html"), "<p>");
    // A missing archive file also reports false.
    EXPECT_FALSE(
        general_deal_fun::UnzipFileTo_overWrite_with_open_file(dest, true, "/no/such.zip"));
}

TEST_F(GeneralDealFunFilesTest, QueryParameters) {
    struct Case {
        const char* url;
        const char* name;
        std::optional<std::string> value;
    };
    // Cases worth noting: a bare "id=5" with no "?" is still found, a name given with a trailing
    // "=" is accepted, and a value after "#" counts. In the third case the search for "id" first
    // matches inside "uid", so the result is nullopt rather than 7.
    std::vector<Case> cases = {
        {"a.php?id=5&x=1", "id", "5"},
        {"id=5", "id", "5"},
        {"a.php?uid=5&id=7", "id", std::nullopt},  // only the first occurrence counts
        {"a?name=a%20b", "name=", "a b"},
        {"a?name=", "name", ""},
        {"a#tab=2", "tab", "2"},
        {"a?x=1&y=%E4%BD%A0", "y", "你"},
        {"a?bad=%FF%FE", "bad", "%FF%FE"},  // not UTF-8: the raw value
        {"a?x=1", "y", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // An absent parameter gives nullopt, while a present but empty one gives "".
        EXPECT_EQ(general_deal_fun::getParamValueFromUrl_paramName(c.url, c.name), c.value);
    }
}

TEST_F(GeneralDealFunFilesTest, DateStampsInUtc) {
    // The clock starts at 2023-11-14 22:13:20 UTC.
    EXPECT_EQ(general_deal_fun::getPrefixDateScript(), "20231114221320");
    EXPECT_EQ(general_deal_fun::get_lomo_time_format(), "20231114-2213");
    std::string random = general_deal_fun::getPrefixDateScript_random();
    // The random variant is 18 characters long: the same 14-digit stamp followed by 4 more
    // characters.
    EXPECT_EQ(random.size(), 18u);
    EXPECT_EQ(random.substr(0, 14), "20231114221320");
}

// saveToFile writes into Documents/Caches, creating the folder when needed, and signals failure by
// returning "".
TEST_F(GeneralDealFunFilesTest, SaveToFileMakesItsFolderAndReportsFailure) {
    std::string first = UIImage_Category::saveToFile(zipNoise(8));
    std::string second = UIImage_Category::saveToFile(zipNoise(8));
    std::string folder = fnd::Sandbox::documentsPath("Caches");
    ASSERT_EQ(fnd::file::parent(first), folder);
    // The file name is 32 characters plus a 4-character extension. Two calls give different names
    // even for identical pictures.
    EXPECT_EQ(fnd::file::lastComponent(first).size(), 32u + 4u);
    EXPECT_NE(first, second);
    auto back = gfx::Image::fromFile(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), gfx::Size(8, 8));

    // Putting a file where the folder belongs makes saving fail, and the call returns "" instead
    // of a path.
    ASSERT_TRUE(fnd::file::removeAll(folder));
    ASSERT_TRUE(fnd::file::writeAtomic(folder, "a file where the folder goes"));
    EXPECT_EQ(UIImage_Category::saveToFile(zipNoise(8)), "");
    EXPECT_EQ(UIImage_Category::saveToFile(nullptr), "");
}

// The overlay is registered in progress_slot and takes touches itself. Its height is the screen
// height minus 20: 568 - 20 = 548.
TEST_F(GeneralDealFunFilesTest, LoadingOverlaysShareTheSlot) {
    auto screen = add({0, 0, 320, 568});
    auto overlay = general_deal_fun::showProgressView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(progress_slot::overlay(), overlay);
    EXPECT_TRUE(overlay->isUserInteractionEnabled());
    EXPECT_EQ(overlay->frame(), (gfx::Rect{0, 0, 320, 548}));
    ASSERT_EQ(overlay->subviews().size(), 1u);
    // The 87x87 box is centred in the overlay: (320 - 87) / 2 = 116.5 and (548 - 87) / 2 = 230.5.
    EXPECT_EQ(overlay->subviews()[0]->frame(), (gfx::Rect{116.5f, 230.5f, 87, 87}));
    screen->addSubview(overlay);

    auto held = overlay;
    // The overlay is passed by reference, so dismissal detaches the view, sets the caller's
    // pointer to null and empties the slot. held keeps the view alive so its superview can still
    // be checked.
    general_deal_fun::dismissProgressionAlter(overlay);
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(held->superview(), nullptr);
    EXPECT_EQ(progress_slot::overlay(), nullptr);
    general_deal_fun::dismissProgressionAlter(overlay);  // a second time does nothing

    // The counted overlay carries a 287x60 box holding a label and an animating spinner, and it
    // takes the slot just as showProgressView does.
    auto counted = general_deal_fun::show_count_program_view();
    general_deal_fun::show_label_for_program_with_word(counted, "上传中 1/3");
    auto box = counted->subviews().at(0);
    EXPECT_EQ(box->frame().size, gfx::Size(287, 60));
    auto label = std::dynamic_pointer_cast<ui::Label>(box->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "上传中 1/3");
    // The label is centred at 14/24 of the box width, 287 * 14 / 24 ≈ 167.4, and at half the box
    // height, 30.
    EXPECT_EQ(label->center(), (gfx::Point{287.0f * 14 / 24, 30}));
    auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(box->subviews().at(1));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(progress_slot::overlay(), counted);
}

TEST_F(GeneralDealFunFilesTest, InlineSpinnerComesAndGoes) {
    auto view = add({0, 0, 100, 100});
    general_deal_fun::show_progress_in_view_with_frame(view, {10, 10, 40, 40});
    // The spinner is found by its tag, placed at exactly the requested frame, and holds one
    // subview whose layer runs an animation under kAnimationKey.
    auto spinner = view->viewWithTag(general_deal_fun::kSpinnerTag);
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->frame(), (gfx::Rect{10, 10, 40, 40}));
    ASSERT_EQ(spinner->subviews().size(), 1u);
    EXPECT_TRUE(spinner->subviews()[0]->layer().animationForKey(general_deal_fun::kAnimationKey));

    general_deal_fun::dismiss_progress_in_view(view);
    EXPECT_EQ(view->viewWithTag(general_deal_fun::kSpinnerTag), nullptr);
    // Dismissing removes only the tagged spinner, so a second call finds nothing and the view
    // stays empty.
    general_deal_fun::dismiss_progress_in_view(view);  // nothing left: no effect
    EXPECT_TRUE(view->subviews().empty());
}

}  // namespace
}  // namespace zorvan::testing
