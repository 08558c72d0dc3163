// The settings page: its rows, the version check and the sign-out.
#include "sections/mine/settings/my_setting_view_controller.h"

#include <gtest/gtest.h>

#include "net/response.h"
#include "settings_fixture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The request paths the stub counts and answers for sign-out and the version check.
constexpr const char* kLogoutPath = "/mobile_app/user/logout.php";
constexpr const char* kVersionPath = "/mobile_app/version/ios_v2.php";

class SettingsPageTest : public SettingsTest {
  protected:
    // The info given to the page supplies the addresses for the password and payment rows. nav_
    // serves as both delegates and records each request as a string in calls.
    std::shared_ptr<my_setting_view_controller> open(const Json& info = {
                                                         {"pw_url", "https://pw.example/p"},
                                                         {"alipay_url", "https://pay.example/a"}}) {
        page_ = fnd::make<my_setting_view_controller>();
        page_->initWithNibName_bundle_info_dic(info);
        page_->setSet_delegate(nav_);
        page_->setBack_delegate(nav_);
        show(page_);
        return page_;
    }
    // Returns false when the row has no cell, so the caller's ASSERT_TRUE stops the test there.
    bool tapRow(int section, int row) {
        auto cell = page_->tbl_view()->cellForRowAtIndexPath({section, row});
        if (!cell) return false;
        ui::testing::tap(*cell);
        clock_->advance(1);
        return true;
    }
    // Builds a response by hand so update_success_back_with_message can be called without any
    // network.
    static net::Response answer(int status, const std::string& body) {
        net::Response r;
        r.status = status;
        r.body = body;
        return r;
    }

    std::shared_ptr<my_setting_view_controller> page_;
};

TEST_F(SettingsPageTest, RowsShowTheirTextsInFourSections) {
    open();
    auto& table = *page_->tbl_view();
    ASSERT_EQ(table.numberOfSections(), 4);
    // Sections 0 to 3 hold 1, 4, 1 and 3 rows.
    const std::vector<int> rows = {1, 4, 1, 3};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(table.numberOfRowsInSection(s), rows[std::size_t(s)]) << s;
    EXPECT_EQ(page_->topBar()->titleLabel()->text(), "设置");
}

TEST_F(SettingsPageTest, RowTapsForASignedInUser) {
    signIn("1001");
    open();
    struct Case {
        int section, row;
        const char* call;  // nullptr: nothing
    };
    // When signed in, rows 0,0 and 2,0 call nothing. The password and payment rows pass along
    // their addresses from the info. calls is never cleared, so expected grows from case to case.
    const std::vector<Case> cases = {
        {0, 0, nullptr}, {1, 0, "pass https://pw.example/p"},    {1, 1, "notify"},
        {1, 2, "cache"}, {1, 3, "alipay https://pay.example/a"}, {2, 0, nullptr},
        {3, 0, "about"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.section << "," << c.row);
        ASSERT_TRUE(tapRow(c.section, c.row));
        if (c.call) expected.push_back(c.call);
        EXPECT_EQ(nav_->calls, expected);
        EXPECT_TRUE(alertMessages().empty());
    }
}

