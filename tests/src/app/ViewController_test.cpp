// The root controller: the launch picture on the clock, the unread total and the badge, chat
// messages arriving on the connection's thread, the version check, sign-out and the forced
// sign-out alert.
#include <gtest/gtest.h>

#include <thread>

#include "app/ViewController.h"
#include "app/setup_app_instru_view.h"
#include "app/web_view_controller.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/pango_text_measurer.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/general_fun.h"
#include "kit/section_root_screen.h"
#include "kit/section_tags.h"
#include "net/response.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "service/chat/chet_info_db.h"
#include "shell_test_fixture.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

// Each test builds its own window and ViewController through start(). Tests choose the screen
// profile and write the intro marker before start(), so the controller is created with both
// already in place.
class RootControllerTest : public ShellTest {
  protected:
    // Root and window are released first, and then pending main-loop tasks are drained. This way
    // anything they left queued runs before ShellTest::TearDown.
    void TearDown() override {
        root_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ShellTest::TearDown();
    }

    // The intro pages were seen for this version, so only the sections and the launch picture show.
    static void skipIntro() {
        // Archives the bundle's short version string at the caches path named by the intro view's
        // marker, so the marker matches the running version.
        fnd::plist::archive(fnd::Bundle::main().infoString("CFBundleShortVersionString"),
                            fnd::Sandbox::cachesPath(setup_app_instru_view::kMarkerName));
    }

    void start() {
        // The chat database is created before the controller. unread() writes its counts there,
        // and the tests read totals through ViewController::get_number.
        chet_info_db::create_chet_db();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        root_ = std::make_shared<ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }

    // The bottom bar of the open section's first screen (home has its own screen kind).
    std::shared_ptr<qiv_bottom_bar> sectionBar() const {
        // Only the current section's first screen is examined. Section root screens and the home
        // screen each expose a bottom bar, and any other screen kind yields nullptr.
        auto first = root_->web()->pre_nav()->viewControllers().front();
        if (auto screen = std::dynamic_pointer_cast<section_root_screen>(first))
            return screen->bottomBar();
        auto home = std::dynamic_pointer_cast<qiv_hot_ctl>(first);
        return home ? home->bottomBar() : nullptr;
    }
    std::shared_ptr<ui::ViewController> topScreen() const {
        return root_->web()->pre_nav()->topViewController();
    }

    // Each call raises the unread count for the partner → own pair by one, and times repeats the
    // call.
    static void unread(const std::string& partner, const std::string& own, int times = 1) {
        for (int i = 0; i < times; ++i)
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner, own, 1);
    }
    // The count update and the notification both happen on a separate thread, which is joined.
    // Callers then run the main loop until the controller's reaction shows.
    static void arriveOnConnectionThread(const std::string& from, const std::string& to) {
        std::thread([from, to] {
            unread(from, to);
            fnd::NotificationCenter::defaultCenter().postValue(ViewController::kMessageNotification,
                                                               {{"send_id", from}, {"rec_id", to}});
        }).join();
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ViewController> root_;
};

// For each screen profile, the test checks the launch picture's image, that it sits on top, that
// its frame equals the root bounds, and how long it lives. The tall-screen picture goes after 3
// seconds and the other after 6.
TEST_F(RootControllerTest, LaunchPictureByScreenShapeEndsOnTheClock) {
    struct Case {
        ui::Screen::Profile profile;
        const char* picture;
        double seconds;
    };
    for (const Case& c :
         std::vector<Case>{{ui::Screen::Profile::iPhone4, "Default@2x.png", 6.0},
                           {ui::Screen::Profile::iPhone5, "Default-568h@2x.png", 3.0}}) {
        SCOPED_TRACE(c.picture);
        ui::Screen::setProfile(c.profile);
        skipIntro();
        start();
        auto picture = root_->load_img();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image(), gfx::Image::named(c.picture));
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(root_->view()->subviews().back(), picture) << "on top of everything";
        EXPECT_EQ(picture->frame(), root_->view()->bounds());
        // Stopping 0.1 s short of the deadline must leave the picture in place; the next 0.2 s
        // crosses the deadline.
        ui::testing::advance(c.seconds - 0.1);
        EXPECT_TRUE(picture->superview());
        ui::testing::advance(0.2);
        EXPECT_FALSE(picture->superview());
        EXPECT_FALSE(root_->load_img());
        // Releasing root and window at the end of each pass lets the next start() build a fresh
        // controller under the next profile.
        root_.reset();
        window_.reset();
    }
}

