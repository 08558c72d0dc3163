// The application delegate: the launch order and the first-run state, the push token,
// activation and background, and the routing of URLs other applications open.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/CrashCapture.h"
#include "app/CrashController.h"
#include "app/ViewController.h"
#include "app/setup_app_instru_view.h"
#include "app/web_view_controller.h"
#include "base/MainCache.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/down_zip_cache.h"
#include "net/url_cache.h"
#include "sdk/alipay_sdk.h"
#include "sdk/qq_api_interface.h"
#include "sdk/stand_ins.h"
#include "sdk/weibo_sdk.h"
#include "sdk/wx_api.h"
#include "sections/lists/GRHotController.h"
#include "sections/web/individual_cache.h"
#include "sections/web/js_web_view.h"
#include "service/chat/chet_info_db.h"
#include "shell_test_fixture.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// A pending share channel as the Weibo and WeChat libraries see it.
struct ShareChannel : fnd::Object, sdk::WeiboSDKDelegate, sdk::WXApiDelegate {
    std::vector<int> weiboStatus;
    std::vector<int> wechatErrors;
    void didReceiveWeiboResponse(const sdk::WeiboResponse& r) override {
        weiboStatus.push_back(r.statusCode);
    }
    // Keeps the error code of each WeChat response, so the routing test can expect the single
    // success code from the wx789 pay URL.
    void onResp(const sdk::WXResponse& r) override { wechatErrors.push_back(r.errCode); }
};

// A pending payment command: the Alipay results reach its alipay_result:.
struct PayCommand : fnd::Object {
    // Every result handed to alipay_result:, in order. The routing test expects the payment memo
    // first and the authorisation query second.
    std::vector<nlohmann::json> results;
    void alipay_result(const nlohmann::json& result) { results.push_back(result); }
    // The table is built once, as a function-local static, and maps the name "alipay_result:" to
    // the member, so code that calls by selector name reaches results through selectors().
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t =
            fnd::SelectorTable().add("alipay_result:", &PayCommand::alipay_result);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

// Each test launches a new AppDelegate as the application's delegate, and TearDown undoes the
// launch's process-wide effects, so tests do not see one another's state.
class AppDelegateTest : public ShellTest {
  protected:
    // Clears the partner libraries' records and sets partner ids that match the URL schemes the
    // routing test uses: wb123, tencent456 and wx789.
    void SetUp() override {
        ShellTest::SetUp();
        sdk::reset();
        nlohmann::json settings = fnd::Bundle::main().settings();
        settings["partners"] = {{"weibo_key", "123"}, {"qq_id", "456"}, {"wechat_id", "wx789"}};
        fnd::Bundle::main().overrideSettings(settings);
    }
    // The start thread is joined before the delegate is dropped, so no start work runs on a
    // released delegate. Queued main-loop tasks are drained before the crash handlers, shared
    // cache, library records and URL cache are reset.
    void TearDown() override {
        if (delegate_) delegate_->join_start_thread();
        delegate_.reset();
        fnd::RunLoop::main().drainTasks();
        // The launch installed the crash handlers for this home.
        CrashController::release_instance();
        MainCache::sharedMainCache()->removeAllObjects();
        sdk::reset();
        net::URLCache::setShared(nullptr);
        ShellTest::TearDown();
    }

    static std::string version() {
        return fnd::Bundle::main().infoString("CFBundleShortVersionString");
    }
    // Archives the current short version under the intro marker in the caches folder, the state
    // left once the intro was seen. Tests that call it expect no intro page.
    static void introSeen() {
        fnd::plist::archive(version(),
                            fnd::Sandbox::cachesPath(setup_app_instru_view::kMarkerName));
    }
    // An ASSERT inside a void helper only returns from the helper, so a test that calls it goes on
    // even if the launch failed.
    void launch() {
        delegate_ = std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(delegate_);
        ASSERT_TRUE(ui::Application::shared().launch());
    }
    // Start-information reports the usage host received.
    std::size_t startReports() const {
        // Start reports are sent from background work, so the count waits for the background
        // queues to go idle first.
        fnd::dispatch::waitForBackgroundIdle(10);
        std::size_t n = 0;
        // Only GET requests whose query contains sub_type=env count; uploads and other calls to
        // the same host do not.
        for (const auto& request : stub_->server().requests())
            if (request.method == "GET" && request.query.find("sub_type=env") != std::string::npos)
                ++n;
        return n;
    }
    // Uploads of the buffered usage events the usage host received.
    std::size_t eventUploads() const {
        // Counts POSTs to paths ending in /phone_tj_post.php. Unlike startReports it does not wait
        // for background work, so it sees only uploads already received.
        std::size_t n = 0;
        for (const auto& request : stub_->server().requests())
            if (request.method == "POST" && fnd::str::hasSuffix(request.path, "/phone_tj_post.php"))
                ++n;
        return n;
    }
    // Counts only visible alerts that carry the crash controller's tag; other alerts are ignored.
    static std::size_t crashAlerts() {
        std::size_t n = 0;
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            if (alert->tag() == CrashController::kAlertTag) ++n;
        return n;
    }

