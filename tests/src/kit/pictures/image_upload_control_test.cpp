/*
 * Drives GRImageUploadControl through its action sheet and album picker, replacing the crop screen
 * maker so every crop request is recorded with its picture and shape. start builds a fresh control
 * on the fixture's caller and settles presentations. pickFromAlbum then taps through the picker,
 * and each test checks what ends up presented, recorded or added to the caller's view.
 */
#include <gtest/gtest.h>

#include "kit/pictures/GRImageUploadControl.h"
#include "picture_screen_fixture.h"
#include "ui/action_sheet.h"
#include "ui/testing_alert.h"
#include "ui/view.h"

namespace zorvan::testing {
namespace {

class ImageUploadControlTest : public PictureScreenTest {
  protected:
    void SetUp() override {
        PictureScreenTest::SetUp();
        writePhoto("Trip/a.jpg",
                   gfx::Image::filled(30, 40, gfx::Color::whiteColor())->encodeJPEG(0.9f));
        // The maker is static, so it is replaced here and reset in TearDown. Otherwise a later
        // test would call a lambda holding this dead fixture.
        GRImageUploadControl::setCropScreenMaker([this](gfx::ImagePtr picture, int shape) {
            made.push_back({picture, shape});
            return std::make_shared<ui::ViewController>();
        });
    }
    void TearDown() override {
        GRImageUploadControl::setCropScreenMaker({});
        // The control is released before the base TearDown, while the caller and screens it refers
        // to still exist.
        helper_.reset();
        PictureScreenTest::TearDown();
    }
    void start(int type) {
        helper_ = fnd::make<GRImageUploadControl>();
        helper_->initWithViewController_uploadImageType(caller_, type);
        settle();
    }
    // Chooses the first album's first picture in the presented album picker.
    void pickFromAlbum() {
        auto album = helper_->albumPicker();
        ASSERT_TRUE(album);
        // The view tagged 1 is tapped on two successive screens: first the album, then its
        // picture.
        for (int step = 0; step < 2; ++step) {
            auto target = album->picker()->topViewController()->view()->viewWithTag(1);
            ASSERT_TRUE(target);
            ASSERT_TRUE(ui::testing::tap(*target));
            settle();
        }
    }

    struct Made {
        gfx::ImagePtr picture;
        int shape;
    };
    std::vector<Made> made;
    std::shared_ptr<GRImageUploadControl> helper_;
};

TEST_F(ImageUploadControlTest, AlbumPictureGoesToTheCropScreenOfItsShape) {
    for (int type : {0, 1}) {
        made.clear();
        start(type);
        auto sheets = ui::ActionSheet::visibleActionSheets();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0]->title(), "选择");
        EXPECT_EQ(sheets[0]->actionSheetStyle(), ui::ActionSheetStyle::BlackOpaque);
        ASSERT_TRUE(ui::testing::pressActionSheetButton("相册"));
        settle();
        ASSERT_EQ(caller_->presentedViewController(), helper_->albumPicker());
        pickFromAlbum();
        EXPECT_FALSE(caller_->presentedViewController());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].shape, type);
        // The crop screen receives the picture at its full 30x40 size, and its shape equals the
        // type given to start.
        EXPECT_EQ(made[0].picture->size(), gfx::Size(30, 40));
        ASSERT_TRUE(helper_->cropScreen());
        EXPECT_EQ(helper_->cropScreen()->view()->superview().get(), caller_->view().get());
        // Removing the crop view lets the next loop pass start with an empty caller view.
        helper_->cropScreen()->view()->removeFromSuperview();
    }
}

TEST_F(ImageUploadControlTest, OtherAnswersOpenNothing) {
    struct Case {
        int type;
        std::string button;
    };
    // Taking a photo with type 0, cancelling with type 1, and the album with type 2 all open
    // nothing, so only types 0 and 1 reach the album.
    const std::vector<Case> cases = {{0, "拍照"}, {1, "取消"}, {2, "相册"}};
    for (const auto& c : cases) {
        start(c.type);
        ASSERT_TRUE(ui::testing::pressActionSheetButton(c.button)) << c.button;
        settle();
        EXPECT_FALSE(caller_->presentedViewController()) << c.type << " " << c.button;
        EXPECT_FALSE(helper_->albumPicker());
    }
    EXPECT_TRUE(made.empty());
}

TEST_F(ImageUploadControlTest, AlbumCancelDismissesWithoutCropping) {
    start(0);
    ASSERT_TRUE(ui::testing::pressActionSheetButton("相册"));
    settle();
    ASSERT_TRUE(helper_->albumPicker());
    helper_->albumPicker()->picker()->cancel();
    settle();
    EXPECT_FALSE(caller_->presentedViewController());
    EXPECT_TRUE(made.empty());
}

}  // namespace
}  // namespace zorvan::testing
