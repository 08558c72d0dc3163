#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/MainCache.h"
#include "app/partner_url_router.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "sdk/stand_ins.h"
#include "share/ShareClassBase.h"
#include "support/app_test.h"
#include "ui/alert_view.h"

namespace zorvan::testing {

// Notes every report of a share channel, as "<code> <event>".
class ChannelListener : public fnd::Object, public ShareClassDelegate {
  public:
    void shareClass_isInstallClient(ShareClassBase& c, bool) override { note(c, "missing"); }
    void shareLoginSucceed(ShareClassBase& c) override { note(c, "signed-in"); }
    void shareLoginFail(ShareClassBase& c) override { note(c, "not-signed-in"); }
    void shareSendSuccess(ShareClassBase& c) override { note(c, "sent"); }
    void shareSendFail(ShareClassBase& c) override { note(c, "failed"); }
    std::vector<std::string> heard;

  private:
    void note(ShareClassBase& c, const std::string& event) {
        heard.push_back(c.share_type() + " " + event);
    }
};

// A fresh home, the partner stand-ins with nothing installed, the partner keys "123" (Weibo),
// "456" (QQ) and "wx789" (WeChat) and a virtual clock.
class ShareTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        sdk::reset();
        MainCache::sharedMainCache()->removeAllObjects();
        nlohmann::json settings = fnd::Bundle::main().settings();
        settings["partners"] = {{"weibo_key", "123"}, {"qq_id", "456"}, {"wechat_id", "wx789"}};
        fnd::Bundle::main().overrideSettings(settings);
        clock_ = &useVirtualClock();
        listener_ = std::make_shared<ChannelListener>();
    }
    void TearDown() override {
        dismissAlerts();
        MainCache::sharedMainCache()->removeAllObjects();
        sdk::reset();
        drain();
        AppTest::TearDown();
    }

    std::shared_ptr<ShareClassBase> channel(int type) {
        return ShareClassBase::concreteShareClassWithShareType_delegate(type, listener_);
    }
    // A returning partner URL, as the application delegate hands it on.
    static bool returnWith(const std::string& url, const std::string& source = "") {
        return partner_url_router::openURL(url, source, {});
    }
    static void drain() {
        fnd::dispatch::waitForBackgroundIdle(10);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    // The messages of the alerts on screen, oldest first.
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            messages.push_back(alert->message());
        return messages;
    }
    // Closes every alert and lets their fades end.
    void dismissAlerts() {
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        if (clock_) clock_->advance(1);
        drain();
    }

    fnd::VirtualClock* clock_ = nullptr;
    std::shared_ptr<ChannelListener> listener_;
};

}  // namespace zorvan::testing

#include "gfx/image.h"
#include "ui/screen.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace zorvan::testing {

// A screen of 320 × 568 points at scale 2 with a plain root screen that overlays lie over.
class ShareScreenTest : public ShareTest {
  protected:
    void SetUp() override {
        ShareTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        root_ = fnd::make<ui::ViewController>();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        root_->view()->setBackgroundColor(gfx::Color::rgb255(240, 236, 228));
    }
    void TearDown() override {
        dismissAlerts();
        window_.reset();
        root_.reset();
        drain();
        ShareTest::TearDown();
    }

    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