    // The fixture holds the delegate as well as the application, so tests can call its methods and
    // TearDown can join its start thread.
    std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateTest, FreshInstallLaunchesInOrderAndPreparesTheFirstRun) {
    // The static token flag is set before launch, and the token_flag step is expected to leave it
    // absent from the standard defaults.
    net_work_fun::net_fun_instance()->syn_set_stand_obj_key(true, "kitrel_token_key_static");
    launch();
    // The exact list fixes the launch order. For example, the URL cache comes before the window,
    // and remote notification registration comes last, after the crash check.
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
    // On a fresh install index 1 of the root view's subviews is the intro page. A launch after the
    // intro shows only two subviews, as the next test checks.
    EXPECT_TRUE(std::dynamic_pointer_cast<setup_app_instru_view>(root->view()->subviews()[1]));
    // The web view's shared cache must be the very object the url_cache step installed as the
    // shared URL cache.
    EXPECT_EQ(net::URLCache::shared(),
              std::static_pointer_cast<net::URLCache>(js_web_view::return_share_instance_cache()));

    for (const char* folder : {"app_cache_support_dir", "near_collision_doc_support_dir",
                               "near_collision_img_web_support_dir", "near_collision_support_dir"})
        EXPECT_TRUE(fnd::file::isDirectory(fnd::Sandbox::documentsPath(folder))) << folder;
    auto& defaults = fnd::UserDefaults::standard();
    // The first run stores a default location code and turns the shake and sound settings on (1).
    EXPECT_EQ(defaults.string(net_word_img_down_load::kLocationKey), "101029001");
    EXPECT_EQ(defaults.integer("shake_setting"), 1);
    EXPECT_EQ(defaults.integer("sound_setting"), 1);
    EXPECT_FALSE(defaults.has("kitrel_token_key_static"));
    EXPECT_TRUE(fnd::file::exists(chet_info_db::dataFilePath()));
    // Weibo is registered by the preparation, WeChat only by the start thread.
    EXPECT_TRUE(sdk::WeiboSDK::debugMode());
    EXPECT_EQ(sdk::WeiboSDK::registeredAppKeys(), std::vector<std::string>{"123"});
    EXPECT_TRUE(sdk::WXApi::registeredAppIds().empty());
    // The crash handlers are in place, with nothing left to offer.
    EXPECT_TRUE(CrashCapture::installed());
    EXPECT_EQ(crashAlerts(), 0u);
    // System 7: the old registration with badge, sound and alert.
    EXPECT_EQ(static_cast<int>(ui::Application::shared().enabledRemoteNotificationTypes()), 7);
}

// The intro marker and the package folder are present, so the launch keeps the stored location and
// the shake setting instead of writing defaults.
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

// Without an intro marker for this version, the launch empties and recreates the package folder,
// dropping cacheConfig.json, and resets shake to 1.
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

// With system 8.1, remote notification registration is deferred: none happens during launch, and
// one happens once the main loop runs its queued tasks.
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
    // The four raw bytes must be stored as the lowercase hex text 0a1b2c3d.
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(
        app, std::string("\x0a\x1b\x2c\x3d", 4));
    auto session = net_work_fun::net_fun_instance();
    EXPECT_EQ(session->get_obj_from_set_key("kitrel_token_key"), "0a1b2c3d");
    // Storing a token also sets the static flag to true.
    EXPECT_EQ(session->get_obj_from_set_key("kitrel_token_key_static"), true);
    session->syn_remove_stand_obj_for_key("kitrel_token_key");
    // An empty token stores nothing: the key removed just before stays null.
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(app, "");
    EXPECT_TRUE(session->get_obj_from_set_key("kitrel_token_key").is_null());
}

