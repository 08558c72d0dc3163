// The application delegate: the launch order and the first-run state, the push token,
// activation and background, and the routing of URLs other applications open.
#include <gtest/gtest.h>

#include "UtilityTableControl/GRHotController.h"
#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/base_model_nav_ctl.h"
#include "app/partner_url_router.h"
#include "app/setup_app_instru_view.h"
#include "app/web_view_controller.h"
#include "chat/chet_info_db.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "net/url_cache.h"
#include "shell_test_fixture.h"
#include "ui/testing.h"
#include "web/down_zip_cache.h"
#include "web/individual_cache.h"
#include "web/js_web_view.h"

namespace zorvan::testing {
namespace {

// The partners' libraries, recording what they are handed and answering as scripted.
struct RecordingPartners : partner_sdk {
    std::vector<std::string> calls;
    bool qqInstalled = true;
    bool answer = true;
    void weiboEnableDebugMode(bool on) override {
        calls.push_back(on ? "weibo debug" : "weibo quiet");
    }
    void weiboRegisterApp(const std::string& key) override {
        calls.push_back("weibo register " + key);
    }
    bool weiboHandleOpenURL(const std::string& url, const std::shared_ptr<fnd::Object>&) override {
        calls.push_back("weibo " + url);
        return answer;
    }
    bool qqIsInstalled() override { return qqInstalled; }
    bool qqHandleOpenURL(const std::string& url) override {
        calls.push_back("qq " + url);
        return answer;
    }
    void wechatRegisterApp(const std::string& id) override {
        calls.push_back("wechat register " + id);
    }
    bool wechatHandleOpenURL(const std::string& url, const std::shared_ptr<fnd::Object>&) override {
        calls.push_back("wechat " + url);
        return answer;
    }
    void alipayProcessOrderWithPaymentResult(const std::string& url, AlipayCallback) override {
        calls.push_back("alipay order " + url);
    }
    void alipayProcessAuthResult(const std::string& url, AlipayCallback) override {
        calls.push_back("alipay auth " + url);
    }
};

class AppDelegateTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        partners_ = std::make_shared<RecordingPartners>();
        partner_url_router::setSdk(partners_);
        nlohmann::json settings = fnd::Bundle::main().settings();
        settings["partners"] = {{"weibo_key", "123"}, {"qq_id", "456"}, {"wechat_id", "wx789"}};
        fnd::Bundle::main().overrideSettings(settings);
    }
    void TearDown() override {
        if (delegate_) delegate_->join_start_thread();
        delegate_.reset();
        fnd::RunLoop::main().drainTasks();
        partner_url_router::setSdk(nullptr);
        net::URLCache::setShared(nullptr);
        ShellTest::TearDown();
    }

    static std::string version() {
        return fnd::Bundle::main().infoString("CFBundleShortVersionString");
    }
    static void introSeen() {
        fnd::plist::archive(version(),
                            fnd::Sandbox::cachesPath(setup_app_instru_view::kMarkerName));
    }
    void launch() {
        delegate_ = std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(delegate_);
        ASSERT_TRUE(ui::Application::shared().launch());
    }
    std::vector<std::string> partnerCalls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : partners_->calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    std::shared_ptr<RecordingPartners> partners_;
    std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateTest, FreshInstallLaunchesInOrderAndPreparesTheFirstRun) {
    net_work_fun::net_fun_instance()->syn_set_stand_obj_key(true, "kitrel_token_key_static");
    launch();
    EXPECT_EQ(delegate_->steps(),
              (std::vector<std::string>{"url_cache", "window", "signals", "first_run", "location",
                                        "folders", "weibo", "token_flag", "chat_db", "pictures",
                                        "reporting", "crash_check", "remote_notifications"}));
    // The window and its root controller, with the home section under the intro pages.
    auto window = ui::Application::shared().keyWindow();
    ASSERT_EQ(window, delegate_->window());
    auto root = delegate_->rootController();
    ASSERT_TRUE(root);
    EXPECT_EQ(ViewController::share_instance(), root);
    EXPECT_TRUE(std::dynamic_pointer_cast<setup_app_instru_view>(root->view()->subviews()[1]));
    EXPECT_EQ(net::URLCache::shared(),
              std::static_pointer_cast<net::URLCache>(js_web_view::return_share_instance_cache()));

    for (const char* folder : {"app_cache_support_dir", "near_collision_doc_support_dir",
                               "near_collision_img_web_support_dir", "near_collision_support_dir"})
        EXPECT_TRUE(fnd::file::isDirectory(fnd::Sandbox::documentsPath(folder))) << folder;
    auto& defaults = fnd::UserDefaults::standard();
    EXPECT_EQ(defaults.string(net_word_img_down_load::kLocationKey), "101029001");
    EXPECT_EQ(defaults.integer("shake_setting"), 1);
    EXPECT_EQ(defaults.integer("sound_setting"), 1);
    EXPECT_FALSE(defaults.has("kitrel_token_key_static"));
    EXPECT_TRUE(fnd::file::exists(chet_info_db::dataFilePath()));
    EXPECT_EQ(partners_->calls, (std::vector<std::string>{"weibo debug", "weibo register 123"}));
    // System 7: the old registration with badge, sound and alert.
    EXPECT_EQ(static_cast<int>(ui::Application::shared().enabledRemoteNotificationTypes()), 7);
}

