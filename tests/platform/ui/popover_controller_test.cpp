/*
 * Checks where a PopoverController places its panel, and when touches outside close it: only when
 * the PopoverAnswers delegate agrees, or when there is no delegate. It also checks that
 * passthrough views and the content's own controls keep their touches, and that the delegate may
 * destroy the controller while it is closing. The fixture builds the content controller, a popover
 * of 300 by 300, and a full-window anchor view. present() shows the popover from a rect whose
 * bottom edge is at 120, with the arrow pointing up.
 */
#include "ui/popover_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/testing.h"
#include "ui/view_controller.h"

namespace {

using zorvan::testing::UiTest;

// Counts how often it is asked and how often a dismissal happens; agree_ decides the answer.
class PopoverAnswers : public ui::PopoverControllerDelegate {
  public:
    explicit PopoverAnswers(bool agree) : agree_(agree) {}
    bool popoverControllerShouldDismissPopover(ui::PopoverController&) override {
        ++asked;
        return agree_;
    }
    void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++dismissed; }
    int asked = 0;
    int dismissed = 0;

  private:
    bool agree_;
};

class PopoverControllerTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        content_ = fnd::make<ui::ViewController>();
        popover_ = std::make_unique<ui::PopoverController>(content_);
        popover_->setPopoverContentSize({300, 300});
        anchor_ = add({0, 0, 320, 568});
    }
    void present() {
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            {10, 100, 300, 20}, *anchor_, ui::PopoverArrowDirection::Up, false);
    }

    std::shared_ptr<ui::ViewController> content_;
    std::unique_ptr<ui::PopoverController> popover_;
    std::shared_ptr<ui::View> anchor_;
};

TEST_F(PopoverControllerTest, PanelSitsBelowItsRectInsideTheWindow) {
    present();
    ASSERT_TRUE(popover_->isPopoverVisible());
    // The panel starts at the rect's bottom edge (100 + 20) and at the rect's x of 10.
    EXPECT_EQ(popover_->panelFrame(), gfx::Rect(10, 120, 300, 300));
    EXPECT_TRUE(content_->view()->window());
    EXPECT_EQ(content_->appearance(), ui::ViewController::Appearance::Appeared);

    popover_->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover_->isPopoverVisible());
    EXPECT_FALSE(content_->view()->window());
    // Near the bottom the panel is pushed back into the window.
    popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        {200, 500, 100, 20}, *anchor_, ui::PopoverArrowDirection::Up, false);
    // Placed below the rect, the panel would run from 520 to 820, so it is moved up to 568 − 300 =
    // 268. Its x of 200 is pulled back to 320 − 300 = 20.
    EXPECT_EQ(popover_->panelFrame(), gfx::Rect(20, 268, 300, 300));
}

TEST_F(PopoverControllerTest, TouchOutsideClosesItOnlyWhenTheDelegateAgrees) {
    struct Case {
        std::optional<bool> agree;  // no delegate when unset
        bool closes;
    };
    // With no delegate the popover closes; otherwise the delegate's answer decides.
    const std::vector<Case> cases = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        std::shared_ptr<PopoverAnswers> delegate;
        if (c.agree) delegate = std::make_shared<PopoverAnswers>(*c.agree);
        // Setting an empty pointer also removes the previous case's delegate.
        popover_->setDelegate(delegate);
        present();
        // The point (160, 540) lies below the panel, which spans 120 to 420.
        ASSERT_TRUE(ui::testing::tapInWindow(window(), {160, 540}));
        EXPECT_EQ(popover_->isPopoverVisible(), !c.closes);
        if (delegate) {
            EXPECT_EQ(delegate->asked, 1);
            EXPECT_EQ(delegate->dismissed, c.closes ? 1 : 0);
        }
        // Closing here prepares each case; this explicit dismissal happens after the counts have
        // been checked.
        popover_->dismissPopoverAnimated(false);
    }
}

TEST_F(PopoverControllerTest, PassThroughViewsAndTheContentKeepTheirTouches) {
    auto outside = add<ui::Button>({0, 500, 100, 60});
    int outsideTaps = 0;
    outside->addAction([&](ui::Control&, const ui::Event*) { ++outsideTaps; },
                       ui::ControlEvent::TouchUpInside);
    auto inside = fnd::make<ui::Button>();
    inside->setFrame({0, 0, 100, 100});
    int insideTaps = 0;
    inside->addAction([&](ui::Control&, const ui::Event*) { ++insideTaps; },
                      ui::ControlEvent::TouchUpInside);
    content_->view()->addSubview(inside);
    auto delegate = std::make_shared<PopoverAnswers>(true);
    popover_->setDelegate(delegate);
    popover_->setPassthroughViews({outside});
    present();

    // A passthrough view keeps its tap and does not count as a touch outside the popover.
    ASSERT_TRUE(ui::testing::tap(*outside));
    ASSERT_TRUE(ui::testing::tap(*inside));
    EXPECT_EQ(outsideTaps, 1);
    EXPECT_EQ(insideTaps, 1);
    EXPECT_TRUE(popover_->isPopoverVisible());
    // Neither tap asked the delegate, so neither counted as an outside touch.
    EXPECT_EQ(delegate->asked, 0);
}

TEST_F(PopoverControllerTest, ClosingFromItsDelegateMayDestroyIt) {
    class Destroyer : public ui::PopoverControllerDelegate {
      public:
        explicit Destroyer(std::unique_ptr<ui::PopoverController>& p) : p_(p) {}
        // Resets the test's own pointer, so the controller is destroyed inside its own dismissal
        // callback.
        void popoverControllerDidDismissPopover(ui::PopoverController&) override { p_.reset(); }

      private:
        std::unique_ptr<ui::PopoverController>& p_;
    };
    auto delegate = std::make_shared<Destroyer>(popover_);
    popover_->setDelegate(delegate);
    present();
    ASSERT_TRUE(ui::testing::tapInWindow(window(), {160, 540}));
    EXPECT_FALSE(popover_);
    // The content view has still left the window after the controller was destroyed.
    EXPECT_FALSE(content_->view()->window());
}

}  // namespace