TEST_F(AppDelegateTest, ActivationStartsTheServicesOnceAndClearsTheBadgeEveryTime) {
    launch();
    auto& app = ui::Application::shared();
    const std::size_t reportsBefore = startReports();
    for (int i = 0; i < 2; ++i) {
        app.setApplicationIconBadgeNumber(5);
        app.setStatusBarHidden(true);
        app.becomeActive();
        EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
        // After the clock moves 4.1 past activation, the status bar hidden before activation must
        // be shown again.
        ui::testing::advance(4.1);
        EXPECT_FALSE(app.isStatusBarHidden());
        app.resignActive();
    }
    // The two activations add two start reports to the count taken after launch.
    EXPECT_EQ(startReports() - reportsBefore, 2u);
    // The stand-in answers the usage report host as the service would.
    for (const auto& call : stub_->calls("/phone_tj.php")) EXPECT_EQ(call.role, "usage_report");
    // Every start report appears among the /phone_tj.php calls, so the two counts must agree.
    EXPECT_EQ(stub_->calls("/phone_tj.php").size(), startReports());
    // The start thread is joined before checking, because it starts the services. A single package
    // check after two activations shows that the start work ran once.
    delegate_->join_start_thread();
    EXPECT_TRUE(delegate_->is_over());
    ASSERT_TRUE(AppDelegate::web_package());
    EXPECT_EQ(AppDelegate::web_package()->checks(), 1);
    EXPECT_TRUE(mtqq_fun::share_instance()->isRunning());
    EXPECT_EQ(sdk::WXApi::registeredAppIds(), std::vector<std::string>{"wx789"});
    // Weibo is still registered once: the start thread does not register it again.
    EXPECT_EQ(sdk::WeiboSDK::registeredAppKeys().size(), 1u);
}

TEST_F(AppDelegateTest, BackgroundAndForegroundBecomeNotifications) {
    launch();
    auto& app = ui::Application::shared();
    app.becomeActive();
    // Joining first means the mtqq service is running and the package has been checked once before
    // the app goes to the background.
    delegate_->join_start_thread();
    auto background = record("application_enter_background_notify");
    auto foreground = record("application_enter_fore_notify");
    // A usage line waits for the upload; the notice comes after it went.
    CLReporting::sharedInstance()->pushEvent_paraDictionary(7, {{"k", "v"}});
    auto observer = std::make_shared<fnd::Object>();
    std::vector<std::size_t> uploadsAtNotice;
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, "application_enter_background_notify",
        [&](const fnd::Notification&) { uploadsAtNotice.push_back(eventUploads()); });
    app.enterBackground();
    // Removed right after the background notice, so the lambda, which captures locals by
    // reference, is never called once the test returns.
    fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
    EXPECT_EQ(background->size(), 1u);
    EXPECT_EQ(uploadsAtNotice, std::vector<std::size_t>{1});
    EXPECT_FALSE(mtqq_fun::share_instance()->isRunning());
    app.enterForeground();
    EXPECT_EQ(foreground->size(), 1u);
    EXPECT_TRUE(mtqq_fun::share_instance()->isRunning());
    // Returning to the foreground checks the web package a second time.
    EXPECT_EQ(AppDelegate::web_package()->checks(), 2);
}

