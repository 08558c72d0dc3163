// The intro pages: shown once per version (deleting the offline web package folder), paged by
// taps, finished by reaching the empty page, and drawn as a picture.
#include <gtest/gtest.h>

#include "app/setup_app_instru_view.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRPageControl.h"
#include "shell_test_fixture.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Each picture becomes one page, and the scroll view gets a fourth, empty page after them.
const std::vector<std::string> kIntroPictures = {
    "qiv_setup_app_img_1.png", "qiv_setup_app_img_2.png", "qiv_setup_app_img_3.png"};

// Each test shows the intro in a window filling the 320 × 568 screen.
class IntroPagesTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        // The web package folder gets a file in it, so a test can see that the intro deleted the
        // folder along with its contents.
        packageDir_ = fnd::Sandbox::documentsPath("app_cache_support_dir");
        fnd::file::createDirectories(packageDir_);
        fnd::file::writeAtomic(fnd::file::join(packageDir_, "cacheConfig.json"), "{}");
    }
    void TearDown() override {
        intro_.reset();
        window_.reset();
        ShellTest::TearDown();
    }
    std::string marker() const {
        return fnd::Sandbox::cachesPath(setup_app_instru_view::kMarkerName);
    }
    // The marker holds the version for which the intro was finished.
    std::optional<nlohmann::json> markerKey() const { return fnd::plist::unarchive(marker()); }
    // false when the factory returns nullptr, as it does for a version already finished; only a
    // view that was made gets added to the window.
    bool show(const std::string& key) {
        intro_ = setup_app_instru_view::return_setup_instance_by_img_array_frame_key_dir(
            kIntroPictures, window_->bounds(), key, fnd::Sandbox::caches());
        if (intro_) window_->addSubview(intro_);
        return intro_ != nullptr;
    }
    void tapPage() {
        // Advancing the virtual clock by one second lets the page slide finish before the test
        // reads the offset.
        ASSERT_TRUE(ui::testing::tap(*intro_->scroll()));
        ui::testing::advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<setup_app_instru_view> intro_;
    std::string packageDir_;
};

TEST_F(IntroPagesTest, ShownOncePerVersionDeletingTheWebPackage) {
    ASSERT_TRUE(show("1.0"));
    EXPECT_FALSE(fnd::file::exists(packageDir_));
    // Finished: the same version shows nothing and keeps the folder.
    intro_->scroll()->setContentOffset({3 * 320.0f, 0});
    EXPECT_EQ(markerKey(), nlohmann::json("1.0"));
    // The folder is made again so the test can see that a second show for the same version leaves
    // it alone.
    fnd::file::createDirectories(packageDir_);
    EXPECT_FALSE(show("1.0"));
    EXPECT_TRUE(fnd::file::exists(packageDir_));
    // A new version shows them again.
    EXPECT_TRUE(show("1.1"));
    EXPECT_FALSE(fnd::file::exists(packageDir_));
    // A corrupt marker counts as none.
    fnd::file::writeAtomic(marker(), "not a property list");
    EXPECT_TRUE(show("1.1"));
}

TEST_F(IntroPagesTest, PicturesFillThePageWidthCentredWithAnEmptyPageAfter) {
    ASSERT_TRUE(show("1.0"));
    auto scroll = intro_->scroll();
    // Four pages of 320 points each; height 0 allows no vertical scrolling.
    EXPECT_EQ(scroll->contentSize(), gfx::Size(4 * 320.0f, 0));
    std::vector<std::shared_ptr<ui::ImageView>> pages;
    // Only image views holding a picture count, so the empty page and the other subviews are left
    // out.
    for (const auto& v : scroll->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v); image && image->image())
            pages.push_back(image);
    ASSERT_EQ(pages.size(), 3u);
    // Pictures keep their proportions at the page's width, centred: 320 × 568 point pictures
    // on a 2:3 screen are cut at top and bottom.
    for (int i = 0; i < 3; ++i) {
        // Page i starts at x = i × 320: 0, 320 and 640.
        EXPECT_EQ(pages[std::size_t(i)]->frame(), gfx::Rect(i * 320.0f, 0, 320, 568));
    }
    EXPECT_EQ(intro_->pageCtrl()->numberOfPages(), 3);
    // The page control is centred on the 320-point screen: 320 / 2 = 160.
    EXPECT_FLOAT_EQ(intro_->pageCtrl()->center().x, 160);
}

TEST_F(IntroPagesTest, TapsMoveOnePageAndTheLastFinishes) {
    ASSERT_TRUE(show("2.0"));
    tapPage();
    EXPECT_FLOAT_EQ(intro_->scroll()->contentOffset().x, 320);
    EXPECT_EQ(intro_->pageCtrl()->currentPage(), 1);
    EXPECT_FALSE(intro_->over_flag());
    tapPage();
    EXPECT_FLOAT_EQ(intro_->scroll()->contentOffset().x, 640);
    EXPECT_FALSE(intro_->over_flag());
    // The third tap moves from 640 to 960, the empty page, which finishes the intro; the view
    // hides at once but leaves its superview only after the clock passes 1.5 s.
    tapPage();
    EXPECT_TRUE(intro_->over_flag());
    EXPECT_TRUE(intro_->isHidden());
    EXPECT_EQ(markerKey(), nlohmann::json("2.0"));
    EXPECT_TRUE(intro_->superview());
    ui::testing::advance(1.5);
    EXPECT_FALSE(intro_->superview());
}

TEST_F(IntroPagesTest, DraggingNearTheEmptyPageFinishesOnce) {
    ASSERT_TRUE(show("3.0"));
    auto scroll = intro_->scroll();
    // 700 is still on the third picture, which starts at 640; 900 already hides the dots without
    // finishing, and 935 finishes.
    scroll->setContentOffset({700, 0});
    EXPECT_FALSE(intro_->over_flag());
    EXPECT_FALSE(intro_->pageCtrl()->isHidden());
    scroll->setContentOffset({900, 0});
    EXPECT_TRUE(intro_->pageCtrl()->isHidden()) << "no dot for the empty page";
    EXPECT_FALSE(intro_->over_flag());
    scroll->setContentOffset({935, 0});
    EXPECT_TRUE(intro_->over_flag());
    // With the marker removed, scrolling on to 960 shows whether finishing runs again: it must not
    // write a new marker.
    ASSERT_TRUE(fnd::file::removeAll(marker()));
    scroll->setContentOffset({960, 0});
    EXPECT_FALSE(fnd::file::exists(marker())) << "finished a second time";
}

TEST_F(IntroPagesTest, FirstPagePicture) {
    // Real Pango text metrics replace the fixed ones for this test only, so the picture is drawn
    // with real fonts.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->setBackgroundColor(gfx::Color::whiteColor());
    ASSERT_TRUE(show("1.0"));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("app_intro_page.png")));
}

}  // namespace
}  // namespace zorvan::testing