TEST_F(AppDelegateTest, SecondLaunchKeepsTheCityAndSettings) {
    introSeen();
    fnd::file::createDirectories(fnd::Sandbox::documentsPath("app_cache_support_dir"));
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(net_word_img_down_load::kLocationKey, "101010100");
    defaults.set("shake_setting", 0);
    launch();
    EXPECT_EQ(defaults.string(net_word_img_down_load::kLocationKey), "101010100");
    EXPECT_EQ(defaults.integer("shake_setting"), 0);
    EXPECT_EQ(delegate_->rootController()->view()->subviews().size(), 2u)
        << "sections and launch picture only";
}

TEST_F(AppDelegateTest, NewVersionShowsIntroAndRecreatesThePackageFolderWithDefaults) {
    auto package = fnd::Sandbox::documentsPath("app_cache_support_dir");
    fnd::file::createDirectories(package);
    fnd::file::writeAtomic(fnd::file::join(package, "cacheConfig.json"), R"({"currentVer":"9"})");
    fnd::UserDefaults::standard().set("shake_setting", 0);
    launch();
    EXPECT_TRUE(fnd::file::isDirectory(package));
    EXPECT_TRUE(fnd::file::list(package).empty());
    EXPECT_EQ(fnd::UserDefaults::standard().integer("shake_setting"), 1);
}

TEST_F(AppDelegateTest, SystemEightRegistersNotificationSettingsFirst) {
    auto profile = ui::Screen::Profile::iPhone5;
    profile.systemVersion = "8.1";
    ui::Screen::setProfile(profile);
    launch();
    EXPECT_EQ(ui::Application::shared().remoteNotificationRegistrations(), 0);
    fnd::RunLoop::main().drainTasks();
    EXPECT_EQ(ui::Application::shared().remoteNotificationRegistrations(), 1);
}

TEST_F(AppDelegateTest, DeviceTokenIsStoredWithoutBracketsAndSpaces) {
    launch();
    auto& app = ui::Application::shared();
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(
        app, std::string("\x0a\x1b\x2c\x3d", 4));
    auto session = net_work_fun::net_fun_instance();
    EXPECT_EQ(session->get_obj_from_set_key("kitrel_token_key"), "0a1b2c3d");
    EXPECT_EQ(session->get_obj_from_set_key("kitrel_token_key_static"), true);
    session->syn_remove_stand_obj_for_key("kitrel_token_key");
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(app, "");
    EXPECT_TRUE(session->get_obj_from_set_key("kitrel_token_key").is_null());
}

TEST_F(AppDelegateTest, ActivationStartsTheServicesOnceAndClearsTheBadgeEveryTime) {
    launch();
    auto& app = ui::Application::shared();
    for (int i = 0; i < 2; ++i) {
        app.setApplicationIconBadgeNumber(5);
        app.setStatusBarHidden(true);
        app.becomeActive();
        EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
        ui::testing::advance(4.1);
        EXPECT_FALSE(app.isStatusBarHidden());
        app.resignActive();
    }
    delegate_->join_start_thread();
    EXPECT_TRUE(delegate_->is_over());
    ASSERT_TRUE(AppDelegate::web_package());
    EXPECT_EQ(AppDelegate::web_package()->checks(), 1);
    EXPECT_TRUE(mtqq_fun::share_instance()->isRunning());
    EXPECT_EQ(partnerCalls("wechat register"), std::vector<std::string>{"wechat register wx789"});
}

