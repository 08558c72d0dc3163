#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "media/camera.h"
#include "media/photo_library.h"
#include "support/app_test.h"
#include "ui/alert_view.h"
#include "ui/navigation_bar.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace zorvan::testing {

using ui::testing::topAlert;

// A 320 × 568 screen with a caller screen in a window, a fresh photo library folder, no
// camera and a virtual clock.
class PictureScreenTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        savedProfile_ = ui::Screen::main().profile();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        media::Camera::reset();
        media::Camera::setAvailableDevices({});
        media::PhotoLibrary::setFolder(photos_.path());
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        caller_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(caller_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        media::PhotoLibrary::setFolder("");
        media::Camera::reset();
        caller_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Screen::setProfile(savedProfile_);
        AppTest::TearDown();
    }
    // Lets animations and transitions end.
    void settle() {
        ui::testing::advance(1);
        window_->layoutIfNeeded();
    }
    // The picker's bar is light behind its tinted buttons: sampled just inside its top edge,
    // left of the title and right of the back button, in the rendered window.
    void expectLightBar(const gfx::Image& picture, const ui::NavigationBar& bar) {
        const gfx::Rect f = bar.convertRect_toView(bar.bounds(), nullptr);
        const float scale = float(picture.pixelWidth()) / window_->bounds().width();
        for (float x : {f.x() + f.width() * 0.3f, f.maxX() - 4}) {
            const auto p = picture.pixel(int(x * scale), int((f.y() + 3) * scale));
            EXPECT_GT(std::min({p.r, p.g, p.b}), 200) << "bar background at x " << x;
        }
    }
    void writePhoto(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = photos_.file(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    TempDir photos_;
    ui::Screen::Profile savedProfile_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> caller_;
};

}  // namespace zorvan::testing
