/*
 * Tests two camera paths. One is the card camera controller, which picks a device from its set
 * data and returns a capped shot to its delegate. The other is the chat picker, which shows a
 * camera or library screen, then a preview, and sends a capped upright picture once on confirm.
 * `Camera` is scripted: tests set the available devices, queue the next shot and read back which
 * device shot. `CaptureRecorder` stands in for both delegates. Tests hold the chat picker only
 * weakly and drain the main loop, to show that closing it lets go of it.
 */
#include <gtest/gtest.h>

#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "kit/pictures/GRCameraController.h"
#include "kit/pictures/image_camera_picker_ctl.h"
#include "kit/pictures/pick_image_view_controller.h"
#include "media/camera.h"
#include "media/photo_library.h"
#include "picture_screen_fixture.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using media::Camera;
using media::CameraDevice;

// `taken` and `cancels` come from the card camera's delegate calls. `sent` comes from the chat
// picker's delegate.
class CaptureRecorder : public GRCameraControllerDelegate, public image_camera_cap_pic_delegate {
  public:
    void cameraController_didFinishWithImage(GRCameraController&, gfx::ImagePtr image) override {
        taken.push_back(std::move(image));
    }
    void cameraControllerDidCancel(GRCameraController&) override { ++cancels; }
    void cap_img_delegate_by_img(gfx::ImagePtr image) override { sent.push_back(std::move(image)); }

    std::vector<gfx::ImagePtr> taken;
    std::vector<gfx::ImagePtr> sent;
    int cancels = 0;
};

// A white picture whose left half is black, so the upright turn can be checked by its pixels.
gfx::ImagePtr halves(int w, int h) {
    // All bytes start at 0xff, and only the colour bytes of the left half are cleared, so alpha
    // stays 0xff everywhere.
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4, 0xff);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(std::size_t(y) * w + x) * 4 + c] = 0;
    return gfx::Image::fromARGB32(w, h, std::move(pixels), w * 4);
}

class CameraCaptureTest : public PictureScreenTest {
  protected:
    void SetUp() override {
        PictureScreenTest::SetUp();
        recorder_ = std::make_shared<CaptureRecorder>();
    }

    // Opens the chat picker as the chat screen does and keeps only a weak reference to it.
    std::weak_ptr<image_camera_picker_ctl> openChatPicker(bool camera = true) {
        // The capture delegate is set before anything is presented, so a send from the first
        // screen already reaches the recorder.
        auto picker = fnd::make<image_camera_picker_ctl>();
        picker->setCap_delegate(recorder_);
        // The picker is added as a subview of the caller's view rather than presented, as the chat
        // screen does.
        caller_->view()->addSubview(picker->view());
        if (camera)
            picker->present_camera();
        else
            picker->present_pic();
        settle();
        // Only a weak pointer leaves this helper, so tests can check that closing the picker
        // releases it.
        return picker;
    }
    // The shutter of the camera screen on top of the chat picker.
    static void shoot(image_camera_picker_ctl& ctl) {
        // Tag 1 on the camera screen is the shutter and tag 2 is its cancel.
        auto shutter = ctl.picker()->topViewController()->view()->viewWithTag(1);
        ASSERT_TRUE(shutter);
        ASSERT_TRUE(ui::testing::tap(*shutter));
    }
    static std::shared_ptr<pick_image_view_controller> preview(image_camera_picker_ctl& ctl) {
        // Null when the top screen is not the preview, so `ASSERT_TRUE(preview(...))` checks that
        // the preview is showing.
        return std::dynamic_pointer_cast<pick_image_view_controller>(
            ctl.picker()->topViewController());
    }

    std::shared_ptr<CaptureRecorder> recorder_;
};

TEST_F(CameraCaptureTest, CardCameraChoosesItsDeviceOrFallsBackToTheLibrary) {
    struct Case {
        std::vector<CameraDevice> devices;
        int type;
        bool camera;
        CameraDevice used;
    };
    // With front and rear both present, type 1 picks front, and type 0 or an unlisted type such as
    // 5 picks rear. Type 1 falls back to rear when only rear exists. With no device at all the
    // picker uses the library.
    const std::vector<Case> cases = {
        {{CameraDevice::Rear, CameraDevice::Front}, 1, true, CameraDevice::Front},
        {{CameraDevice::Rear, CameraDevice::Front}, 0, true, CameraDevice::Rear},
        {{CameraDevice::Rear, CameraDevice::Front}, 5, true, CameraDevice::Rear},
        {{CameraDevice::Rear}, 1, true, CameraDevice::Rear},
        {{}, 1, false, CameraDevice::Rear},
    };
    for (const auto& c : cases) {
        Camera::setAvailableDevices(c.devices);
        auto data = fnd::make<GRCameraSetData>();
        data->cameraDeviceType = c.type;
        auto camera = fnd::make<GRCameraController>();
        camera->initWithCameraSetData(data);
        // Loading the view creates the embedded picker, so `picker()` is checked only after this
        // call.
        camera->view();
        ASSERT_TRUE(camera->picker());
        EXPECT_EQ(camera->picker()->sourceType() == media::ImagePickerSourceType::Camera, c.camera)
            << c.type;
        if (c.camera) {
            EXPECT_EQ(camera->picker()->cameraDevice(), c.used) << c.type;
        }
        // The picker's view is placed inside the camera controller's own view.
        EXPECT_TRUE(camera->picker()->view()->isDescendantOfView(camera->view().get()));
    }
}