TEST_F(SettingsPageTest, RowsNeedingAnAccountTellASignedOutUser) {
    open();
    struct Case {
        int section, row;
        const char* call;
        bool notice;
    };
    // When signed out, the password, payment and sign-out rows show the sign-in notice and call
    // nothing. The notification, cache and About rows still call through, and no logout request is
    // ever sent.
    const std::vector<Case> cases = {{1, 0, nullptr, true},  {1, 3, nullptr, true},
                                     {3, 2, nullptr, true},  {1, 1, "notify", false},
                                     {1, 2, "cache", false}, {3, 0, "about", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.section << "," << c.row);
        nav_->calls.clear();
        ASSERT_TRUE(tapRow(c.section, c.row));
        EXPECT_EQ(nav_->calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(alertMessages(), c.notice ? std::vector<std::string>{"您还没登录呢!"}
                                            : std::vector<std::string>{});
        dismissAlerts();
    }
    EXPECT_EQ(stub_->count(kLogoutPath), 0u);
}

// Info without pw_url or alipay_url makes the password and payment rows do nothing, with no notice
// either.
TEST_F(SettingsPageTest, AddressRowsWithoutTheirAddressDoNothing) {
    signIn("1001");
    open({{"nickname", "小美"}});
    ASSERT_TRUE(tapRow(1, 0));
    ASSERT_TRUE(tapRow(1, 3));
    EXPECT_TRUE(nav_->calls.empty());
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(SettingsPageTest, VersionAnswers) {
    open();
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* notice;  // the one-button notice, or nullptr
        int tag;             // the update alert's tag, or 0
        const char* message;
    };
    // Result "0000" with update 0 or no update member gives the up-to-date notice. Update 1 gives
    // the optional alert, and update "2", even as text, gives the forced one. "||" in detail
    // becomes a line break. Any other result, a body that is not JSON, or a non-200 status shows
    // nothing.
    const std::vector<Case> cases = {
        {"current", 200, R"({"result":"0000","update":0})", "已是最新版本!", 0, ""},
        {"no update member", 200, R"({"result":"0000"})", "已是最新版本!", 0, ""},
        {"optional", 200,
         R"({"result":"0000","update":1,"detail":"修复问题||提升速度","app_url":"https://dl.example/a"})",
         nullptr, my_setting_view_controller::kOptionalUpdateTag, "修复问题\n提升速度"},
        {"forced as text", 200, R"({"result":"0000","update":"2","detail":"新","app_url":"x"})",
         nullptr, my_setting_view_controller::kForcedUpdateTag, "新"},
        {"invalid", 200, R"({"result":"1001","update":1})", nullptr, 0, ""},
        {"not json", 200, "<html>", nullptr, 0, ""},
        {"server error", 500, R"({"result":"0000","update":1})", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The alerts are read right after the call with no clock advance, so the handler must show
        // them synchronously.
        page_->update_success_back_with_message(answer(c.status, c.body));
        auto alerts = ui::AlertView::visibleAlertViews();
        if (c.notice) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->message(), c.notice);
        } else if (c.tag) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->tag(), c.tag);
            EXPECT_EQ(alerts[0]->title(), "版本更新");
            EXPECT_EQ(alerts[0]->message(), c.message);
            EXPECT_EQ(alerts[0]->numberOfButtons(), 2);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        dismissAlerts();
    }
}