TEST_F(AppDelegateTest, PartnerUrlsGoToTheirLibrariesWithTheLiveObjects) {
    introSeen();
    launch();
    auto weibo = std::make_shared<ShareChannel>();
    auto wechat = std::make_shared<ShareChannel>();
    auto pay = std::make_shared<PayCommand>();
    auto cache = MainCache::sharedMainCache();
    // Each live object goes under the cache key the delegate looks up for its library.
    cache->setObject_forKey(weibo, MainCache::kShareDelegateSinaWeibo);
    cache->setObject_forKey(wechat, MainCache::kShareDelegateWeChat);
    cache->setObject_forKey(pay, MainCache::kShareDelegateAlipay);
    auto success = record("notificationShareTencentSuccess");
    auto fail = record("NotificationShareTencentFail");

    enum class Library { None, Weibo, QQ, WeChat, AlipayPayment, AlipayAuth };
    struct Case {
        std::string url;
        std::string source;
        bool qqInstalled;
        Library library;     // the stand-in that must have the URL
        std::string notice;  // the QQ result posted, "" for none
        std::string text;
    };
    const std::string payment =
        "zorvanpay://safepay/"
        "?%7B%22memo%22%3A%7B%22resultStatus%22%3A%229000%22%7D%7D";
    // An mqqapi QQ answer carries error (-4 posts the fail notice, 0 the success notice), and a
    // web answer carries result=complete or cancel. With QQ not installed, the QQ library still
    // gets the URL but no notice is posted. The WeChat case carries the WeChat source, and the
    // unknown scheme reaches no library.
    const std::vector<Case> cases = {
        {"wb123://response?statusCode=-1", "", true, Library::Weibo, "", ""},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4", "", true, Library::QQ,
         "NotificationShareTencentFail", "取消分享"},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=0", "", true, Library::QQ,
         "notificationShareTencentSuccess", "分享成功"},
        {"tencent456://response?source_scheme=web&result=complete", "", true, Library::QQ,
         "notificationShareTencentSuccess", "分享成功"},
        {"tencent456://response?source_scheme=web&result=cancel", "", true, Library::QQ,
         "NotificationShareTencentFail", "分享失败"},
        {"tencent456://qzapp/mqq/api?source_scheme=mqqapi&error=-4", "", false, Library::QQ, "",
         ""},
        {payment, "", true, Library::AlipayPayment, "", ""},
        {"zorvanpay://platformapi/startapp?result_code=200&auth_code=A1", "", true,
         Library::AlipayAuth, "", ""},
        {"wx789://pay/?ret=0", "com.tencent.xin", true, Library::WeChat, "", ""},
        {"other://x", "com.example", true, Library::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears every library's record of handled URLs, so each case sees only its own URL.
        sdk::reset();
        sdk::QQApiInterface::setQQInstalled(c.qqInstalled);
        std::size_t before = success->size() + fail->size();
        // deliverURL returns true in every case, even for a scheme no library takes.
        EXPECT_TRUE(ui::Application::shared().deliverURL(c.url, c.source));

        auto weiboSeen = sdk::WeiboSDK::handledURLs();
        auto qqSeen = sdk::QQApiInterface::handledURLs();
        auto wechatSeen = sdk::WXApi::handledURLs();
        auto alipaySeen = sdk::AlipaySDK::processedURLs();
        EXPECT_EQ(weiboSeen.size(), c.library == Library::Weibo ? 1u : 0u);
        EXPECT_EQ(qqSeen.size(), c.library == Library::QQ ? 1u : 0u);
        EXPECT_EQ(wechatSeen.size(), c.library == Library::WeChat ? 1u : 0u);
        bool alipay = c.library == Library::AlipayPayment || c.library == Library::AlipayAuth;
        EXPECT_EQ(alipaySeen.size(), alipay ? 1u : 0u);
        if (!weiboSeen.empty()) {
            EXPECT_EQ(weiboSeen[0].url, c.url);
            // The cast gives the address of the WeiboSDKDelegate base, which can differ from the
            // object's start under multiple inheritance. lock() yields null if the library's
            // reference had expired.
            EXPECT_EQ(weiboSeen[0].delegate.lock().get(),
                      static_cast<sdk::WeiboSDKDelegate*>(weibo.get()));
        }
        if (!qqSeen.empty()) {
            EXPECT_EQ(qqSeen[0].url, c.url);
            // QQ gets no delegate here; its results come back as the success or fail notifications
            // instead.
            EXPECT_FALSE(qqSeen[0].hadDelegate);
        }
        if (!wechatSeen.empty()) {
            EXPECT_EQ(wechatSeen[0].url, c.url);
            EXPECT_EQ(wechatSeen[0].delegate.lock().get(),
                      static_cast<sdk::WXApiDelegate*>(wechat.get()));
        }
        if (!alipaySeen.empty()) {
            EXPECT_EQ(alipaySeen[0].url, c.url);
            EXPECT_EQ(alipaySeen[0].kind, c.library == Library::AlipayAuth
                                              ? sdk::AlipaySDK::ProcessedURL::Kind::Authorisation
                                              : sdk::AlipaySDK::ProcessedURL::Kind::Payment);
        }

        if (c.notice.empty()) {
            EXPECT_EQ(success->size() + fail->size(), before);
            continue;
        }
        // The notice name picks the recorder, and its last value must be the text given for this
        // case.
        auto& recorder = c.notice == "NotificationShareTencentFail" ? *fail : *success;
        ASSERT_FALSE(recorder.values.empty());
        EXPECT_EQ(recorder.values.back(), c.text);
    }
    // The libraries told the live objects what the URLs carried.
    EXPECT_EQ(weibo->weiboStatus, std::vector<int>{sdk::WeiboSDK::kStatusUserCancel});
    EXPECT_EQ(wechat->wechatErrors, std::vector<int>{sdk::WXApi::kErrSuccess});
    // Two results: the payment URL's query parsed from JSON, and the authorisation URL's query
    // parameters as strings.
    ASSERT_EQ(pay->results.size(), 2u);
    EXPECT_EQ(pay->results[0], (nlohmann::json{{"memo", {{"resultStatus", "9000"}}}}));
    EXPECT_EQ(pay->results[1], (nlohmann::json{{"result_code", "200"}, {"auth_code", "A1"}}));

    // The first form hands anything unknown to WeChat and returns the libraries' answers.
    sdk::reset();
    sdk::WXApi::setHandleAnswer(false);
    sdk::WeiboSDK::setHandleAnswer(false);
    auto& app = ui::Application::shared();
    // The first form returns the library's own answer wrapped in an optional, and the libraries
    // were set to answer false.
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "wx789://oauth?code=1"),
              std::optional<bool>(false));
    ASSERT_EQ(sdk::WXApi::handledURLs().size(), 1u);
    EXPECT_EQ(sdk::WXApi::handledURLs()[0].url, "wx789://oauth?code=1");
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "wb123://x"), std::optional<bool>(false));

    // Without a live object (or with one of the wrong kind) the library gets no delegate, and
    // a payment result goes nowhere.
    cache->removeAllObjects();
    cache->setObject_forKey(pay, MainCache::kShareDelegateSinaWeibo);
    sdk::reset();
    EXPECT_TRUE(app.deliverURL("wb123://response?statusCode=0", ""));
    EXPECT_TRUE(app.deliverURL(payment, ""));
    ASSERT_EQ(sdk::WeiboSDK::handledURLs().size(), 1u);
    EXPECT_FALSE(sdk::WeiboSDK::handledURLs()[0].hadDelegate);
    EXPECT_EQ(sdk::AlipaySDK::processedURLs().size(), 1u);
    // Still two results: with nothing under the Alipay key, the payment URL is processed but
    // reaches no command.
    EXPECT_EQ(pay->results.size(), 2u);
}