TEST_F(CameraCaptureTest, CardCameraShotIsCappedAt640AndCancelIsTold) {
    Camera::setAvailableDevices({CameraDevice::Rear, CameraDevice::Front});
    auto data = fnd::make<GRCameraSetData>();
    data->cameraDeviceType = 1;
    auto camera = fnd::make<GRCameraController>();
    camera->initWithCameraSetData(data);
    camera->setDelegate(recorder_);
    caller_->presentViewController_animated_completion(camera, true);
    settle();

    // The next shutter press returns this image.
    Camera::scriptShot(gfx::Image::filled(1280, 960, gfx::Color::whiteColor()));
    auto shutter = camera->picker()->topViewController()->view()->viewWithTag(1);
    ASSERT_TRUE(shutter);
    ASSERT_TRUE(ui::testing::tap(*shutter));
    ASSERT_EQ(recorder_->taken.size(), 1u);
    ASSERT_TRUE(recorder_->taken[0]);
    // A 1280 × 960 shot comes back at most 640 wide, keeping its 4:3 ratio.
    EXPECT_LE(recorder_->taken[0]->pixelWidth(), 640);
    EXPECT_NEAR(float(recorder_->taken[0]->pixelWidth()) / recorder_->taken[0]->pixelHeight(),
                4.f / 3, 0.01f);
    // Type 1 took exactly one shot, using the front device.
    EXPECT_EQ(Camera::shots(), std::vector<CameraDevice>{CameraDevice::Front});

    auto cancel = camera->picker()->topViewController()->view()->viewWithTag(2);
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(ui::testing::tap(*cancel));
    EXPECT_EQ(recorder_->cancels, 1);
}

TEST_F(CameraCaptureTest, ChatPictureIsUprightCappedAt960AndSentOnceOnConfirm) {
    struct Case {
        gfx::ImagePtr shot;
        gfx::Size delivered;
    };
    // 3264 × 2448 is scaled by 960/3264 to 960 × 720. 640 × 480 is under the cap and kept. The 40
    // × 20 picture tagged Right arrives upright at 20 × 40.
    const std::vector<Case> cases = {
        {gfx::Image::filled(3264, 2448, gfx::Color::whiteColor()), {960, 720}},
        {gfx::Image::filled(640, 480, gfx::Color::whiteColor()), {640, 480}},
        {halves(40, 20)->withOrientation(gfx::ImageOrientation::Right), {20, 40}},
    };
    Camera::setAvailableDevices({CameraDevice::Rear});
    for (const auto& c : cases) {
        // Cleared every round, so after the loop `sent[0]` is the turned picture of the last case.
        recorder_->sent.clear();
        auto weak = openChatPicker();
        auto ctl = weak.lock();
        ASSERT_TRUE(ctl);
        EXPECT_TRUE(ctl->is_camera());
        Camera::scriptShot(c.shot);
        shoot(*ctl);
        settle();
        auto shown = preview(*ctl);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(recorder_->sent.empty());  // nothing before the confirm

        ASSERT_TRUE(ui::testing::tap(*shown->send_button()));
        // A second send while the picker closes must add nothing, so exactly one picture reaches
        // the delegate.
        ctl->pick_image_view_send_with_img(c.shot);  // a second send while closing
        ASSERT_EQ(recorder_->sent.size(), 1u);
        const auto& sent = recorder_->sent[0];
        EXPECT_EQ(sent->size(), c.delivered);
        EXPECT_EQ(sent->orientation(), gfx::ImageOrientation::Up);
        // After confirming, the picker's view is removed from the caller and nothing remains
        // presented over it.
        EXPECT_FALSE(ctl->view()->superview());
        EXPECT_FALSE(ctl->presentedViewController());
        ctl.reset();
        shown.reset();
        // Local references are dropped and queued main-loop tasks run before the weak pointer is
        // checked, so any release those tasks hold is done.
        fnd::RunLoop::main().drainTasks();
        EXPECT_TRUE(weak.expired());
    }
    // The turned picture: its stored left half (black) is now its top.
    const auto& turned = recorder_->sent[0];
    // In the turned 20 × 40 picture, (10, 5) lies near the top and (10, 35) near the bottom.
    EXPECT_EQ(turned->pixel(10, 5).r, 0) << "top";
    EXPECT_GT(turned->pixel(10, 35).r, 200) << "bottom";
}

