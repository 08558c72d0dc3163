/*
 * Checks modal presentation between view controllers: appearance-call order, who presents,
 * dismissal of stacked modals, memory warnings, the keyboard, the message composer and a
 * controller that holds itself while shown. PresentedScreen forwards each appearance and
 * memory-warning call to the base class, then appends "name event" to a log vector owned by the
 * fixture. The fixture installs screen "A" as the window's root and clears the log; animated steps
 * finish when the virtual clock is advanced by the presentation duration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "platform/ui/ui_test.h"
#include "ui/application.h"
#include "ui/keyboard.h"
#include "ui/message_compose_view_controller.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_controller.h"
#include "ui/testing_text.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace {

using zorvan::testing::UiTest;

class PresentedScreen : public ui::ViewController {
  public:
    // The log is borrowed, not owned; it points at the fixture's vector, which is declared before
    // root and so outlives it.
    PresentedScreen(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    // Each override calls the base method before logging, so the base bookkeeping is done when the
    // entry is written.
    void viewWillAppear(bool a) override {
        ui::ViewController::viewWillAppear(a);
        log_->push_back(name_ + " willAppear");
    }
    void viewDidAppear(bool a) override {
        ui::ViewController::viewDidAppear(a);
        log_->push_back(name_ + " didAppear");
    }
    void viewWillDisappear(bool a) override {
        ui::ViewController::viewWillDisappear(a);
        log_->push_back(name_ + " willDisappear");
    }
    void viewDidDisappear(bool a) override {
        ui::ViewController::viewDidDisappear(a);
        log_->push_back(name_ + " didDisappear");
    }
    void didReceiveMemoryWarning() override {
        ui::ViewController::didReceiveMemoryWarning();
        log_->push_back(name_ + " memoryWarning");
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class PresentationTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root = std::make_shared<PresentedScreen>("A", &log);
        window().setRootViewController(root);
        // Installing the root already logs A's appearance calls, so the log is cleared to start
        // each test empty.
        log.clear();
    }
    std::vector<std::string> log;
    std::shared_ptr<PresentedScreen> root;
};

TEST_F(PresentationTest, PresentAndDismissCallTheDisappearingScreenFirst) {
    auto modal = std::make_shared<PresentedScreen>("B", &log);
    // With animation, only the will calls happen at once; the did calls and the completion wait
    // for the clock.
    root->presentViewController_animated_completion(modal, true,
                                                    [&] { log.push_back("presented"); });
    EXPECT_EQ(log, (std::vector<std::string>{"A willDisappear", "B willAppear"}));
    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_EQ(modal->view()->window(), &window());
    // Slides up from below the screen.
    EXPECT_EQ(modal->view()->presentation().position.y, 568 + 284);
    clock().advance(ui::ViewController::kPresentationDuration);
    EXPECT_EQ(log, (std::vector<std::string>{"A willDisappear", "B willAppear", "A didDisappear",
                                             "B didAppear", "presented"}));
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(modal->view()->frame(), gfx::Rect(0, 0, 320, 568));
    // Once the presentation finishes, the covered root view leaves the window; dismissing puts it
    // back at once, before the animation ends.
    EXPECT_EQ(root->view()->window(), nullptr);

    log.clear();
    modal->dismissViewControllerAnimated_completion(true, [&] { log.push_back("dismissed"); });
    EXPECT_EQ(root->view()->window(), &window());
    clock().advance(ui::ViewController::kPresentationDuration);
    EXPECT_EQ(log, (std::vector<std::string>{"B willDisappear", "A willAppear", "B didDisappear",
                                             "A didAppear", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);
}

TEST_F(PresentationTest, ThePresenterIsTheOutermostParentAndPresentsOneAtATime) {
    auto nav = ui::NavigationController::create(std::make_shared<PresentedScreen>("N1", &log));
    window().setRootViewController(nav);
    auto child = nav->topViewController();
    auto modal = std::make_shared<PresentedScreen>("M", &log);
    log.clear();
    // The presenter is the outermost parent, so a child of the navigation controller presents
    // through nav.
    child->presentViewController_animated_completion(modal, false);
    EXPECT_EQ(nav->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav);
    // The navigation controller passes the appearance calls to its top screen.
    EXPECT_EQ(log, (std::vector<std::string>{"N1 willDisappear", "M willAppear", "N1 didDisappear",
                                             "M didAppear"}));
    auto second = std::make_shared<PresentedScreen>("X", &log);
    // A second presentation from a controller that is already presenting is ignored: modal stays
    // presented and the new one gets no presenter.
    nav->presentViewController_animated_completion(second, false);
    EXPECT_EQ(nav->presentedViewController(), modal);
    EXPECT_EQ(second->presentingViewController(), nullptr);

    // A child of the presented controller dismisses it too.
    auto inner = ui::NavigationController::create(std::make_shared<PresentedScreen>("I", &log));
    modal->presentViewController_animated_completion(inner, false);
    // The dismissing controller is the top of inner, which modal presented, so the dismissal
    // closes inner and leaves modal in place.
    inner->topViewController()->dismissViewControllerAnimated_completion(false);
    EXPECT_EQ(modal->presentedViewController(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), modal);
}

TEST_F(PresentationTest, DismissingTheLowerOneClosesThoseAbove) {
    auto b = std::make_shared<PresentedScreen>("B", &log);
    auto c = std::make_shared<PresentedScreen>("C", &log);
    root->presentViewController_animated_completion(b, false);
    b->presentViewController_animated_completion(c, false);
    // Dismissing from root closes both B and C without animation and returns root to the window in
    // the Appeared state.
    root->dismissViewControllerAnimated_completion(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_EQ(c->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(root->view()->window(), &window());
    EXPECT_EQ(root->appearance(), ui::ViewController::Appearance::Appeared);
}

TEST_F(PresentationTest, MemoryWarningReachesThePresentedScreen) {
    auto b = std::make_shared<PresentedScreen>("B", &log);
    root->presentViewController_animated_completion(b, false);
    log.clear();
    ui::Application::shared().receiveMemoryWarning();
    // Sorted because the test checks that both screens are warned, not the order they are warned
    // in.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"A memoryWarning", "B memoryWarning"}));
}

TEST_F(PresentationTest, PresentingHidesTheKeyboardOfTheCoveredScreen) {
    ui::Keyboard::shared().reset();
    // The field is added straight to the root screen's view, so the keyboard it raises belongs to
    // the screen that gets covered.
    auto field = std::make_shared<ui::TextField>(gfx::Rect{10, 100, 200, 30});
    root->view()->addSubview(field);
    ui::testing::typeText(*field, "x");
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    root->presentViewController_animated_completion(std::make_shared<PresentedScreen>("B", &log),
                                                    false);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // The shared keyboard is reset again so its state does not carry into the next test.
    ui::Keyboard::shared().reset();
}

TEST_F(PresentationTest, MessageComposerKeepsItsPropertiesAndReportsTheResult) {
    class Composed : public ui::MessageComposeViewControllerDelegate {
      public:
        std::vector<ui::MessageComposeResult> results;
        void messageComposeViewController_didFinishWithResult(ui::MessageComposeViewController& c,
                                                              ui::MessageComposeResult r) override {
            results.push_back(r);
            // The delegate dismisses the composer from inside the result callback, so
            // finishWithResult both reports and closes it.
            c.dismissViewControllerAnimated_completion(false);
        }
    };
    // canSendText answers false here, yet the composer can still be built, configured and
    // presented.
    EXPECT_FALSE(ui::MessageComposeViewController::canSendText());
    auto delegate = std::make_shared<Composed>();
    auto composer = std::make_shared<ui::MessageComposeViewController>();
    composer->setMessageComposeDelegate(delegate);
    composer->setRecipients({"13800000000"});
    composer->setBody("邀请你加入");
    composer->navigationBar()->setBarTintColor(gfx::Color::blackColor());
    root->presentViewController_animated_completion(composer, false);
    // The composer works as a navigation controller whose top screen carries the title "New
    // Message".
    EXPECT_EQ(composer->topViewController()->title(), "New Message");
    composer->finishWithResult(ui::MessageComposeResult::Sent);
    EXPECT_EQ(delegate->results,
              std::vector<ui::MessageComposeResult>{ui::MessageComposeResult::Sent});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A panel laid over a view with no other owner lives while it is shown: until it lets go, or
// until the view it lies in goes away (then nothing could close it any more).
TEST_F(PresentationTest, AScreenKeepingItselfWhileShownGoesWhenClosedOrWhenItsHostGoes) {
    enum class End { Stays, Closes, HostGoes };
    struct Case {
        const char* name;
        End end;
        bool alive;
    };
    const std::vector<Case> cases = {
        {"still shown", End::Stays, true},
        {"closed", End::Closes, false},
        {"its host goes", End::HostGoes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
        std::weak_ptr<ui::ViewController> panel;
        {
            // After this block the test holds the panel only through the weak pointer, so whether
            // it lives depends on keepItselfWhileShown.
            auto shown = std::make_shared<PresentedScreen>("P", &log);
            host->addSubview(shown->view());
            shown->keepItselfWhileShown();
            panel = shown;
        }
        // Closing takes both steps: the view leaves its host and the panel lets go of itself.
        if (c.end == End::Closes) {
            panel.lock()->view()->removeFromSuperview();
            panel.lock()->letGoOfItself();
        }
        if (c.end == End::HostGoes) host.reset();
        // Queued main-loop tasks are run before the check, so any release they carry has taken
        // effect.
        fnd::RunLoop::main().drainTasks();
        EXPECT_EQ(!panel.expired(), c.alive);
        // Cleanup for the still-shown case, so every case ends with the panel gone.
        if (auto left = panel.lock()) left->letGoOfItself();
        fnd::RunLoop::main().drainTasks();
        EXPECT_TRUE(panel.expired());
    }
}

}  // namespace
