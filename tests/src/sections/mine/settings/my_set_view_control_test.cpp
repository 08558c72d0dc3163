// The cache page: measuring and emptying the two picture caches, and its rows.
#include "sections/mine/settings/my_set_view_control.h"
#include "sections/mine/settings/set_view_control.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "settings_fixture.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

class CachePageTest : public SettingsTest {
  protected:
    // Builds a path under the documents folder; an empty name returns the folder itself.
    static std::string cache(const char* dir, const std::string& name = "") {
        std::string path = fnd::Sandbox::documentsPath(dir);
        return name.empty() ? path : path + "/" + name;
    }
    // A file of `bytes` bytes, its folders made.
    static void file(const std::string& path, std::size_t bytes) {
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(fnd::file::writeAtomic(path, std::string(bytes, 'x')));
    }
    // init() runs before show(); settling and then laying out makes the table's cells exist before
    // detail() reads them.
    std::shared_ptr<my_set_view_control> open() {
        page_ = fnd::make<my_set_view_control>();
        page_->init();
        page_->setBack_delegate(nav_);
        show(page_);
        settle();
        window_->layoutIfNeeded();
        return page_;
    }
    // Returns an empty string when the row has no cell.
    std::string detail(int row) {
        auto cell = page_->set_tbl_view()->cellForRowAtIndexPath({0, row});
        return cell ? cell->detailTextLabel()->text() : "";
    }

    std::shared_ptr<my_set_view_control> page_;
};

TEST_F(CachePageTest, FolderSizes) {
    TempDir outside;
    // The 5,000,000-byte file sits outside the measured folder. If links were followed, the link
    // case would report about 5 MB more than its 10,000 bytes, that is 5.01MB instead of 0.01MB.
    file(outside.file("big.jpg"), 5000000);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::size_t>> files;  // below the folder
        bool linkOutside;
        const char* shown;
    };
    // Sizes come out in decimal megabytes (bytes / 1,000,000), and .mp3 files are not counted. For
    // example, 1,234,567 bytes shows as 1.23MB. In the sub-folder case, 500,000 + 250,000 +
    // 250,000 = 1,000,000 bytes shows as 1.00MB, with the 70,000-byte d.mp3 left out. A missing
    // folder shows 0.00.
    const std::vector<Case> cases = {
        {"missing folder", {}, false, "0.00MB"},
        {"decimal megabytes", {{"a.jpg", 1234567}}, false, "1.23MB"},
        {"voice files only", {{"v1.mp3", 900000}, {"sub/v2.mp3", 900000}}, false, "0.00MB"},
        {"sub-folders count",
         {{"a.jpg", 500000}, {"x/b.png", 250000}, {"x/y/c", 250000}, {"x/y/d.mp3", 70000}},
         false,
         "1.00MB"},
        {"links are not followed", {{"a.jpg", 10000}}, true, "0.01MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string root = folder.path() + "/cache";
        for (const auto& [name, bytes] : c.files)
            file(root + "/" + name, bytes);
        if (c.linkOutside) fs::create_directory_symlink(outside.path(), root + "/elsewhere");
        // Takes a list of folders and returns one size per folder, in megabytes, formatted here
        // with two decimals.
        auto sizes = my_set_view_control::fileSizeForDir({root});
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(fnd::format("%.2fMB", sizes[0]), c.shown);
    }
}

