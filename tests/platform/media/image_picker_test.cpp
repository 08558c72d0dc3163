/*
 * Tests ImagePickerController together with PhotoLibrary and Camera. The library reads a folder
 * set per test: its top-level pictures form the saved album and its subfolders are albums, and
 * only files that decode are listed. The picker is presented over a root view controller in a
 * visible window and advanced with ui::testing. Its screens are reached by tapping views found by
 * tag. RecordingDelegate and OlderDelegate record what the picker tells them, which shows the
 * calls a pick, cancel or push makes.
 */
#include "media/image_picker_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fnd/run_loop.h"
#include "media/camera.h"
#include "media/photo_library.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/app_test.h"
#include "ui/button.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace {

using media::Camera;
using media::CameraDevice;
using media::ImagePickerController;
using media::ImagePickerSourceType;
using media::PhotoLibrary;

// Parent folders are made first, so album subfolders can be written in one call.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string jpeg(int w, int h, const gfx::Color& color) {
    return gfx::Image::filled(w, h, color)->encodeJPEG(0.8f);
}

// Hears everything the picker says.
class RecordingDelegate : public media::ImagePickerControllerDelegate {
  public:
    void imagePickerController_didFinishPickingMediaWithInfo(
        ImagePickerController&, const media::ImagePickerMediaInfo& info) override {
        // Only the original image from the pick info is kept.
        picked.push_back(info.originalImage);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
    void navigationController_willShowViewController_animated(ui::NavigationController&,
                                                              ui::ViewController&, bool) override {
        ++willShow;
    }
    void navigationController_didShowViewController_animated(ui::NavigationController&,
                                                             ui::ViewController&, bool) override {
        ++didShow;
    }
    std::vector<gfx::ImagePtr> picked;
    int cancels = 0;
    int willShow = 0;
    int didShow = 0;
};

// Answers only the older pick call.
class OlderDelegate : public media::ImagePickerControllerDelegate {
  public:
    // Only the older pick call is overridden, so a pick reaching it shows the picker also answers
    // delegates that lack the newer call.
    void imagePickerController_didFinishPickingImage_editingInfo(
        ImagePickerController&, gfx::ImagePtr image, const media::ImagePickerMediaInfo&) override {
        picked.push_back(std::move(image));
    }
    std::vector<gfx::ImagePtr> picked;
};

class ImagePickerTest : public zorvan::testing::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        Camera::reset();
        // No camera by default; tests that need one set their devices.
        Camera::setAvailableDevices({});
        PhotoLibrary::setFolder(photos_.path());
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        root_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The folder and camera state are cleared, and the window released, before pending
        // main-loop tasks are drained and the base fixture is torn down.
        PhotoLibrary::setFolder("");
        Camera::reset();
        root_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        AppTest::TearDown();
    }

    std::shared_ptr<ImagePickerController> present(
        ImagePickerSourceType source, std::shared_ptr<media::ImagePickerControllerDelegate> d) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setPickerDelegate(d);
        // The presentation is animated, so one second of virtual time is run and the window laid
        // out before tagged views can be found.
        root_->presentViewController_animated_completion(picker, true);
        ui::testing::advance(1);
        window_->layoutIfNeeded();
        return picker;
    }
    // The top screen's subview with that tag.
    static std::shared_ptr<ui::View> tagged(ImagePickerController& picker, int tag) {
        // Tags are looked up in the top screen only, so after a push they refer to the new screen.
        return picker.topViewController()->view()->viewWithTag(tag);
    }

    zorvan::testing::TempDir photos_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
};

TEST_F(ImagePickerTest, LibraryListsDecodingPicturesBySavedAlbumThenFolderName) {
    writeFile(photos_.file("b.jpg"), jpeg(8, 8, gfx::Color::whiteColor()));
    writeFile(photos_.file("a.png"),
              gfx::Image::filled(4, 4, gfx::Color::blackColor())->encodePNG());
    writeFile(photos_.file("notes.txt"), "not a picture");
    writeFile(photos_.file("Zoo/1.jpg"), jpeg(8, 8, gfx::Color::whiteColor()));
    // The first 20 bytes of a JPEG do not decode, so Zoo lists only 1.jpg, and notes.txt is left
    // out of the saved album.
    writeFile(photos_.file("Zoo/cut.jpg"), jpeg(8, 8, gfx::Color::whiteColor()).substr(0, 20));
    writeFile(photos_.file("Beach/x.jpg"), jpeg(8, 8, gfx::Color::whiteColor()));

    const auto albums = PhotoLibrary::albums();
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(albums[0].name, PhotoLibrary::kSavedAlbumName);
    EXPECT_TRUE(albums[0].saved);
    EXPECT_EQ(albums[0].photos,
              (std::vector<std::string>{photos_.file("a.png"), photos_.file("b.jpg")}));
    EXPECT_EQ(albums[1].name, "Beach");
    EXPECT_EQ(albums[2].name, "Zoo");
    EXPECT_EQ(albums[2].photos, std::vector<std::string>{photos_.file("Zoo/1.jpg")});
}

