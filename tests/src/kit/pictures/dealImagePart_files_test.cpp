/*
 * Exercises `dealImagePart`'s file helpers against a per-test bundle and a support folder under
 * documents. These cover resource lookup with a png/jpg twin fallback, frame and decoration checks
 * with their name prefixes, and template pictures inside archived dictionaries. Names that leave
 * the folders are refused by every helper. Tests also cover the id tables merged by kind with
 * activity defaults, the language check, temporary pictures and zip archives under a fixed clock,
 * and the backup attribute set through a file address. Each test writes its own files in the
 * fixture, so results depend only on what the test put there.
 */
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "base/zip_extractor.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "kit/pictures/dealImagePart.h"
#include "picture_bundle_test.h"

namespace zorvan::testing {
namespace {

// Returns encoded PNG bytes, as the files the helpers read would hold.
std::string png(int w, int h, const gfx::Color& colour = gfx::Color::redColor()) {
    return gfx::Image::filled(w, h, colour)->encodePNG();
}

// A bundle and a support folder of their own for every test.
class DealImagePartFilesTest : public PictureBundleTest {
  protected:
    void SetUp() override {
        PictureBundleTest::SetUp();
        // The support folder is the one `dealImagePart` reads from, created fresh before each
        // test.
        support_ = fnd::Sandbox::documentsPath(dealImagePart::kSupportFolder);
        fnd::file::createDirectories(support_);
    }
    void inSupport(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(fnd::file::writeAtomic(fnd::file::join(support_, name), bytes));
    }
    void inBundle(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(fnd::file::writeAtomic(bundle_.file(name), bytes));
    }