TEST_F(SettingsPageTest, UpdateAlertAnswersOpenTheInstallAddress) {
    open();
    struct Case {
        const char* name;
        int update;
        const char* url;
        const char* button;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"optional, confirmed", 1, "https://dl.example/a", "确定", true},
        {"optional, cancelled", 1, "https://dl.example/a", "取消", false},
        {"forced, confirmed", 2, "https://dl.example/f", "确定", true},
        {"forced, cancelled", 2, "https://dl.example/f", "取消", true},
        {"not a web address", 2, "file:///etc/passwd", "确定", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the shared application clears the URLs opened in earlier cases.
        ui::Application::resetShared();
        Json body = {{"result", "0000"}, {"update", c.update}, {"detail", ""}, {"app_url", c.url}};
        page_->update_success_back_with_message(answer(200, body.dump()));
        ASSERT_TRUE(ui::testing::pressAlertButton(c.button));
        clock_->advance(1);
        EXPECT_EQ(ui::Application::shared().openedURLs(),
                  c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

TEST_F(SettingsPageTest, TheVersionRowAsksTheServiceAndTheOverlayGoes) {
    stub_->answer(kVersionPath, StubAnswer::json({{"result", "0000"},
                                                  {"update", 1},
                                                  {"detail", "新版本"},
                                                  {"app_url", "https://dl.example/v"}}));
    open();
    ASSERT_TRUE(tapRow(3, 1));
    // The reply arrives asynchronously, so the run loop turns until the update alert appears, and
    // drain() then lets the overlay go. The request is also checked to be sent with the "api"
    // role.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    drain();
    EXPECT_EQ(ui::AlertView::visibleAlertViews()[0]->tag(),
              my_setting_view_controller::kOptionalUpdateTag);
    EXPECT_FALSE(overlayShown());
    ASSERT_EQ(stub_->count(kVersionPath), 1u);
    EXPECT_EQ(stub_->calls(kVersionPath)[0].role, "api");

    // A failed request only takes the overlay away.
    dismissAlerts();
    // A dropped request shows the overlay while it is pending, then removes it and shows no alert.
    stub_->answer(kVersionPath, StubAnswer::dropped());
    ASSERT_TRUE(tapRow(3, 1));
    ASSERT_TRUE(overlayShown());
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return !overlayShown(); }));
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

TEST_F(SettingsPageTest, SignOut) {
    struct Case {
        const char* name;
        std::vector<StubAnswer> answers;
        const char* button;
        std::size_t requests;
        bool signedOut;
        std::vector<std::string> notices;
    };
    // A cancelled prompt sends nothing. Without a scripted answer, the stub's default answer signs
    // out with the 已退出 notice. A code "200" answer with an empty object signs out quietly. Three
    // 500 answers make three requests and end in the failure notice with no sign-out.
    const std::vector<Case> cases = {
        {"cancelled", {}, "取消", 0, false, {}},
        {"with tips", {}, "确定", 1, true, {"已退出"}},
        {"without tips", {StubAnswer::code("200", Json::object())}, "确定", 1, true, {}},
        {"refused",
         {StubAnswer::code("500"), StubAnswer::code("500"), StubAnswer::code("500")},
         "确定",
         3,
         false,
         {"退出失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("1001");
        // Each case signs in again and clears the stub, so request counts start from zero.
        stub_->clear();
        if (!c.answers.empty()) stub_->script(kLogoutPath, c.answers);
        nav_->calls.clear();
        open();
        ASSERT_TRUE(tapRow(3, 2));
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->tag(), my_setting_view_controller::kLogoutAlertTag);
        EXPECT_EQ(alerts[0]->message(), "确定退出账号");
        ASSERT_TRUE(ui::testing::pressAlertButton(c.button));
        clock_->advance(1);
        settle();
        EXPECT_EQ(stub_->count(kLogoutPath), c.requests);
        EXPECT_EQ(nav_->calls,
                  c.signedOut ? std::vector<std::string>{"logout"} : std::vector<std::string>{});
        EXPECT_EQ(alertMessages(), c.notices);
        EXPECT_FALSE(overlayShown());
        // The page itself never ends the local session: its delegate does.
        EXPECT_TRUE(net_work_fun::net_fun_instance()->_send_client_id());
        dismissAlerts();
        // Removing the view keeps the next case's open() from stacking a second page in the
        // window.
        page_->view()->removeFromSuperview();
    }
}

TEST_F(SettingsPageTest, TheSignOutAnswerReachesTheDelegateAfterThePageHasGone) {
    signIn("1001");
    // hold() keeps the logout request pending while the page is released. Once the request is let
    // go, the delegate still receives "logout", so the reply does not need the page to be alive.
    stub_->hold(kLogoutPath);
    open();
    page_->userLogout();
    std::weak_ptr<my_setting_view_controller> weak = page_;
    page_->view()->removeFromSuperview();
    page_.reset();
    EXPECT_TRUE(weak.expired());
    stub_->release(kLogoutPath);
    settle();
    EXPECT_EQ(nav_->calls, std::vector<std::string>{"logout"});
}

TEST_F(SettingsPageTest, BackButtonAndSwipeClose) {
    open();
    ASSERT_TRUE(ui::testing::tap(*page_->topBar()->leftButton()));
    clock_->advance(1);
    ASSERT_TRUE(ui::testing::swipe(*page_->view(), ui::SwipeDirection::Right));
    clock_->advance(1);
    // The back button and a right swipe each ask the delegate to close once.
    EXPECT_EQ(nav_->calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(SettingsPageTest, SettingsPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    signIn("1001");
    open();
    picture("settings.png");
}

}  // namespace
}  // namespace zorvan::testing