TEST_F(CachePageTest, EmptyingKeepsFoldersVoiceFilesAndWhatLinksPointTo) {
    TempDir outside;
    file(outside.file("keep.jpg"), 10);
    TempDir folder;
    const std::string root = folder.path();
    for (const char* name : {"a.jpg", "b.mp3", "x/c.png", "x/y/d.mp3", "x/y/e"})
        file(root + "/" + name, 10);
    fs::create_directory_symlink(outside.path(), root + "/x/to_dir");
    fs::create_symlink(outside.file("keep.jpg"), root + "/to_file");

    // Works through sub-folders: it deletes non-.mp3 files and links, but keeps the folders
    // themselves, every .mp3 file and whatever a link points to.
    my_set_view_control::remove_info_dir(root);

    for (const char* kept : {"b.mp3", "x", "x/y", "x/y/d.mp3"})
        EXPECT_TRUE(fs::exists(root + "/" + kept)) << kept;
    for (const char* gone : {"a.jpg", "x/c.png", "x/y/e", "x/to_dir", "to_file"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/" + gone))) << gone;
    EXPECT_TRUE(fs::exists(outside.file("keep.jpg")));
    // A missing folder is nothing to do.
    my_set_view_control::remove_info_dir(root + "/missing");
}

TEST_F(CachePageTest, RowsShowTheMeasuredSizes) {
    // The web file sits in a sub-folder and still counts: 1,234,567 and 2,500,000 bytes show as
    // 1.23MB and 2.50MB.
    file(cache(my_set_view_control::kChatCacheDir, "p.jpg"), 1234567);
    file(cache(my_set_view_control::kWebCacheDir, "h/q.jpg"), 2500000);
    open();
    ASSERT_EQ(page_->set_tbl_view()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(detail(0), "1.23MB");
    EXPECT_EQ(detail(1), "2.50MB");
    auto cell = page_->set_tbl_view()->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(cell->textLabel()->text(), "消除网页图片缓存");
    EXPECT_EQ(page_->topBar()->titleLabel()->text(), "设置");
}

TEST_F(CachePageTest, ClearingAsksFirstAndEmptiesOnlyTheRowsCache) {
    const std::string chat = cache(my_set_view_control::kChatCacheDir, "p.jpg");
    const std::string web = cache(my_set_view_control::kWebCacheDir, "q.jpg");
    file(chat, 1234567);
    file(web, 2500000);
    open();
    struct Case {
        int row;
        const char* message;
        int tag;
        const char* button;
        bool chatKept, webKept;
        const char* chatShown;
        const char* webShown;
    };
    // The cases run in order on one page, so each row's expected state builds on the cases before
    // it. Cancelling the chat prompt keeps both caches, confirming the web prompt empties only the
    // web cache, and confirming the chat prompt then empties the chat cache too. Each row's prompt
    // has its own message and tag.
    const std::vector<Case> cases = {
        {0, "聊天缓存清理后将不可恢复，确定清除所有缓存？", my_set_view_control::kChatAlertTag,
         "取消", true, true, "1.23MB", "2.50MB"},
        {1, "确定清除所有页面缓存？", my_set_view_control::kWebAlertTag, "确认", true, false,
         "1.23MB", "0.00MB"},
        {0, "聊天缓存清理后将不可恢复，确定清除所有缓存？", my_set_view_control::kChatAlertTag,
         "确认", false, false, "0.00MB", "0.00MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << " " << c.button);
        ui::testing::tap(*page_->set_tbl_view()->cellForRowAtIndexPath({0, c.row}));
        clock_->advance(1);
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "提示");
        EXPECT_EQ(alerts[0]->message(), c.message);
        EXPECT_EQ(alerts[0]->tag(), c.tag);
        ASSERT_TRUE(ui::testing::pressAlertButton(c.button));
        clock_->advance(1);
        settle();
        EXPECT_EQ(fs::exists(chat), c.chatKept);
        EXPECT_EQ(fs::exists(web), c.webKept);
        EXPECT_EQ(detail(0), c.chatShown);
        EXPECT_EQ(detail(1), c.webShown);
        // The tapped row is deselected once the prompt has been answered.
        EXPECT_FALSE(page_->set_tbl_view()->cellForRowAtIndexPath({0, c.row})->isSelected());
    }
}

// The page is released right after confirming, before any settle. The chat file is still deleted,
// so the clearing work does not depend on the page staying alive.
TEST_F(CachePageTest, AClearingOutlivesThePage) {
    const std::string chat = cache(my_set_view_control::kChatCacheDir, "p.jpg");
    file(chat, 100);
    open();
    ui::testing::tap(*page_->set_tbl_view()->cellForRowAtIndexPath({0, 0}));
    clock_->advance(1);
    ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
    page_->view()->removeFromSuperview();
    page_.reset();
    settle();
    EXPECT_FALSE(fs::exists(chat));
}

// Presents the older set_view_control modally over a plain root controller and reuses the cache
// helpers of CachePageTest.
class OldCachePageTest : public CachePageTest {
  protected:
    // Presents the older page over a root screen, as a modal screen.
    std::shared_ptr<set_view_control> openOld() {
        root_ = fnd::make<ui::ViewController>();
        window_->setRootViewController(root_);
        old_ = fnd::make<set_view_control>();
        old_->init();
        // Presented without animation; the settle lets the presentation finish before layout.
        root_->presentViewController_animated_completion(old_, false, nullptr);
        settle();
        window_->layoutIfNeeded();
        return old_;
    }
    std::string oldDetail(int row) {
        auto cell = old_->set_tbl_view()->cellForRowAtIndexPath({0, row});
        return cell ? cell->detailTextLabel()->text() : "";
    }

    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<set_view_control> old_;
};

TEST_F(OldCachePageTest, ATapEmptiesTheRowsCacheAtOnceAndBackDismisses) {
    const std::string chat = cache(my_set_view_control::kChatCacheDir, "x/p.jpg");
    const std::string voice = cache(my_set_view_control::kChatCacheDir, "x/v.mp3");
    const std::string web = cache(my_set_view_control::kWebCacheDir, "q.jpg");
    file(chat, 1234567);
    file(voice, 900000);
    file(web, 2500000);
    openOld();
    EXPECT_EQ(old_->titleLabel()->text(), "设置");
    EXPECT_EQ(old_->titleLabel()->textColor(), gfx::Color::rgb255(254, 34, 84));
    EXPECT_EQ(old_->view()->backgroundColor(), gfx::Color::whiteColor());
    ASSERT_EQ(old_->set_tbl_view()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(oldDetail(0), "1.23MB");
    EXPECT_EQ(oldDetail(1), "2.50MB");

    // The older page clears at once, with no prompt. The chat images go, but the .mp3 in the same
    // folder, the folder itself and the web cache stay.
    ASSERT_TRUE(ui::testing::tap(*old_->set_tbl_view()->cellForRowAtIndexPath({0, 0})));
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty()) << "no confirmation";
    settle();
    EXPECT_FALSE(fs::exists(chat));
    EXPECT_TRUE(fs::exists(voice));
    EXPECT_TRUE(fs::is_directory(fs::path(chat).parent_path()));
    EXPECT_TRUE(fs::exists(web));
    EXPECT_EQ(oldDetail(0), "0.00MB");
    EXPECT_EQ(oldDetail(1), "2.50MB");

    // After the back tap, drain() runs pending work so the dismissal has finished before
    // presentedViewController is checked.
    ASSERT_TRUE(ui::testing::tap(*old_->backButton()));
    clock_->advance(1);
    drain();
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(OldCachePageTest, OldCacheClearingPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    file(cache(my_set_view_control::kChatCacheDir, "p.jpg"), 1234567);
    // 345,678 bytes shows as 0.35MB in the pictured page.
    file(cache(my_set_view_control::kWebCacheDir, "q.jpg"), 345678);
    openOld();
    picture("cache_clearing_old.png");
}

TEST_F(CachePageTest, CacheClearingPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    file(cache(my_set_view_control::kChatCacheDir, "p.jpg"), 1234567);
    file(cache(my_set_view_control::kWebCacheDir, "q.jpg"), 345678);
    open();
    picture("cache_clearing.png");
}

}  // namespace
}  // namespace zorvan::testing