TEST_F(CameraCaptureTest, BackReturnsToTheCameraAndCancelClosesWithoutTelling) {
    Camera::setAvailableDevices({CameraDevice::Rear});
    auto weak = openChatPicker();
    auto ctl = weak.lock();
    Camera::scriptShot(gfx::Image::filled(100, 80, gfx::Color::whiteColor()));
    shoot(*ctl);
    settle();
    auto shown = preview(*ctl);
    ASSERT_TRUE(shown);
    // Back pops the preview, leaving only the camera screen on the picker's stack.
    ASSERT_TRUE(ui::testing::tap(*shown->back_button()));
    settle();
    EXPECT_EQ(ctl->picker()->viewControllers().size(), 1u);

    auto cancel = ctl->picker()->topViewController()->view()->viewWithTag(2);
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(ui::testing::tap(*cancel));
    // Cancelling from the camera sends nothing and removes the picker's view from the caller.
    EXPECT_TRUE(recorder_->sent.empty());
    EXPECT_FALSE(ctl->view()->superview());
    ctl.reset();
    shown.reset();
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(weak.expired());
}

TEST_F(CameraCaptureTest, WithoutACameraTheChatPickerChoosesFromTheLibrary) {
    writePhoto("Trip/a.jpg",
               gfx::Image::filled(30, 20, gfx::Color::whiteColor())->encodeJPEG(0.9f));
    // Asked for the camera with no camera devices set by this test, the picker reports
    // `is_camera()` false and opens the library with a visible navigation bar and a title view.
    auto ctl = openChatPicker(true).lock();
    ASSERT_TRUE(ctl);
    EXPECT_FALSE(ctl->is_camera());
    auto nav = ctl->picker();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    auto title = nav->topViewController()->navigationItem()->titleView();
    ASSERT_TRUE(title);

    // Tag 1 opens the first album, pushing a second screen that can be swiped back from.
    ASSERT_TRUE(ui::testing::tap(*nav->topViewController()->view()->viewWithTag(1)));  // album
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(ctl->can_swipe());
    ASSERT_TRUE(ui::testing::swipe(*nav->view(), ui::SwipeDirection::Right));  // back to albums
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    ASSERT_TRUE(ui::testing::tap(*nav->topViewController()->view()->viewWithTag(1)));
    settle();
    // In the album, tag 1 is the first picture, and tapping it opens the preview.
    ASSERT_TRUE(ui::testing::tap(*nav->topViewController()->view()->viewWithTag(1)));  // picture
    settle();
    ASSERT_TRUE(preview(*ctl));
    EXPECT_TRUE(nav->isNavigationBarHidden());  // the preview has its own bars
    ASSERT_TRUE(ui::testing::tap(*preview(*ctl)->send_button()));
    ASSERT_EQ(recorder_->sent.size(), 1u);
    // A 30 × 20 library picture is under the cap and is sent at its own size.
    EXPECT_EQ(recorder_->sent[0]->size(), gfx::Size(30, 20));
}

TEST_F(CameraCaptureTest, RendersTheChatPreview) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    Camera::setAvailableDevices({CameraDevice::Rear});
    auto ctl = openChatPicker().lock();
    // A landscape photo of the shared fixtures.
    Camera::scriptShot(zorvan::testing::fixturePictureCropped("event-501.jpg", {1600, 1200}));
    shoot(*ctl);
    settle();
    ASSERT_TRUE(preview(*ctl));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_camera_preview.png")));
    // The picture is shrunk to the screen's width and centred.
    EXPECT_EQ(preview(*ctl)->img_view()->frame(), gfx::Rect(0, 164, 320, 240));
    // Closed as the user would (back to the camera, then its cancel), the picker lets go of
    // itself and its pictures.
    std::weak_ptr<image_camera_picker_ctl> gone = ctl;
    ASSERT_TRUE(ui::testing::tap(*preview(*ctl)->back_button()));
    settle();
    auto cancel = ctl->picker()->topViewController()->view()->viewWithTag(2);
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(ui::testing::tap(*cancel));
    ctl.reset();
    cancel.reset();
    // Pending main-loop tasks run before the weak pointer is checked.
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace zorvan::testing
