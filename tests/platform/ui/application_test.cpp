/*
 * Tests the shared Application singleton through a recording delegate and the default notification
 * center. The tests cover lifecycle transitions, opening URLs and receiving them from other
 * applications, remote-notification registration on the test clock, status-bar and screen
 * geometry, and a key window driving its root controller's appearance callbacks. Each test appends
 * delegate calls and notification names to a local vector whose address the delegate holds, then
 * compares the whole sequence, so the order is checked as well as the content. Tests that need a
 * delegate install a fresh one on Application::shared().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "ui/view_controller.h"
#include "ui_test.h"

namespace {

using ui::Application;
using zorvan::testing::UiTest;

class ApplicationTest : public UiTest {};

// Logs each lifecycle call as "delegate:<event>" into the caller's vector and returns scripted
// answers for the two URL callbacks. log must be set before any callback fires, because every
// override dereferences it.
struct Delegate : ui::ApplicationDelegate {
    std::vector<std::string>* log;
    // While this is empty, the full-form open callback gives no answer, so the application goes on
    // to application_handleOpenURL.
    std::optional<bool> openAnswer;
    std::optional<bool> handleAnswer;
    std::string token, error;
    bool application_didFinishLaunchingWithOptions(Application&, const nlohmann::json&) override {
        log->push_back("delegate:launch");
        return true;
    }
    void applicationDidBecomeActive(Application& app) override {
        log->push_back("delegate:active");
        // Clearing the badge here is why the lifecycle test ends with a badge of 0 after setting
        // 5.
        app.setApplicationIconBadgeNumber(0);
    }
    void applicationWillResignActive(Application&) override { log->push_back("delegate:resign"); }
    void applicationDidEnterBackground(Application&) override {
        log->push_back("delegate:background");
    }
    void applicationWillEnterForeground(Application&) override {
        log->push_back("delegate:foreground");
    }
    void applicationWillTerminate(Application&) override { log->push_back("delegate:terminate"); }
    // Returns the scripted answer; an empty optional means this callback does not decide the
    // result.
    std::optional<bool> application_handleOpenURL(Application&, const std::string& url) override {
        log->push_back("handle:" + url);
        return handleAnswer;
    }
    std::optional<bool> application_openURL_sourceApplication_annotation(
        Application&, const std::string& url, const std::string& source,
        const nlohmann::json&) override {
        log->push_back("open:" + url + " from " + source);
        return openAnswer;
    }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        Application&, const std::string& t) override {
        // Keeps the raw token bytes, which the registration test formats with
        // deviceTokenDescription.
        token = t;
    }
    void application_didFailToRegisterForRemoteNotificationsWithError(
        Application&, const std::string& e) override {
        // The registration test only checks whether this text is empty.
        error = e;
    }
};

// Each transition must reach the delegate before the matching notification is posted, and
// redundant calls must add nothing to the log.
TEST_F(ApplicationTest, LifecycleTellsTheDelegateThenPostsInOrder) {
    std::vector<std::string> log;
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    Application& app = Application::shared();
    app.setDelegate(delegate);
    // A single observer is registered for all six names, and each handler pushes n.name, so
    // delegate entries and notification names interleave in one log.
    auto observer = fnd::make<fnd::Object>();
    for (const char* name :
         {ui::kApplicationDidFinishLaunchingNotification,
          ui::kApplicationDidBecomeActiveNotification, ui::kApplicationWillResignActiveNotification,
          ui::kApplicationDidEnterBackgroundNotification,
          ui::kApplicationWillEnterForegroundNotification,
          ui::kApplicationWillTerminateNotification}) {
        fnd::NotificationCenter::defaultCenter().addObserver(
            observer, name, [&](const fnd::Notification& n) { log.push_back(n.name); });
    }
    app.setApplicationIconBadgeNumber(5);
    // Only the first launch returns true.
    EXPECT_TRUE(app.launch());
    EXPECT_FALSE(app.launch());  // once only
    app.becomeActive();
    app.becomeActive();  // already active: nothing
    // Going to the background from the active state logs a resign pair before the background pair.
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    // Terminating while active also sends the resign pair first, then the terminate pair.
    app.terminate();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "delegate:launch", "UIApplicationDidFinishLaunchingNotification",
                       "delegate:active", "UIApplicationDidBecomeActiveNotification",
                       "delegate:resign", "UIApplicationWillResignActiveNotification",
                       "delegate:background", "UIApplicationDidEnterBackgroundNotification",
                       "delegate:foreground", "UIApplicationWillEnterForegroundNotification",
                       "delegate:active", "UIApplicationDidBecomeActiveNotification",
                       "delegate:resign", "UIApplicationWillResignActiveNotification",
                       "delegate:terminate", "UIApplicationWillTerminateNotification"}));
    // The badge was set to 5 before launch and cleared by the delegate on each activation.
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

// canOpenURL and openURL both record every URL they are given, including ones that fail.
TEST_F(ApplicationTest, OutsideUrlsAreRecordedAndAnsweredByScheme) {
    Application& app = Application::shared();
    // Only this custom scheme is marked installed. http and https open whatever their case, while
    // an unmarked custom scheme, tel: and text with no scheme do not.
    app.setSchemeInstalled("weixin", true);
    struct Case {
        const char* url;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"http://example.com/a?b=1", true},
        {"HTTPS://example.com", true},
        {"weixin://app/pay", true},
        {"mqqapi://share", false},
        {"tel:10086", false},
        {"no scheme at all", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.canOpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
    }
    // All six URLs are recorded, including the three that did not open, and so are all six
    // canOpenURL queries.
    EXPECT_EQ(app.openedURLs().size(), cases.size());
    EXPECT_EQ(app.openedURLs().front(), "http://example.com/a?b=1");
    EXPECT_EQ(app.canOpenQueries().size(), cases.size());
}

// With ZORVAN_OPEN_URLS unset, openURL still reports success for a web address, but it writes a
// "was not opened" line to stderr instead of passing the URL on.
TEST_F(ApplicationTest, AWebAddressNotHandedToTheDesktopIsLogged) {
    ::unsetenv("ZORVAN_OPEN_URLS");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Application::shared().openURL("https://example.com/event?id=7"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("https://example.com/event?id=7 was not opened"), std::string::npos) << said;
}

// Without a delegate, deliverURL returns false. With one, it calls the full form with the source
// application first, and it asks application_handleOpenURL only when the full form returns an
// empty optional.
TEST_F(ApplicationTest, UrlFromAnotherApplicationAsksTheFullFormFirst) {
    std::vector<std::string> log;
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    Application& app = Application::shared();
    EXPECT_FALSE(app.deliverURL("zorvan://goto?pid=1"));  // no delegate
    app.setDelegate(delegate);
    delegate->openAnswer = true;
    EXPECT_TRUE(app.deliverURL("zorvan://goto?pid=1", "com.other.app"));
    // The second deliverURL argument reaches the delegate as the source application.
    EXPECT_EQ(log, (std::vector<std::string>{"open:zorvan://goto?pid=1 from com.other.app"}));
    log.clear();
    delegate->openAnswer.reset();  // does not answer the full form
    delegate->handleAnswer = false;
    EXPECT_FALSE(app.deliverURL("zorvan://x"));
    EXPECT_EQ(log, (std::vector<std::string>{"open:zorvan://x from ", "handle:zorvan://x"}));
}

// Registration results are deferred, and the delegate hears nothing until clock().settle() runs
// the pending work.
TEST_F(ApplicationTest, RemoteNotificationRegistrationAnswersOnTheNextTurn) {
    std::vector<std::string> log;
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    Application& app = Application::shared();
    app.setDelegate(delegate);
    using T = ui::RemoteNotificationType;
    // The three flags combine into a mask whose int value is 7, and it stays the enabled set even
    // though this registration fails.
    app.registerForRemoteNotificationTypes(T::Badge | T::Sound | T::Alert);
    EXPECT_TRUE(delegate->error.empty());
    clock().settle();
    EXPECT_FALSE(delegate->error.empty());  // no push service here
    EXPECT_EQ(static_cast<int>(app.enabledRemoteNotificationTypes()), 7);

    // Once a device token is set, the next registration succeeds and hands that token to the
    // delegate.
    app.setRemoteNotificationDeviceToken(std::string("\x0a\x1b\x2c\x3d\x4e", 5));
    app.registerForRemoteNotifications();
    clock().settle();
    EXPECT_EQ(Application::deviceTokenDescription(delegate->token), "<0a1b2c3d 4e>");
    // Both registration calls are counted, including the one that failed.
    EXPECT_EQ(app.remoteNotificationRegistrations(), 2);
    EXPECT_FALSE(app.supportsUserNotificationSettings());  // the profile is 7.1
}

// On the default 320 × 568 screen, the application frame is the screen minus the 20-point status
// bar: it starts at y 20 and is 568 − 20 = 548 high. With the bar hidden, it is the whole screen.
TEST_F(ApplicationTest, StatusBarAndApplicationFrame) {
    Application& app = Application::shared();
    EXPECT_EQ(app.statusBarFrame(), gfx::Rect(0, 0, 320, 20));
    EXPECT_EQ(ui::Screen::main().applicationFrame(), gfx::Rect(0, 20, 320, 548));
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.statusBarFrame().height(), 0);
    EXPECT_EQ(ui::Screen::main().applicationFrame(), gfx::Rect(0, 0, 320, 568));
    // Switching the profile changes the main screen bounds to 320 × 480 and the reported major
    // system version to 7.
    ui::Screen::setProfile(ui::Screen::Profile::iPhone4);
    EXPECT_EQ(ui::Screen::main().bounds(), gfx::Rect(0, 0, 320, 480));
    EXPECT_EQ(ui::Screen::main().systemMajorVersion(), 7);
}

// Controller that logs each view lifecycle call, prefixed with its own name.
struct Screen : ui::ViewController {
    std::vector<std::string>* log;
    std::string name;
    void viewDidLoad() override { log->push_back(name + ":load"); }
    void viewWillAppear(bool) override { log->push_back(name + ":will-appear"); }
    void viewDidAppear(bool) override { log->push_back(name + ":did-appear"); }
    void viewWillDisappear(bool) override { log->push_back(name + ":will-disappear"); }
    void viewDidDisappear(bool) override { log->push_back(name + ":did-disappear"); }
};

// Setting the root controller loads the views at once, parent first, but appearance callbacks wait
// for makeKeyAndVisible. They are then forwarded parent before child, all will-calls before all
// did-calls.
TEST_F(ApplicationTest, KeyWindowShowsItsRootControllerAndForwardsAppearance) {
    std::vector<std::string> log;
    auto make = [&](const std::string& name) {
        auto s = fnd::make<Screen>();
        s->log = &log;
        s->name = name;
        return s;
    };
    auto window = fnd::make<ui::Window>();
    auto root = make("root");
    auto child = make("child");
    // The child is contained in this order: add the controller, add its view, then call
    // didMoveToParentViewController. After that, the window forwards the child's appearance along
    // with the root's.
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root.get());
    window->setRootViewController(root);  // loads at once; the window is not visible yet
    EXPECT_EQ(log, (std::vector<std::string>{"root:load", "child:load"}));
    // The root controller's view is sized to the window's bounds.
    EXPECT_EQ(root->view()->frame(), window->bounds());
    window->makeKeyAndVisible();
    EXPECT_EQ(Application::shared().keyWindow(), window);
    EXPECT_EQ(log, (std::vector<std::string>{"root:load", "child:load", "root:will-appear",
                                             "child:will-appear", "root:did-appear",
                                             "child:did-appear"}));
    log.clear();
    auto next = make("next");
    window->setRootViewController(next);
    // Replacing the root of a visible window makes the whole old tree disappear, will-calls then
    // did-calls, before the new root loads and appears.
    EXPECT_EQ(log, (std::vector<std::string>{"root:will-disappear", "child:will-disappear",
                                             "root:did-disappear", "child:did-disappear",
                                             "next:load", "next:will-appear", "next:did-appear"}));
    // A view's touches it does not handle go to its controller next.
    EXPECT_EQ(next->view()->nextResponder(), next);
    // The controller's next responder is the window, which completes the chain from view to
    // controller to window.
    EXPECT_EQ(next->nextResponder().get(), window.get());
}

}  // namespace