    std::string support_;
};

TEST_F(DealImagePartFilesTest, ResourcesBySupportFolderBundleAndTwinName) {
    // Files are spread across the support folder and the bundle, including a bundle subfolder
    // `images/`, to exercise each place lookup searches.
    inSupport("a.jpg", png(3, 3));
    inBundle("images/b.png", png(2, 2));
    inBundle("c.mp3", "sound of c");
    inBundle("c.png", "picture of c");
    inBundle("d.mp3", "sound of d");
    inSupport("34frame.png", png(1, 1));
    inSupport("43frame.png", png(1, 1));
    inSupport("big_deco.png", png(1, 1));
    inBundle("deco.jpg", png(1, 1));
    inSupport("big_lone.png", png(1, 1));

    struct Case {
        const char* name;
        bool got, expected;
    };
    // Lookup tries the twin picture ending: `a.png` finds `a.jpg`, but `.wav` gets no twin. Frames
    // are found through the `34`/`43` prefixes or `big_`, and both `34` and `43` make a multiple
    // frame; `beauty_frameOfWhite.jpg` counts as multiple without any file. A decoration needs
    // both its `big_` file and the plain picture.
    for (const Case& c : std::vector<Case>{
             {"support file", dealImagePart::_is_file_exist("a.jpg"), true},
             {"twin of a support file", dealImagePart::_is_file_exist("a.png"), true},
             {"bundle picture by its twin", dealImagePart::_is_file_exist("b.jpg"), true},
             {"missing", dealImagePart::_is_file_exist("e.png"), false},
             {"no twin for other endings", dealImagePart::_is_file_exist("c.wav"), false},
             {"picture found", dealImagePart::get_img_by_key("a.png") != nullptr, true},
             {"bundle picture found", dealImagePart::get_img_by_key("b.png") != nullptr, true},
             {"frame by two prefixes", dealImagePart::is_frame_exist("frame.png"), true},
             {"frame by big_", dealImagePart::is_frame_exist("lone.png"), true},
             {"no frame", dealImagePart::is_frame_exist("none.png"), false},
             {"multiple frame", dealImagePart::isMultipleFrame("frame.png"), true},
             {"single frame", dealImagePart::isMultipleFrame("lone.png"), false},
             {"fixed multiple frame", dealImagePart::isMultipleFrame("beauty_frameOfWhite.jpg"),
              true},
             {"decoration with both", dealImagePart::is_decorate_exist("deco.png"), true},
             {"decoration without picture", dealImagePart::is_decorate_exist("lone.png"), false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    // A picture name falls back to the sound of the same name; the file itself comes first.
    EXPECT_EQ(dealImagePart::get_mp3_by_key("d.jpg"), "sound of d");
    // The exact name is tried before the `.mp3` twin, so `c.png` returns its own bytes.
    EXPECT_EQ(dealImagePart::get_mp3_by_key("c.png"), "picture of c");
    EXPECT_EQ(dealImagePart::get_mp3_by_key("d.wav"), std::nullopt);
}

TEST_F(DealImagePartFilesTest, TemplatePicturesFromTheirArchive) {
    inSupport("t.png", png(4, 4));
    const std::string inside = png(5, 5);
    // The archive is a dictionary whose `template_pic` entry maps picture names to raw bytes.
    nlohmann::json archived = {{"template_pic",
                                {{"inside.png", nlohmann::json::binary(std::vector<std::uint8_t>(
                                                    inside.begin(), inside.end()))}}}};
    // The archive is stored as `big_tmpl` but looked up as template `tmpl`.
    ASSERT_TRUE(fnd::plist::archive(archived, fnd::file::join(support_, "big_tmpl")));
    inSupport("big_broken", "not an archive");

    auto find = [](const char* templ, std::optional<std::string> name) {
        auto picture =
            dealImagePart::template_get_img_with_template_name_with_img_name(templ, name);
        // Returns the found picture's width, or 0 when none is found, so each case names its
        // source by size.
        return picture ? static_cast<int>(picture->size().width) : 0;
    };
    // A template lookup first tries a plain support file, then its twin, then the archive. An
    // unreadable archive or a missing name gives nothing.
    EXPECT_EQ(find("tmpl", "t.png"), 4);
    EXPECT_EQ(find("tmpl", "t.jpg"), 4);  // by its twin
    EXPECT_EQ(find("tmpl", "inside.png"), 5);
    EXPECT_EQ(find("tmpl", "absent.png"), 0);
    EXPECT_EQ(find("broken", "inside.png"), 0);
    EXPECT_EQ(find("tmpl", std::nullopt), 0);
}

TEST_F(DealImagePartFilesTest, HostileNamesAreRefusedBeforeAnyFileIsRead) {
    // Files a hostile name would reach: one beside the support folder, one beside the
    // temporary folder, one at an absolute path.
    const std::string documentsFile = fnd::Sandbox::documentsPath("escape.png");
    ASSERT_TRUE(fnd::file::writeAtomic(documentsFile, png(2, 2)));
    ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::documentsPath("escape.mp3"), "x"));
    fnd::file::createDirectories(fnd::file::join(support_, "sub"));
    inSupport("sub/inner.png", png(2, 2));
    const std::string tmpSibling = fnd::file::join(fnd::file::parent(fnd::Sandbox::tmp()), "t.jpg");
    ASSERT_TRUE(gfx::Image::filled(2, 2, gfx::Color::redColor())->writeJPEG(tmpSibling, 1));
    auto picture = gfx::Image::filled(2, 2, gfx::Color::redColor());

    // The names climb to the parent, reach into a subfolder, are absolute, are bare `..`, step out
    // of the temporary folder, or are empty. Each one is refused as a picture name and as a
    // template name.
    for (const std::string& name :
         {std::string("../escape.png"), std::string("sub/inner.png"), documentsFile,
          std::string(".."), std::string("../t.jpg"), std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dealImagePart::_is_file_exist(name));
        EXPECT_EQ(dealImagePart::get_img_by_key(name), nullptr);
        EXPECT_EQ(dealImagePart::get_mp3_by_key(name), std::nullopt);
        EXPECT_EQ(dealImagePart::template_get_img_with_template_name_with_img_name("t", name),
                  nullptr);
        EXPECT_EQ(dealImagePart::template_get_img_with_template_name_with_img_name(name, "x.png"),
                  nullptr);
        EXPECT_EQ(dealImagePart::read_image_by_path(name), nullptr);
        EXPECT_FALSE(dealImagePart::write_to_file_path_with_image(name, picture));
    }
    // Nothing was written over the files the names point at.
    EXPECT_EQ(gfx::Image::fromFile(tmpSibling)->pixelWidth(), 2);
    EXPECT_EQ(fnd::file::list(fnd::Sandbox::tmp()), std::vector<std::string>{});
}

TEST_F(DealImagePartFilesTest, IdTableMergesKindsAndFindsFrameIds) {
    using J = nlohmann::json;
    // With nothing inserted yet, the id lookup returns "00".
    EXPECT_EQ(dealImagePart::return_bs_id_to_img_dic_by_key_with_img_key("frame", "a.png"), "00");
    dealImagePart::insert_id_for_key_with_infor("frame", J{{"1", "a.png"}});
    // Inserts merge into the kind's table, and a repeated id takes the later name: `1` becomes
    // `c.png`.
    dealImagePart::insert_id_for_key_with_infor("frame", J{{"2", "b.png"}, {"1", "c.png"}});
    dealImagePart::insert_id_for_key_with_infor("decorate", J{{"7", "deco.png"}, {"8", ""}});
    EXPECT_EQ(dealImagePart::return_bs_id_to_img_dic_by_key("frame"),
              (J{{"1", "c.png"}, {"2", "b.png"}}));
    EXPECT_EQ(dealImagePart::return_bs_id_to_img_dic_by_key("none"), std::nullopt);

    struct Case {
        std::optional<std::string> kind, key;
        std::string id;
    };
    // Only a frame name still in the table gets its id. `a.png` was replaced and gives "00". The
    // decorate kind gives "00" even for a stored name. A missing kind or key also gives "00".
    for (const Case& c : std::vector<Case>{{"frame", "b.png", "2"},
                                           {"frame", "a.png", "00"},
                                           {"decorate", "deco.png", "00"},
                                           {std::nullopt, "b.png", "00"},
                                           {"frame", std::nullopt, "00"}}) {
        EXPECT_EQ(dealImagePart::return_bs_id_to_img_dic_by_key_with_img_key(c.kind, c.key), c.id);
    }

    // Activities: the third element lists each activity's default decoration id.
    EXPECT_EQ(dealImagePart::return_bs_to_img_default_name(0), std::nullopt);  // no file yet
    // The caches file `activity.rtf` is an archived array whose third element lists each
    // activity's `cartoon_default` id.
    ASSERT_TRUE(fnd::plist::archive(
        J::array({0, 1,
                  J::array({J{{"cartoon_default", "7"}}, J{{"cartoon_default", "8"}}, J::object(),
                            J{{"cartoon_default", ""}}})}),
        fnd::Sandbox::cachesPath("activity.rtf")));
    struct Default {
        int index;
        std::optional<std::string> key;
    };
    // Index 0 has id 7, which names `deco.png` in the decorate table. Id 8 maps to an empty name,
    // index 2 has no key, index 3 has an empty id, and 4 and −1 fall outside the list, so all of
    // those give nothing.
    for (const Default& d : std::vector<Default>{{0, "deco.png"},
                                                 {1, std::nullopt},
                                                 {2, std::nullopt},
                                                 {3, std::nullopt},
                                                 {4, std::nullopt},
                                                 {-1, std::nullopt}}) {
        SCOPED_TRACE(d.index);
        EXPECT_EQ(dealImagePart::return_bs_to_img_default_name(d.index), d.key);
    }
}

TEST_F(DealImagePartFilesTest, LanguageFromTheFirstPreference) {
    struct Case {
        nlohmann::json languages;
        bool zh;
    };
    // Only the first language counts: zh-Hans and zh-Hant prefixes give true, while zh-HK, an
    // empty list or a null value give false.
    for (const Case& c : std::vector<Case>{{{"zh-Hans-CN", "en"}, true},
                                           {{"zh-Hant", "en"}, true},
                                           {{"en", "zh-Hans"}, false},
                                           {{"zh-HK"}, false},
                                           {nlohmann::json::array(), false},
                                           {nullptr, false}}) {
        SCOPED_TRACE(c.languages.dump());
        fnd::UserDefaults::standard().set("AppleLanguages", c.languages);
        EXPECT_EQ(dealImagePart::return_is_zhHans(), c.zh);
    }
}

TEST_F(DealImagePartFilesTest, TemporaryPicturesAndArchivesWithinOneSecond) {
    // The clock is fixed so archive names are predictable and two archives fall within the same
    // second.
    useVirtualClock(1394183103);
    auto picture = gfx::Image::filled(4, 3, gfx::Color::greenColor());
    ASSERT_TRUE(dealImagePart::write_to_file_path_with_image("kept.jpg", picture));
    auto back = dealImagePart::read_image_by_path("kept.jpg");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), gfx::Size(4, 3));
    EXPECT_EQ(dealImagePart::read_image_by_path("missing.jpg"), nullptr);

