#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "kit/nav_request_delegate.h"
#include "kit/progress_slot.h"
#include "sections/mine/settings/my_setting_delegate.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace zorvan::testing {

// The navigation that pushed a settings page: notes every request, in order.
class SettingsNav : public fnd::Object, public nav_request_delegate, public my_setting_delegate {
  public:
    void close_view() override { calls.push_back("close"); }
    void change_pass_word(const std::string& url) override { calls.push_back("pass " + url); }
    void zfb_bangding(const std::string& url) override { calls.push_back("alipay " + url); }
    void notify_setting() override { calls.push_back("notify"); }
    void clear_cache_view() override { calls.push_back("cache"); }
    void about_qiv() override { calls.push_back("about"); }
    void logout_qiv() override { calls.push_back("logout"); }
    std::vector<std::string> calls;
};

// A settings page against the loopback service, full-screen in a 320 × 568 window with the
// fixed text metrics and the virtual clock.
class SettingsTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        progress_slot::clear();
        window_ = fnd::make<ui::Window>();
        window_->makeKeyAndVisible();
        nav_ = fnd::make<SettingsNav>();
    }
    void TearDown() override {
        dismissAlerts();
        clock_->advance(1);
        drain();
        window_.reset();
        ui::Application::resetShared();
        drain();
        progress_slot::clear();
        ServiceTest::TearDown();
    }

    // Lays the page's view over the window, as a navigation would.
    void show(const std::shared_ptr<ui::ViewController>& page) {
        page->view()->setFrame(window_->bounds());
        window_->addSubview(page->view());
        window_->layoutIfNeeded();
    }
    static void drain() {
        for (int i = 0; i < 10; ++i)
            fnd::RunLoop::main().drainTasks();
    }
    // Waits for the background queues, then runs what they handed to the main queue.
    static void settle() {
        fnd::dispatch::waitForBackgroundIdle(10);
        drain();
    }
    static void dismissAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
    }
    // Messages of the alerts on screen, oldest first.
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        for (auto& alert : ui::AlertView::visibleAlertViews())
            out.push_back(alert->message());
        return out;
    }
    static bool overlayShown() {
        auto overlay = progress_slot::overlay();
        return overlay && overlay->superview();
    }
    // Picture tests open their page under the real text metrics (a Pango measurer in scope).
    void picture(const std::string& name) {
        window_->layoutIfNeeded();
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }

    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SettingsNav> nav_;
};

}  // namespace zorvan::testing