// Renders the launch window with a Pango text measurer and writes it as a PNG through screenPath.
// The expected 640x960 pixels are twice the 320x480 in the file name.
TEST_F(RootControllerTest, LaunchScreenPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    ui::Screen::setProfile(ui::Screen::Profile::iPhone4);
    skipIntro();
    start();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 960);
    EXPECT_TRUE(picture->writePNG(screenPath("app_launch_320x480.png")));
}

// Only counts addressed to the signed-in user "1001" are summed: 2 from "2" plus 1 from "3" makes
// 3, and the row for "someone-else" is ignored. Two set_web_num calls with the same total record a
// single announcement.
TEST_F(RootControllerTest, UnreadTotalIsAnnouncedOnlyWhenItChanges) {
    signIn("1001");
    skipIntro();
    start();
    EXPECT_EQ(ViewController::get_number(), 0);
    auto announced = record("kitrel_bottom_set_num");
    unread("2", "1001", 2);
    unread("3", "1001");
    unread("4", "someone-else");
    EXPECT_EQ(ViewController::get_number(), 3);
    root_->set_web_num();
    root_->set_web_num();
    ASSERT_EQ(announced->size(), 1u);
    EXPECT_EQ(announced->values[0], 3);
    // Opening the conversation clears its count in both directions.
    root_->start_message_with_send_with_rec("1001", "2");
    EXPECT_EQ(ViewController::get_number(), 1);
    // After logout, get_number reads 0 even though the rows for "3" were never cleared.
    net_work_fun::net_fun_instance()->logout();
    EXPECT_EQ(ViewController::get_number(), 0);
}

// The conversation with "2" is opened first. Arrivals are then sent from "2", from "3", and again
// from "2" after the conversation closes.
TEST_F(RootControllerTest, MessagesFromTheConnectionThreadRaiseTheBadgeOutsideTheOpenConversation) {
    signIn("1001");
    general_fun::init_default_sound_setting();
    skipIntro();
    start();
    auto bar = sectionBar();
    ASSERT_TRUE(bar);
    root_->start_message_with_send_with_rec("1001", "2");

    // From the peer of the open conversation: read at once, no sound, no badge.
    arriveOnConnectionThread("2", "1001");
    // A message from the open peer leaves nothing visible to wait for, so the loop runs until no
    // tasks are pending before the absence of effects is checked.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return fnd::RunLoop::main().pendingTasks() == 0; }));
    EXPECT_EQ(ViewController::get_number(), 0);
    EXPECT_EQ(media::SystemSound::vibrationCount(), 0);
    EXPECT_TRUE(bar->badge()->isHidden());

    // From anyone else: the sound, and every bar shows the new total.
    clock_->advance(2);
    arriveOnConnectionThread("3", "1001");
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !bar->badge()->isHidden(); }));
    EXPECT_EQ(bar->badgeLabel()->text(), "1");
    EXPECT_EQ(media::SystemSound::vibrationCount(), 1);

    // Once the conversation closes, its peer counts too.
    root_->start_message_end();
    clock_->advance(2);
    arriveOnConnectionThread("2", "1001");
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return bar->badgeLabel()->text() == "2"; }));
}