    // Two archives made in the same second still get different names.
    std::string first = dealImagePart::zip_img_file(picture);
    std::string second = dealImagePart::zip_img_file(picture);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& archive : {first, second}) {
        SCOPED_TRACE(archive);
        std::string name = fnd::file::lastComponent(archive);
        // Both names start with the same prefix fixed by the virtual clock.
        ASSERT_EQ(name.rfind("20140307090503", 0), 0u);
        name.resize(name.size() - 4);  // ".zip"
        TempDir out;
        ASSERT_EQ(zip_extractor::extract(archive, out.path(), true), zip_extractor::Result::Ok);
        // Each archive holds exactly one entry, its own name with `_0.jpg` appended.
        EXPECT_EQ(fnd::file::list(out.path()), std::vector<std::string>{name + "_0.jpg"});
        auto inside = gfx::Image::fromFile(out.file(name + "_0.jpg"));
        ASSERT_TRUE(inside);
        EXPECT_EQ(inside->size(), gfx::Size(4, 3));
    }
    // A null picture makes no archive and returns an empty string.
    EXPECT_EQ(dealImagePart::zip_img_file(nullptr), "");
}

TEST_F(DealImagePartFilesTest, BackupFlagOnFileAddresses) {
    const std::string path = fnd::Sandbox::documentsPath("keep.db");
    ASSERT_TRUE(fnd::file::writeAtomic(path, "rows"));
    char probe = 0;
    // A probe attribute is written first, and the test skips when the file system refuses user
    // attributes.
    if (setxattr(path.c_str(), "user.probe", &probe, 1, 0) != 0 && errno == ENOTSUP) {
        GTEST_SKIP() << "the file system keeps no user attributes";
    }
    EXPECT_TRUE(dealImagePart::do_not_backup_to_icloud("file://" + path));
    char flag = 0;
    EXPECT_EQ(getxattr(path.c_str(), "user.com.apple.MobileBackup", &flag, 1), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(dealImagePart::do_not_backup_to_icloud(path));  // not an address
    EXPECT_FALSE(dealImagePart::do_not_backup_to_icloud("http://host" + path));
    EXPECT_FALSE(dealImagePart::do_not_backup_to_icloud("file://" + path + ".missing"));
}

}  // namespace
}  // namespace zorvan::testing
