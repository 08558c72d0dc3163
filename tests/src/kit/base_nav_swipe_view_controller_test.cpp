// A right swipe closes a pushed screen, a list screen included.
#include "kit/base_nav_swipe_view_controller.h"

#include <gtest/gtest.h>

#include "kit/GRTableControlBase.h"
#include "platform/ui/ui_test.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/testing.h"

namespace {

using namespace zorvan;

// Counts close_view calls instead of closing, so a test can see whether a swipe reached it.
class ClosingScreen : public base_nav_swipe_view_controller {
  public:
    int closes = 0;
    void close_view() override { ++closes; }
};

// The list screen goes through GRTableControlBase and is held below as a
// base_nav_swipe_view_controller, so the same swipe handling is checked for it.
class ClosingList : public GRTableControlBase {
  public:
    int closes = 0;
    void close_view() override { ++closes; }
};

// Returns true if any recognizer attached to the view is a SwipeGestureRecognizer.
bool hasSwipe(const ui::View& view) {
    for (const auto& recognizer : view.gestureRecognizers())
        if (std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(recognizer)) return true;
    return false;
}

class BaseNavSwipeTest : public zorvan::testing::UiTest {};

TEST_F(BaseNavSwipeTest, RightSwipeCallsCloseView) {
    struct Case {
        bool list;
        ui::SwipeDirection direction;
        int closes;
    };
    // Only a right swipe closes, for both the plain screen and the list. Left and down swipes
    // leave the count at 0.
    const std::vector<Case> cases = {
        {false, ui::SwipeDirection::Right, 1}, {false, ui::SwipeDirection::Left, 0},
        {false, ui::SwipeDirection::Down, 0},  {true, ui::SwipeDirection::Right, 1},
        {true, ui::SwipeDirection::Left, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list ? "list " : "screen ") +
                     std::to_string(static_cast<int>(c.direction)));
        std::shared_ptr<base_nav_swipe_view_controller> screen;
        const int* closes = nullptr;
        if (c.list) {
            auto list = fnd::make<ClosingList>();
            closes = &list->closes;
            screen = list;
        } else {
            auto plain = fnd::make<ClosingScreen>();
            closes = &plain->closes;
            screen = plain;
        }
        window().setRootViewController(screen);
        ASSERT_TRUE(ui::testing::swipe(*screen->view(), c.direction));
        EXPECT_EQ(*closes, c.closes);
        // The clock advances before the next case replaces the root controller.
        clock().advance(1);
    }
}

// The view is kept alive past its controller, and its swipe recognizer must be gone once the
// controller is released.
TEST_F(BaseNavSwipeTest, AViewThatOutlivesItsScreenKeepsNoSwipe) {
    auto screen = fnd::make<ClosingScreen>();
    auto view = screen->view();
    ASSERT_TRUE(hasSwipe(*view));
    screen.reset();
    EXPECT_FALSE(hasSwipe(*view));
}

}  // namespace