TEST_F(AppDelegateTest, BackgroundAndForegroundBecomeNotifications) {
    launch();
    auto& app = ui::Application::shared();
    app.becomeActive();
    delegate_->join_start_thread();
    auto background = record("application_enter_background_notify");
    auto foreground = record("application_enter_fore_notify");
    app.enterBackground();
    EXPECT_EQ(background->size(), 1u);
    EXPECT_FALSE(mtqq_fun::share_instance()->isRunning());
    app.enterForeground();
    EXPECT_EQ(foreground->size(), 1u);
    EXPECT_TRUE(mtqq_fun::share_instance()->isRunning());
    EXPECT_EQ(AppDelegate::web_package()->checks(), 2);
}

TEST_F(AppDelegateTest, PartnerUrlsGoToTheirLibraries) {
    introSeen();
    launch();
    auto success = record("notificationShareTencentSuccess");
    auto fail = record("NotificationShareTencentFail");
    struct Case {
        std::string url;
        std::string source;
        bool qqInstalled;
        std::string call;    // the library call the URL makes, "" for none
        std::string notice;  // the QQ result posted, "" for none
        std::string text;
    };
    const std::vector<Case> cases = {
        {"wb123://response?id=1", "", true, "weibo wb123://response?id=1", "", ""},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4", "", true,
         "qq tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4",
         "NotificationShareTencentFail", "取消分享"},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=0", "", true,
         "qq tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=0",
         "notificationShareTencentSuccess", "分享成功"},
        {"tencent456://response?source_scheme=web&result=complete", "", true,
         "qq tencent456://response?source_scheme=web&result=complete",
         "notificationShareTencentSuccess", "分享成功"},
        {"tencent456://response?source_scheme=web&result=cancel", "", true,
         "qq tencent456://response?source_scheme=web&result=cancel", "NotificationShareTencentFail",
         "分享失败"},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4", "", false,
         "qq tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4", "", ""},
        {"zorvanpay://safepay/?resultStatus=9000", "", true,
         "alipay order zorvanpay://safepay/?resultStatus=9000", "", ""},
        {"zorvanpay://platformapi/startapp?x=1", "", true,
         "alipay auth zorvanpay://platformapi/startapp?x=1", "", ""},
        {"wx789://pay/?ret=0", "com.tencent.xin", true, "wechat wx789://pay/?ret=0", "", ""},
        {"other://x", "com.example", true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        partners_->calls.clear();
        partners_->qqInstalled = c.qqInstalled;
        std::size_t before = success->size() + fail->size();
        EXPECT_TRUE(ui::Application::shared().deliverURL(c.url, c.source));
        if (c.call.empty())
            EXPECT_TRUE(partners_->calls.empty());
        else
            EXPECT_EQ(partners_->calls, std::vector<std::string>{c.call});
        if (c.notice.empty()) {
            EXPECT_EQ(success->size() + fail->size(), before);
            continue;
        }
        auto& recorder = c.notice == "NotificationShareTencentFail" ? *fail : *success;
        ASSERT_FALSE(recorder.values.empty());
        EXPECT_EQ(recorder.values.back(), c.text);
    }

    // The first form hands anything unknown to WeChat and returns its answer.
    partners_->calls.clear();
    partners_->answer = false;
    auto& app = ui::Application::shared();
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "wx789://oauth?code=1"),
              std::optional<bool>(false));
    EXPECT_EQ(partners_->calls, std::vector<std::string>{"wechat wx789://oauth?code=1"});
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "wb123://x"), std::optional<bool>(false));
}

TEST_F(AppDelegateTest, OwnLinksReachTheCurrentSectionsRouter) {
    introSeen();
    launch();
    auto& app = ui::Application::shared();
    auto nav = web_view_controller::shareInstant()->pre_nav();
    EXPECT_TRUE(app.deliverURL("zorvan://goto?pid=1220005&type=inner_app", "com.example"));
    ui::testing::advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<GRHotController>(nav->topViewController()));
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "zorvan://goto?pid=1220006&type=inner_app"),
              std::optional<bool>(true));
    ui::testing::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_TRUE(partners_->calls.size() == 2u) << "only the launch's registrations";
}

}  // namespace
}  // namespace zorvan::testing
