/*
 * Drives a NavigationController through push, pop, pop-to, stack replacement, its bar and its
 * tint. Each StackScreen writes its lifecycle into one shared log, and the Shows delegate writes
 * into the same log. That lets the tests check the order of events across screens and the delegate
 * together. The fixture installs A as root and clears the log afterwards, so each test sees only
 * its own events. Animated transitions finish when the clock advances, while non-animated ones
 * complete inside the call.
 */
#include "ui/navigation_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/testing.h"

namespace {

using zorvan::testing::UiTest;

// A screen that writes its lifecycle into a shared log.
class StackScreen : public ui::ViewController {
  public:
    // The name becomes the title, so the delegate's entries, built from title(), match the
    // screen's own entries.
    StackScreen(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {
        setTitle(name_);
    }
    void viewDidLoad() override { log_->push_back(name_ + " didLoad"); }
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
    // Logs only when the screen is taken out of its parent, which is signalled by a null parent.
    void didMoveToParentViewController(ui::ViewController* parent) override {
        if (!parent) log_->push_back(name_ + " left");
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class Shows : public ui::NavigationControllerDelegate {
  public:
    explicit Shows(std::vector<std::string>* log) : log_(log) {}
    void navigationController_willShowViewController_animated(ui::NavigationController&,
                                                              ui::ViewController& c,
                                                              bool) override {
        log_->push_back("willShow " + c.title());
    }
    void navigationController_didShowViewController_animated(ui::NavigationController&,
                                                             ui::ViewController& c, bool) override {
        log_->push_back("didShow " + c.title());
    }

  private:
    std::vector<std::string>* log_;
};

class NavigationControllerTest : public UiTest {
  protected:
    // The delegate is set before the controller becomes the window's root. The final log.clear
    // then drops whatever setup itself produced.
    void SetUp() override {
        UiTest::SetUp();
        a = std::make_shared<StackScreen>("A", &log);
        b = std::make_shared<StackScreen>("B", &log);
        c = std::make_shared<StackScreen>("C", &log);
        shows = std::make_shared<Shows>(&log);
        nav = ui::NavigationController::create(a);
        nav->setDelegate(shows);
        window().setRootViewController(nav);
        log.clear();
    }

    std::vector<std::string> log;
    std::shared_ptr<StackScreen> a, b, c;
    std::shared_ptr<Shows> shows;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(NavigationControllerTest, FirstAppearanceTellsTheRootAndTheDelegate) {
    auto other = std::make_shared<StackScreen>("R", &log);
    // A second controller in its own window still shares the log and delegate, so its first
    // appearance is recorded in full.
    auto second = ui::NavigationController::create(other);
    second->setDelegate(shows);
    auto window2 = fnd::make<ui::Window>();
    window2->setRootViewController(second);
    window2->makeKeyAndVisible();
    EXPECT_EQ(log, (std::vector<std::string>{"R didLoad", "willShow R", "R willAppear",
                                             "R didAppear", "didShow R"}));
}

TEST_F(NavigationControllerTest, PushAndPopCallTheDisappearingScreenFirst) {
    // An animated push logs only its opening half inside the call: the delegate, A leaving, B
    // loading and B about to appear.
    nav->pushViewController_animated(b, true);
    EXPECT_EQ(log, (std::vector<std::string>{"willShow B", "A willDisappear", "B didLoad",
                                             "B willAppear"}));
    EXPECT_TRUE(nav->isTransitioning());
    // Advancing by the transition duration completes it. A finishes disappearing before B finishes
    // appearing, and the delegate is told last.
    clock().advance(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(
        log, (std::vector<std::string>{"willShow B", "A willDisappear", "B didLoad", "B willAppear",
                                       "A didDisappear", "B didAppear", "didShow B"}));
    // A's view stays loaded but is detached from the hierarchy while A is covered.
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(nav->topViewController(), b);

    log.clear();
    // A non-animated pop completes within the call. B is reported as left after it has disappeared
    // and before the delegate's didShow.
    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    EXPECT_EQ(log,
              (std::vector<std::string>{"willShow A", "B willDisappear", "A willAppear",
                                        "B didDisappear", "A didAppear", "B left", "didShow A"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(b->navigationController(), nullptr);
    // Popping with only the root left returns null and keeps the stack.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
}

TEST_F(NavigationControllerTest, PopToControllerAndRoot) {
    nav->pushViewController_animated(b, false);
    nav->pushViewController_animated(c, false);
    auto d = std::make_shared<StackScreen>("D", &log);
    nav->pushViewController_animated(d, false);
    log.clear();
    auto popped = nav->popToViewController_animated(b.get(), false);
    // The popped screens come back bottom to top.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{c, d}));
    // Only the top screens change appearance; C was already hidden.
    EXPECT_EQ(log, (std::vector<std::string>{"willShow B", "D willDisappear", "B willAppear",
                                             "D didDisappear", "B didAppear", "C left", "D left",
                                             "didShow B"}));
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false),
              (std::vector<std::shared_ptr<ui::ViewController>>{b}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{a}));
    // C is no longer on the stack, so popping to it returns nothing and changes nothing.
    EXPECT_TRUE(nav->popToViewController_animated(c.get(), false).empty());
}

TEST_F(NavigationControllerTest, PushDuringATransitionFinishesItFirst) {
    nav->pushViewController_animated(b, true);
    // A push during a running transition first completes that transition's remaining events, then
    // starts its own.
    nav->pushViewController_animated(c, true);
    clock().advance(1);
    EXPECT_EQ(
        log, (std::vector<std::string>{"willShow B", "A willDisappear", "B didLoad", "B willAppear",
                                       "A didDisappear", "B didAppear", "didShow B", "willShow C",
                                       "B willDisappear", "C didLoad", "C willAppear",
                                       "B didDisappear", "C didAppear", "didShow C"}));
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // C ends at its final position, not part way through its slide.
    EXPECT_EQ(c->viewIfLoaded()->frame().origin, gfx::Point(0, 0));
}

TEST_F(NavigationControllerTest, BarShowsTitlesAndItsBackButtonPops) {
    nav->pushViewController_animated(b, false);
    window().layoutIfNeeded();
    const auto& bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "B");
    ASSERT_TRUE(bar->backButton());
    // The back button's title is built from the title of the screen beneath, A.
    EXPECT_EQ(bar->backButton()->currentTitle(), "\u2039 A");
    // Below the status bar from system version 7; the content under the bar.
    EXPECT_EQ(bar->frame(), gfx::Rect(0, 20, 320, 44));
    EXPECT_EQ(b->view()->convertRect_toView(b->view()->bounds(), nullptr),
              gfx::Rect(0, 64, 320, 504));

    int taps = 0;
    auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Done, {},
                                             [&](ui::BarButtonItem&) { ++taps; });
    b->navigationItem()->setRightBarButtonItem(done);
    window().layoutIfNeeded();
    // The bar has a view for the item only after layout, which is why layoutIfNeeded runs first.
    auto button = bar->viewForItem(done.get());
    ASSERT_TRUE(button);
    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(taps, 1);

    ASSERT_TRUE(ui::testing::tap(*bar->backButton()));
    // The back button pops with a transition, so the clock is advanced before the stack is
    // checked.
    clock().advance(1);
    EXPECT_EQ(nav->topViewController(), a);
    window().layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->text(), "A");
    // At the root there is no back button.
    EXPECT_FALSE(bar->backButton());
}

TEST_F(NavigationControllerTest, HiddenBarGivesTheWholeView) {
    nav->setNavigationBarHidden(true);
    window().layoutIfNeeded();
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // With the bar hidden, the root view gets the whole 320 by 568 window.
    EXPECT_EQ(a->view()->frame(), gfx::Rect(0, 0, 320, 568));
    nav->setNavigationBarHidden(false);
    // Showing the bar again shrinks the view to 504 at once, without waiting for a layout pass.
    EXPECT_EQ(a->view()->frame(), gfx::Rect(0, 0, 320, 504));
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStack) {
    // A leaves the stack entirely. B becomes a child under C, and the delegate is told about the
    // new top first.
    nav->setViewControllers_animated({b, c}, false);
    EXPECT_EQ(nav->topViewController(), c);
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(b->parentViewController(), nav);
    EXPECT_EQ(log.front(), "willShow C");
}

// The tint colours the bar's buttons, also when set after they were built; only the bar tint
// colours the background, so the buttons never end up in the bar's own colour.
TEST_F(NavigationControllerTest, TintColoursTheButtonsAndBarTintTheBackground) {
    nav->pushViewController_animated(b, false);
    window().layoutIfNeeded();
    const auto& bar = nav->navigationBar();
    const gfx::Color background = bar->backgroundColor();
    const gfx::Color blue = gfx::Color::rgba(0.3f, 0.5f, 1.0f);
    bar->setTintColor(blue);
    // The bar is marked for layout again so that the back button, already built, picks up the new
    // tint.
    bar->setNeedsLayout();
    window().layoutIfNeeded();
    ASSERT_TRUE(bar->backButton());
    EXPECT_EQ(bar->backButton()->currentTitleColor(), blue);
    // The tint colours only the buttons; the background keeps its earlier colour.
    EXPECT_EQ(bar->backgroundColor(), background);

    const gfx::Color black = gfx::Color::blackColor();
    bar->setBarTintColor(black);
    window().layoutIfNeeded();
    // Only the bar tint changes the background, and the button keeps the blue tint.
    EXPECT_EQ(bar->backgroundColor(), black);
    EXPECT_EQ(bar->backButton()->currentTitleColor(), blue);
}

}  // namespace