TEST_F(RootControllerTest, MessageWhileSignedOutDoesNothing) {
    skipIntro();
    start();
    auto announced = record("kitrel_bottom_set_num");
    arriveOnConnectionThread("3", "1001");
    // With nobody signed in, draining the loop after an arrival must leave kitrel_bottom_set_num
    // unrecorded.
    fnd::RunLoop::main().runUntil([] { return fnd::RunLoop::main().pendingTasks() == 0; });
    EXPECT_EQ(announced->size(), 0u);
}

// Builds a response with only status and body set, which is the form
// update_success_back_with_message is fed here.
net::Response versionAnswer(int status, const std::string& body) {
    net::Response r;
    r.status = status;
    r.body = body;
    return r;
}

// In each row, result "0000" with update 2 gives the one-button forced alert. Update 1, as a
// number or a string, gives the two-button optional alert. Another result, update 3, cut-off JSON
// or status 500 show nothing. Button 0 opens app_url, except the itms-services address, and button
// 1 opens nothing.
TEST_F(RootControllerTest, VersionAnswersShowTheirAlerts) {
    skipIntro();
    start();
    struct Case {
        int status;
        std::string body;
        int tag;  // 0: no alert
        int press;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {200,
         R"({"result":"0000","update":2,"detail":"修复问题||提升速度","app_url":"https://dl.example/app"})",
         ViewController::kForcedUpdateTag, 0, "https://dl.example/app"},
        {200, R"({"result":"0000","update":"1","detail":"新版本","app_url":"http://dl.example/b"})",
         ViewController::kOptionalUpdateTag, 0, "http://dl.example/b"},
        {200, R"({"result":"0000","update":1,"detail":"新版本","app_url":"http://dl.example/b"})",
         ViewController::kOptionalUpdateTag, 1, ""},
        {200,
         R"({"result":"0000","update":2,"detail":"x","app_url":"itms-services://?action=download"})",
         ViewController::kForcedUpdateTag, 0, ""},
        {200, R"({"result":"1000","update":2,"detail":"x","app_url":"https://dl.example/c"})", 0, 0,
         ""},
        {200, R"({"result":"0000","update":3,"detail":"x","app_url":"https://dl.example/c"})", 0, 0,
         ""},
        {200, R"({"result":"0000","update":2,"detail":"x",)", 0, 0, ""},
        {500, R"({"result":"0000","update":2,"detail":"x","app_url":"https://dl.example/c"})", 0, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Resetting the shared application between rows keeps openedURLs limited to the current
        // row.
        ui::Application::resetShared();
        root_->update_success_back_with_message(versionAnswer(c.status, c.body));
        auto alerts = ui::AlertView::visibleAlertViews();
        if (c.tag == 0) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->tag(), c.tag);
        EXPECT_EQ(alerts[0]->title(), "版本更新");
        EXPECT_EQ(alerts[0]->numberOfButtons(), c.tag == ViewController::kForcedUpdateTag ? 1 : 2);
        ASSERT_TRUE(ui::testing::pressAlertButton(c.press));
        // One second passes after the press so that any work the button queued runs before
        // openedURLs is read.
        ui::testing::advance(1);
        if (c.opened.empty())
            EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
        else
            EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{c.opened});
    }
    root_->update_success_back_with_message(versionAnswer(
        200,
        R"({"result":"0000","update":2,"detail":"修复问题||提升速度","app_url":"https://dl.example/app"})"));
    // The "||" separators in detail become line breaks in the alert message.
    EXPECT_EQ(topAlert()->message(), "修复问题\n提升速度");
}

// The foreground notification leads to a version request, answered here with update 2, and to one
// /a_img.php request. The version request carries appver equal to the bundle's short version, and
// no user_id while signed out.
TEST_F(RootControllerTest, ReturningToTheForegroundChecksTheVersionAndUploadsTheDevice) {
    skipIntro();
    start();
    stub_->answer("/mobile_app/version/ios_v2.php",
                  StubAnswer::json({{"result", "0000"},
                                    {"update", 2},
                                    {"detail", "新"},
                                    {"app_url", "https://dl.example/d"}}));
    fnd::NotificationCenter::defaultCenter().post("application_enter_fore_notify");
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    EXPECT_EQ(topAlert()->tag(), ViewController::kForcedUpdateTag);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count("/a_img.php") == 1; }));
    auto version = stub_->calls("/mobile_app/version/ios_v2.php");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].request.formValue("appver"),
              fnd::Bundle::main().infoString("CFBundleShortVersionString"));
    EXPECT_FALSE(version[0].request.formValue("user_id"));

    // The test path while the defaults hold the debug flag.
    closeAlerts();
    fnd::UserDefaults::standard().set("bs_debug_version", "1");
    // With bs_debug_version set in the defaults, check_update_with_msg requests ios_v2_test.php
    // instead of ios_v2.php.
    root_->check_update_with_msg();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    EXPECT_EQ(stub_->count("/mobile_app/version/ios_v2_test.php"), 1u);
    EXPECT_EQ(topAlert()->tag(), ViewController::kOptionalUpdateTag);
}

