#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "kit/nav_request_delegate.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/account/login_end_sequence.h"
#include "sections/account/login_navigation.h"
#include "service/chat/chet_info_db.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/testing_text.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace zorvan::testing {

using ui::testing::topAlert;

// The navigation that pushed the container: notes how the flow handed control back.
class CallerNav : public fnd::Object, public nav_request_delegate {
  public:
    void close_view() override { ++closes; }
    void qiv_relogin_cancel() override { ++relogin_cancels; }
    void show_mine_web_view() override { ++mine_shown; }
    int closes = 0;
    int mine_shown = 0;
    int relogin_cancels = 0;
};

// Notes the names of the notifications of interest, in the order they were posted.
class NotificationLog : public fnd::Object {
  public:
    void watch(const std::vector<std::string>& names) {
        for (const auto& name : names)
            fnd::NotificationCenter::defaultCenter().addObserver(
                self(), name, [this, name](const fnd::Notification& n) {
                    seen.push_back(name);
                    values.push_back(n.value);
                });
    }
    std::vector<std::string> seen;
    std::vector<nlohmann::json> values;
};

// The sign-in container against the loopback service, full-screen in a 320 by 568 window.
class AccountTest : public ServiceTest {
  protected:
    static constexpr const char* kLogin = "/app/login.php";
    static constexpr const char* kSms = "/mobile_app/event/sent_verify_code.php";
    static constexpr const char* kVerify = "/mobile_app/event/verify_phone_code.php";
    static constexpr const char* kReg = "/app/reg.php";
    static constexpr const char* kReset = "/app/reset.php";
    static constexpr const char* kReport = "/mobile_app/user/mobile_ac.php";

    void SetUp() override {
        ServiceTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        login_end_sequence::reset_for_new_run();
        chet_info_db::create_chet_db();
        caller_ = fnd::make<CallerNav>();
        // The service knows the token its sign-in answer hands out, so the screens opened after
        // a sign-in (the card editors load the card) are served.
        stub_->setToken("2001", "tok-acc-1", "ref-acc-1");
    }
    void TearDown() override {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        window_.reset();
        container_.reset();
        drain();
        ui::testing::advance(1);
        drain();
        chet_info_db::close_connections();
        ServiceTest::TearDown();
    }

    // The container as the tab navigation opens it.
    std::shared_ptr<kitrel_login_view> open(int type, std::optional<std::string> phone = {}) {
        container_ = fnd::make<kitrel_login_view>();
        container_->init_type_phone(type, phone);
        container_->setNav_delegate(caller_);
        if (type == 2) container_->setLogin_delegate(caller_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(container_);
        window_->makeKeyAndVisible();
        settle();
        return container_;
    }

    std::shared_ptr<login_navigation> nav() { return container_->nav(); }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto n = nav();
        return n ? std::dynamic_pointer_cast<Screen>(n->topViewController()) : nullptr;
    }
    std::size_t depth() { return nav() ? nav()->viewControllers().size() : 0; }

    // Finishes animations and draws.
    void settle() {
        ui::testing::advance(0.6);
        if (window_) ui::render(*window_);
    }
    // Runs every background request and its main-queue answer.
    static void drain() {
        for (int round = 0; round < 3; ++round) {
            fnd::dispatch::waitForBackgroundIdle(10);
            while (fnd::RunLoop::main().runOnce(0)) {
            }
        }
    }
    void tapAndAnswer(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(ui::testing::tap(*button));
        drain();
        settle();
    }

    // The message of the notice on top ("" without one), which is then closed.
    static std::string takeNotice() {
        auto alert = topAlert();
        if (!alert) return "";
        std::string message = alert->message();
        alert->dismissWithClickedButtonIndex_animated(0, false);
        return message;
    }
    static void clearAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
    }
    static void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(ui::testing::typeText(*field, text)) << text;
    }

    // The screen as a user sees it: the container's window with any alert window over it.
    void writeScreen(const std::string& name) {
        settle();
        const auto size = ui::Screen::main().bounds().size;
        gfx::Context context(size, 2, true);
        context.drawImage(ui::render(*window_), {{0, 0}, size});
        for (auto& w : ui::Window::allWindows())
            if (w != window_ && !w->isHidden()) context.drawImage(ui::render(*w), {{0, 0}, size});
        auto image = context.makeImage();
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }

    // The last signed-in phone number in the session archive.
    static std::optional<std::string> archivedPhone() {
        auto archive = fnd::plist::unarchive(fnd::Sandbox::documentsPath("obj_id_key.plist"));
        if (!archive || !archive->is_object() || !archive->contains("kitrel_phont_num_key"))
            return std::nullopt;
        return (*archive)["kitrel_phont_num_key"].get<std::string>();
    }

    std::shared_ptr<CallerNav> caller_;
    std::shared_ptr<kitrel_login_view> container_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
