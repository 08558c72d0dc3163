/*
 * Tests ui::performEscape, which leaves whatever is on top of the window the way its own control
 * would: popping a pushed screen, dismissing a presented one, cancelling an alert or action sheet,
 * or pressing a screen's named back button. Each test walks a table of cases in order on one
 * navigation, so a case starts from what the one before left. The clock is advanced a second after
 * arranging and again after escaping, so transitions end before the result is checked.
 */
#include "ui/escape_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/navigation_controller.h"
#include "ui/view_controller.h"

namespace {

using zorvan::testing::UiTest;

// Records, in order, the index each delegate call reports, so a case can check which button the
// escape pressed.
class Pressed : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
  public:
    std::vector<int> alert, sheet;
    void alertView_clickedButtonAtIndex(ui::AlertView&, int i) override { alert.push_back(i); }
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int i) override { sheet.push_back(i); }
};

// The window's root is a navigation holding the home screen.
class EscapeCommandTest : public UiTest {
  protected:
    // A second of clock lets the root navigation settle before a test starts.
    void SetUp() override {
        UiTest::SetUp();
        home = fnd::make<ui::ViewController>();
        nav = ui::NavigationController::create(home);
        window().setRootViewController(nav);
        clock().advance(1);
    }
    // Transitions begun by the last case finish before the fixture is torn down.
    void TearDown() override {
        clock().advance(1);
        UiTest::TearDown();
    }
    std::shared_ptr<ui::ViewController> screen() { return fnd::make<ui::ViewController>(); }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    // Held by shared pointer because create() takes the delegate that way.
    std::shared_ptr<Pressed> pressed = std::make_shared<Pressed>();
};

TEST_F(EscapeCommandTest, LeavesWhatIsOnTopTheWayItsBackOrCancelButtonDoes) {
    struct Case {
        const char* on_top;
        std::function<void()> arrange;
        bool left;
        std::function<void()> check;
    };
    std::shared_ptr<ui::ViewController> modal;
    std::shared_ptr<ui::NavigationController> modalNav;
    std::shared_ptr<ui::AlertView> alert;
    // With only the home screen there is nothing to leave: false, and the stack keeps one screen.
    const std::vector<Case> cases = {
        {"the home screen alone", [] {}, false,
         [&] { EXPECT_EQ(nav->viewControllers().size(), 1u); }},
        {"a pushed screen", [&] { nav->pushViewController_animated(screen(), false); }, true,
         [&] { EXPECT_EQ(nav->topViewController(), home); }},
        {"a presented screen",
         [&] { nav->presentViewController_animated_completion(modal = screen(), false); }, true,
         [&] { EXPECT_EQ(nav->presentedViewController(), nullptr); }},
        {"a presented navigation two deep: its top screen first",
         [&] {
             modalNav = ui::NavigationController::create(screen());
             modalNav->pushViewController_animated(screen(), false);
             nav->presentViewController_animated_completion(modalNav, false);
         },
         true,
         [&] {
             // The first escape popped the presented navigation's top screen and left it
             // presented; a second escape dismisses it.
             EXPECT_EQ(nav->presentedViewController(), modalNav);
             EXPECT_EQ(modalNav->viewControllers().size(), 1u);
             ASSERT_TRUE(ui::performEscape());
             clock().advance(1);
             EXPECT_EQ(nav->presentedViewController(), nullptr);
         }},
        {"an alert over a pushed screen: the alert, by its cancel button",
         [&] {
             nav->pushViewController_animated(screen(), false);
             alert = ui::AlertView::create("提示", "确定清除缓存吗？", pressed, "取消", {"确定"});
             alert->show();
         },
         true,
         [&] {
             // Index 0 is the cancel button; the pushed screen under the alert stays, and is
             // popped here so the next case starts from the home screen alone.
             EXPECT_EQ(pressed->alert, std::vector<int>{0});
             EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
             EXPECT_EQ(nav->viewControllers().size(), 2u);
             nav->popViewControllerAnimated(false);
         }},
        {"an alert with one button",
         [&] { ui::AlertView::create("提示", "密码错误", pressed, std::nullopt, {"好"})->show(); },
         true,
         [&] {
             // With no cancel button the escape presses the only button, index 0, appended after
             // the previous case's 0.
             EXPECT_EQ(pressed->alert, (std::vector<int>{0, 0}));
         }},
        {"an action sheet",
         [&] {
             // The sheet reports its cancel button as index 2, after its two other buttons.
             ui::ActionSheet::create("分享到", pressed, "取消", std::nullopt, {"微信", "QQ"})
                 ->showInView(*nav->view());
         },
         true, [&] { EXPECT_EQ(pressed->sheet, std::vector<int>{2}); }},
    };
    // The result of performEscape says whether anything was left; the check runs after the clock
    // has let transitions end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on_top);
        c.arrange();
        clock().advance(1);
        EXPECT_EQ(ui::performEscape(), c.left);
        clock().advance(1);
        c.check();
    }
}

TEST_F(EscapeCommandTest, PressesTheBackButtonAScreenNamesInsteadOfLeavingItDirectly) {
    // A screen drawing its own back button names it; what the button does decides, be it a
    // question first (here it only counts) or closing a screen that is neither pushed nor
    // presented (here laid over the home screen).
    int presses = 0;
    // Builds a screen whose own button is named with setBackButton; its action counts presses and,
    // when removes is true, takes the screen's view out of its superview. The action holds the
    // screen only weakly, so it does not keep it alive.
    auto screenWithBack = [&](bool removes) {
        auto page = fnd::make<ui::ViewController>();
        auto back = fnd::make<ui::Button>(gfx::Rect{0, 20, 70, 44});
        std::weak_ptr<ui::ViewController> weak = page;
        back->addAction(
            [&presses, weak, removes](ui::Control&, const ui::Event*) {
                ++presses;
                auto p = weak.lock();
                if (removes && p) p->view()->removeFromSuperview();
            },
            ui::ControlEvent::TouchUpInside);
        page->view()->addSubview(back);
        page->setBackButton(back);
        return std::pair{page, back};
    };
    struct Case {
        const char* screen;
        std::function<void()> arrange;
        int presses;
        std::function<void()> check;
    };
    std::shared_ptr<ui::ViewController> over;
    std::shared_ptr<ui::Button> keptBack;
    // The first case keeps the back button so the second can hide it; a hidden back button is not
    // pressed, so presses stays 1 and the navigation pops the screen itself.
    const std::vector<Case> cases = {
        {"pushed, its button only counts: it stays",
         [&] {
             auto [page, back] = screenWithBack(false);
             keptBack = back;
             nav->pushViewController_animated(page, false);
         },
         1, [&] { EXPECT_EQ(nav->viewControllers().size(), 2u); }},
        {"pushed, its button hidden: the navigation pops it", [&] { keptBack->setHidden(true); }, 1,
         [&] { EXPECT_EQ(nav->topViewController(), home); }},
        {"laid over the home screen, neither pushed nor presented",
         [&] {
             auto [page, back] = screenWithBack(true);
             over = page;
             // Covers the home screen's bounds so it is what shows on top though it is only a
             // subview.
             page->view()->setFrame(home->view()->bounds());
             home->view()->addSubview(page->view());
         },
         2, [&] { EXPECT_EQ(over->view()->superview(), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.arrange();
        clock().advance(1);
        // Escape succeeds in every case; the press count tells whether it went through the
        // screen's button.
        EXPECT_TRUE(ui::performEscape());
        clock().advance(1);
        EXPECT_EQ(presses, c.presses);
        c.check();
    }
}

}  // namespace