// Sign-out is posted from the mine section with one unread message announced. It clears the client
// id, all three token entries and the announced total (last value 0), and switches back to home.
TEST_F(RootControllerTest, SignOutRemovesEveryTokenAndGoesHome) {
    signIn("1001");
    skipIntro();
    start();
    root_->web()->switch_view_by_tag_info(kSectionMine, nullptr);
    unread("2", "1001");
    root_->set_web_num();
    auto announced = record("kitrel_bottom_set_num");
    fnd::NotificationCenter::defaultCenter().post(base_model_nav_ctl::kLogoutNotification);
    ui::testing::advance(1);
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());
    EXPECT_EQ(root_->web()->pre_tag(), kSectionHome);
    EXPECT_FALSE(access_token_store::token());
    EXPECT_FALSE(access_token_store::refresh_token());
    EXPECT_FALSE(access_token_store::get(access_token_store::kExpiryKey));
    ASSERT_GE(announced->size(), 1u);
    EXPECT_EQ(announced->values.back(), 0);
}

TEST_F(RootControllerTest, ForcedSignOutAlertOffersTheSectionsReloginScreen) {
    signIn("1001");
    skipIntro();
    start();
    // logout_kitrel runs on another thread, and the client id is already cleared when the join
    // returns. The alert shows only once the main loop runs.
    std::thread([root = root_] { root->logout_kitrel({}); }).join();
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    auto alert = topAlert();
    EXPECT_EQ(alert->tag(), ViewController::kReloginAlertTag);
    EXPECT_EQ(alert->message(), "另一台机器登录本账号");
    ASSERT_TRUE(ui::testing::pressAlertButton(0));
    ui::testing::advance(1);
    // Button 0 must push the re-login screen (type 2) and must not sign the client back in.
    auto login = std::dynamic_pointer_cast<kitrel_login_view>(topScreen());
    ASSERT_TRUE(login) << "the re-login screen, not a silent sign-in";
    EXPECT_EQ(login->type(), 2);
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());

    // A second alert from show_alter_with_title: its button 1 posts the logout notification
    // exactly once.
    auto logout = record(base_model_nav_ctl::kLogoutNotification);
    root_->show_alter_with_title("账号信息过期");
    ASSERT_TRUE(ui::testing::pressAlertButton(1));
    EXPECT_EQ(logout->size(), 1u);
}

TEST_F(RootControllerTest, NotificationCentreNoticeShowsOnce) {
    skipIntro();
    start();
    // Three posts of the same notice must leave only one alert visible.
    for (int i = 0; i < 3; ++i)
        fnd::NotificationCenter::defaultCenter().post("UNDEFINE_NOTIFY_MSG");
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
}

}  // namespace
}  // namespace zorvan::testing