TEST_F(ImagePickerTest, EmptyFolderHasNoAlbums) {
    EXPECT_TRUE(PhotoLibrary::albums().empty());
    // A missing folder gives no albums rather than failing.
    PhotoLibrary::setFolder(photos_.file("missing"));
    EXPECT_TRUE(PhotoLibrary::albums().empty());
}

TEST_F(ImagePickerTest, SavingAddsNewFilesToTheSavedAlbumAndNeverOverwrites) {
    writeFile(photos_.file("IMG_0001.png"), "taken by someone else");
    auto red = gfx::Image::filled(3, 2, gfx::Color::rgb255(255, 0, 0));
    const std::string first = PhotoLibrary::saveToSavedPhotosAlbum(red);
    const std::string second = PhotoLibrary::saveToSavedPhotosAlbum(red);
    // IMG_0001.png already exists, even though it is not a picture, so numbering continues at 0002
    // and nothing is overwritten.
    EXPECT_EQ(first, photos_.file("IMG_0002.png"));
    EXPECT_EQ(second, photos_.file("IMG_0003.png"));
    EXPECT_EQ(PhotoLibrary::savedPhotosAlbum().photos, (std::vector<std::string>{first, second}));
    auto back = PhotoLibrary::picture(second);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 3);

    // Saving nothing, or saving into a folder that cannot be made, returns an empty path.
    EXPECT_EQ(PhotoLibrary::saveToSavedPhotosAlbum(nullptr), "");
    // A folder that cannot be made: under a plain file.
    PhotoLibrary::setFolder(photos_.file("IMG_0001.png/inner"));
    EXPECT_EQ(PhotoLibrary::saveToSavedPhotosAlbum(red), "");
}

TEST_F(ImagePickerTest, TappingAnAlbumThenAThumbnailPicksItWithItsOrientation) {
    writeFile(photos_.file("Trip/a.jpg"), jpeg(40, 20, gfx::Color::whiteColor()));
    writeFile(photos_.file("Trip/b.jpg"),
              gfx::testing::jpegWithExifOrientation(jpeg(40, 20, gfx::Color::blackColor()), 6));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto picker = present(ImagePickerSourceType::PhotoLibrary, delegate);
    EXPECT_GE(delegate->didShow, 1);
    const int shownBefore = delegate->willShow;

    // Tag 1 is the first album row; with no top-level pictures, the library lists only Trip.
    auto row = tagged(*picker, 1);
    ASSERT_TRUE(row);
    ASSERT_TRUE(ui::testing::tap(*row));
    ui::testing::advance(1);
    window_->layoutIfNeeded();
    EXPECT_EQ(picker->viewControllers().size(), 2u);
    EXPECT_EQ(picker->topViewController()->title(), "Trip");
    EXPECT_EQ(delegate->willShow, shownBefore + 1);

    auto second = tagged(*picker, 2);
    ASSERT_TRUE(second);
    ASSERT_TRUE(ui::testing::tap(*second));
    ASSERT_EQ(delegate->picked.size(), 1u);
    ASSERT_TRUE(delegate->picked[0]);
    // EXIF orientation 6 reads as Right, so the 40 × 20 picture reports a 20 × 40 size.
    EXPECT_EQ(delegate->picked[0]->orientation(), gfx::ImageOrientation::Right);
    EXPECT_EQ(delegate->picked[0]->size(), gfx::Size(20, 40));
    EXPECT_EQ(delegate->cancels, 0);
}

TEST_F(ImagePickerTest, APickHandsThePictureOverUndecodedAndAChangedFileGivesNone) {
    const std::string photo = jpeg(40, 20, gfx::Color::blackColor());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writeFile(photos_.file(name), photo);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto picker = present(ImagePickerSourceType::SavedPhotosAlbum, delegate);
    // Changed after the grid was made: one is no longer a picture, one is gone.
    writeFile(photos_.file("b.jpg"), "not a picture any more");
    std::filesystem::remove(photos_.file("c.jpg"));
    for (int tag : {1, 2, 3}) {
        auto thumb = tagged(*picker, tag);
        ASSERT_TRUE(thumb);
        ASSERT_TRUE(ui::testing::tap(*thumb));
    }
    // Only a.jpg is picked; tapping the changed and the removed file gives the delegate nothing.
    ASSERT_EQ(delegate->picked.size(), 1u);
    const auto& picked = delegate->picked[0];
    EXPECT_EQ(picked->size(), gfx::Size(40, 20));
    // The pick is handed over before its pixels are decoded, yet reading a pixel gives what a full
    // decode gives.
    EXPECT_FALSE(picked->hasDecodedPixels());
    EXPECT_EQ(picked->pixel(20, 10), gfx::Image::decode(photo)->pixel(20, 10));
}