TEST_F(AppDelegateTest, ACrashOfThePreviousRunIsOfferedOnceAtLaunch) {
    // The raw file the crash handlers leave behind.
    std::string raw =
        "Equipment\tPhone\nSystem\t7.1\nversion\t3.1.0\nPlatform String\tx86_64\n"
        "cpuFrequency\t800,000,000\nbusFrequency\t0\ntotalMemory\t2,048\nuserMemory\t1,024\n"
        "freedisk\t5000\nSignal\t11\nSignal Name\tSIGSEGV\nCallstack\nframe 0\nframe 1\n";
    // The raw file's folder may not exist yet in a new home, so it is created before writing.
    ASSERT_TRUE(fnd::file::createDirectories(fnd::file::parent(CrashController::rawPath())));
    ASSERT_TRUE(fnd::file::writeAtomic(CrashController::rawPath(), raw));
    introSeen();
    launch();
    EXPECT_EQ(crashAlerts(), 1u);
    // The launch's crash check consumes the raw file and archives it as the record.
    EXPECT_FALSE(fnd::file::exists(CrashController::rawPath()));
    auto record = fnd::plist::unarchive(CrashController::recordPath());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["Signal Name"], "SIGSEGV");
    // The crash flag is cleared once the question is on screen.
    EXPECT_FALSE(fnd::UserDefaults::standard().boolean(CrashController::kCrashFlagKey));

    // Preparing again asks nothing more.
    delegate_->init_setup_app_info();
    EXPECT_EQ(crashAlerts(), 1u);
}

TEST_F(AppDelegateTest, OwnLinksReachTheCurrentSectionsRouter) {
    introSeen();
    launch();
    auto& app = ui::Application::shared();
    // The current section's navigation controller is taken before the links arrive, so pushes onto
    // it can be counted.
    auto nav = web_view_controller::shareInstant()->pre_nav();
    EXPECT_TRUE(app.deliverURL("zorvan://goto?pid=1220005&type=inner_app", "com.example"));
    // Routing an own link takes effect only after the clock moves on, so the push is checked after
    // advancing.
    ui::testing::advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<GRHotController>(nav->topViewController()));
    EXPECT_EQ(delegate_->application_handleOpenURL(app, "zorvan://goto?pid=1220006&type=inner_app"),
              std::optional<bool>(true));
    ui::testing::advance(1);
    // The second link, given through handleOpenURL, pushes another controller, leaving three.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // Links in the app's own scheme reach none of the partner libraries.
    EXPECT_TRUE(sdk::WeiboSDK::handledURLs().empty());
    EXPECT_TRUE(sdk::QQApiInterface::handledURLs().empty());
    EXPECT_TRUE(sdk::WXApi::handledURLs().empty());
    EXPECT_TRUE(sdk::AlipaySDK::processedURLs().empty());
}

}  // namespace
}  // namespace zorvan::testing
