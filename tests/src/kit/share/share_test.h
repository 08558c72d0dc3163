#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/MainCache.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "kit/share/ShareClassBase.h"
#include "kit/share/partner_url_router.h"
#include "kit/share/share_view_delegate.h"
#include "sdk/stand_ins.h"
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

// The owner of a share screen: notes each outcome as "<channel> <code>", how many alerts were up
// when it arrived (it comes before the notice), and the report taps.
class ShareOwner : public fnd::Object, public share_view_delegate {
  public:
    void over_share_code(const std::string& channel, const std::string& code) override {
        outcomes.push_back(channel + " " + code);
        alertsAtOutcome.push_back(ui::AlertView::visibleAlertViews().size());
    }
    void switch_complain() override { ++complaints; }
    void clear() {
        outcomes.clear();
        alertsAtOutcome.clear();
    }
    std::vector<std::string> outcomes;
    std::vector<std::size_t> alertsAtOutcome;
    int complaints = 0;
};

// A share tile tapped, the partner client's answer coming back, and what the owner and the user
// are told.
struct ChannelOutcome {
    int tag;
    std::string url;
    std::string source;
    std::string outcome;
    std::string notice;
};

// One answer of each kind: WeChat timeline failed, WeChat session sent, QQ friend sent, QQ space
// failed (the partners' test keys are "wx789" and "456").
inline std::vector<ChannelOutcome> channelOutcomes() {
    return {
        {101, "wx789://platformId=wechat?errCode=-2", "com.tencent.xin", "wxtimeline 1000",
         "发送微信朋友圈失败"},
        {100, "wx789://platformId=wechat?errCode=0", "com.tencent.xin", "wxsession 0000",
         "发送微信好友成功"},
        {102, "tencent456://response?source_scheme=mqqapi&error=0", "", "qq 0000",
         "发送QQ好友成功"},
        {103, "tencent456://response?source_scheme=other&result=no", "", "qzone 1000",
         "发送QQ空间失败"},
    };
}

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