TEST_F(ImagePickerTest, SavedAlbumSourceShowsItsThumbnailsAtOnceAndAnswersTheOlderCall) {
    writeFile(photos_.file("only.jpg"), jpeg(30, 10, gfx::Color::whiteColor()));
    auto delegate = std::make_shared<OlderDelegate>();
    auto picker = present(ImagePickerSourceType::SavedPhotosAlbum, delegate);
    // The saved-album source opens straight on the album's thumbnail grid, with no album list
    // before it.
    EXPECT_EQ(picker->topViewController()->title(), PhotoLibrary::kSavedAlbumName);
    auto thumb = tagged(*picker, 1);
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(ui::testing::tap(*thumb));
    ASSERT_EQ(delegate->picked.size(), 1u);
    EXPECT_EQ(delegate->picked[0]->size(), gfx::Size(30, 10));
}

TEST_F(ImagePickerTest, BarCancelTellsTheDelegateAndPicksNothing) {
    writeFile(photos_.file("a.jpg"), jpeg(8, 8, gfx::Color::whiteColor()));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto picker = present(ImagePickerSourceType::PhotoLibrary, delegate);
    // The cancel control is the top screen's right bar item, reached through the navigation bar's
    // view for it.
    auto item = picker->topViewController()->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto button = picker->navigationBar()->viewForItem(item.get());
    ASSERT_TRUE(button);
    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->picked.empty());
}

TEST_F(ImagePickerTest, CameraSourceAndDevicesFollowTheCamerasThatExist) {
    struct Case {
        std::vector<CameraDevice> devices;
        bool camera, rear, front;
    };
    // Each case lists the cameras present and whether the camera source, the rear device and the
    // front device can be chosen.
    const std::vector<Case> cases = {
        {{}, false, false, false},
        {{CameraDevice::Rear}, true, true, false},
        {{CameraDevice::Front}, true, false, true},
        {{CameraDevice::Rear, CameraDevice::Front}, true, true, true},
    };
    for (const auto& c : cases) {
        Camera::setAvailableDevices(c.devices);
        EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera),
                  c.camera);
        EXPECT_TRUE(
            ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
        ImagePickerController picker;
        EXPECT_EQ(picker.setSourceType(ImagePickerSourceType::Camera), c.camera);
        // Refusing the camera source leaves the picker on PhotoLibrary.
        EXPECT_EQ(picker.sourceType(),
                  c.camera ? ImagePickerSourceType::Camera : ImagePickerSourceType::PhotoLibrary);
        EXPECT_EQ(picker.setCameraDevice(CameraDevice::Rear), c.rear);
        EXPECT_EQ(picker.setCameraDevice(CameraDevice::Front), c.front);
    }
}

TEST_F(ImagePickerTest, ShutterPicksTheScriptedShotAndRecordsTheDevice) {
    Camera::setAvailableDevices({CameraDevice::Rear, CameraDevice::Front});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto picker = std::make_shared<ImagePickerController>();
    ASSERT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera));
    ASSERT_TRUE(picker->setCameraDevice(CameraDevice::Front));
    picker->setPickerDelegate(delegate);
    root_->presentViewController_animated_completion(picker, false);
    window_->layoutIfNeeded();
    // The camera screen hides the navigation bar, so its shutter (tag 1) and cancel (tag 2) are
    // plain views.
    EXPECT_TRUE(picker->isNavigationBarHidden());

    auto shutter = tagged(*picker, 1);
    ASSERT_TRUE(shutter);
    ASSERT_TRUE(ui::testing::tap(*shutter));  // nothing to shoot yet
    EXPECT_TRUE(delegate->picked.empty());

    auto shot = gfx::Image::filled(64, 48, gfx::Color::whiteColor());
    Camera::scriptShot(shot);
    ASSERT_TRUE(ui::testing::tap(*shutter));
    ASSERT_EQ(delegate->picked.size(), 1u);
    EXPECT_EQ(delegate->picked[0], shot);
    // Camera::shots records each shot by the device chosen, here the front camera.
    EXPECT_EQ(Camera::shots(), std::vector<CameraDevice>{CameraDevice::Front});

    ASSERT_TRUE(ui::testing::tap(*tagged(*picker, 2)));
    EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(ImagePickerTest, ADeadDelegateIsASilentNoOp) {
    writeFile(photos_.file("a.jpg"), jpeg(8, 8, gfx::Color::whiteColor()));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto picker = present(ImagePickerSourceType::SavedPhotosAlbum, delegate);
    // With the test's reference dropped, a pick and a cancel must both return without reaching the
    // delegate.
    delegate.reset();
    ASSERT_TRUE(ui::testing::tap(*tagged(*picker, 1)));
    picker->cancel();
}

}  // namespace
