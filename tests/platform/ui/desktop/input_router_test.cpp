/*
 * Tests that InputRouter turns desktop pointer, wheel, text and key input into touches, scrolling
 * and text edits on the window it is given. SetUp resets the shared keyboard and then points the
 * router at the UiTest window. TearDown detaches the router and resets the keyboard again, so
 * keyboard visibility does not carry over between tests. tallScrollView builds a scroll view whose
 * content is much taller than its frame, so it has room to scroll.
 */
#include "ui/desktop/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"
#include "ui/text_field.h"

namespace {

using zorvan::testing::UiTest;
using Key = ui::desktop::InputRouter::Key;

class InputRouterTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Keyboard::shared().reset();
        router.setWindow(window_);
    }
    void TearDown() override {
        router.setWindow(nullptr);
        ui::Keyboard::shared().reset();
        UiTest::TearDown();
    }
    // A 320 × 400 scroll view with 2,000 points of content.
    std::shared_ptr<ui::ScrollView> tallScrollView() {
        auto scroll = add<ui::ScrollView>({0, 100, 320, 400});
        scroll->setContentSize({320, 2000});
        return scroll;
    }

    ui::desktop::InputRouter router;
};

// A press and release at nearly the same point act as one finger tap, delivered to whichever view
// hit testing finds.
TEST_F(InputRouterTest, PressAndReleaseIsOneTapThroughHitTesting) {
    auto button = add<ui::Button>({20, 20, 100, 40});
    int taps = 0;
    button->addAction([&](ui::Control&, const ui::Event*) { ++taps; },
                      ui::ControlEvent::TouchUpInside);
    router.pointerDown({50, 30});
    EXPECT_TRUE(button->isHighlighted());
    router.pointerUp({52, 31});
    EXPECT_EQ(taps, 1);
    // Released outside: no action, as with a finger that slides off.
    router.pointerDown({50, 30});
    router.pointerMoved({300, 300});
    router.pointerUp({300, 300});
    EXPECT_EQ(taps, 1);
    // A press outside the button never reaches it.
    router.pointerDown({200, 200});
    router.pointerUp({200, 200});
    EXPECT_EQ(taps, 1);
}

TEST_F(InputRouterTest, DragPansTheScrollViewAndItDeceleratesAfterRelease) {
    auto scroll = tallScrollView();
    router.pointerDown({160, 450});
    for (int i = 1; i <= 10; ++i) {
        clock().advance(ui::testing::kStepSeconds);
        // Ten moves of 20 points upward, one step apart, drag the content while the finger is
        // down. The movement before release gives the content speed that carries it on after
        // release.
        router.pointerMoved({160, 450.0f - 20.0f * float(i)});
    }
    float released = scroll->contentOffset().y;
    EXPECT_GT(released, 100);
    clock().advance(ui::testing::kStepSeconds);
    router.pointerUp({160, 240});
    EXPECT_FALSE(router.isPointerDown());
    clock().advance(1.0);
    // The content keeps moving for the second after release but never passes maximumContentOffset.
    EXPECT_GT(scroll->contentOffset().y, released + 20) << "a flick keeps the content moving";
    EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(InputRouterTest, WheelScrollsTheScrollViewUnderThePointerWithinItsRange) {
    auto scroll = tallScrollView();
    struct Case {
        float start, dy, expected;
    };
    float maxY = scroll->maximumContentOffset().y;
    // Each case adds dy to the start offset and clamps to the range 0 to maxY: 500 − 200 = 300, 20
    // − 120 clamps to 0, and maxY − 10 + 120 clamps to maxY.
    std::vector<Case> cases = {
        {0, 120, 120}, {500, -200, 300}, {20, -120, 0}, {maxY - 10, 120, maxY}};
    for (const auto& c : cases) {
        scroll->setContentOffset({0, c.start});
        EXPECT_TRUE(router.wheel({160, 300}, c.dy));
        EXPECT_FLOAT_EQ(scroll->contentOffset().y, c.expected) << c.start << " + " << c.dy;
    }
    // Above the scroll view there is nothing to scroll.
    scroll->setContentOffset({0, 50});
    // y 50 is above the scroll view's frame, which starts at y 100, so wheel returns false and the
    // offset is unchanged.
    EXPECT_FALSE(router.wheel({160, 50}, 100));
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 50);
}

TEST_F(InputRouterTest, WheelOverAViewInsideTheScrollViewScrollsIt) {
    auto scroll = tallScrollView();
    auto child = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 100});
    scroll->addSubview(child);
    // Point (160, 150) lands on the plain child view covering the top of the content, and the
    // wheel still scrolls the scroll view that contains it.
    EXPECT_TRUE(router.wheel({160, 150}, 40));
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 40);
}

TEST_F(InputRouterTest, TextAndEditingKeysGoToTheFirstResponder) {
    auto field = add<ui::TextField>({20, 20, 280, 30});
    EXPECT_FALSE(router.text("x")) << "no first responder yet";
    EXPECT_FALSE(router.key(Key::Backspace));

    router.pointerDown({40, 35});
    router.pointerUp({40, 35});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    // An input method commits whole words at once.
    EXPECT_TRUE(router.text("ab"));
    EXPECT_TRUE(router.text("中文"));
    EXPECT_EQ(field->text(), "ab中文");
    // Backspace removes the last whole character, not just its last byte.
    EXPECT_TRUE(router.key(Key::Backspace));
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_TRUE(router.key(Key::Left));
    EXPECT_TRUE(router.text("x"));
    EXPECT_EQ(field->text(), "abx中");
    // Up and Down move the caret to the start and end of the text, as the "<" and ">" positions
    // show.
    EXPECT_TRUE(router.key(Key::Up));
    EXPECT_TRUE(router.text("<"));
    EXPECT_TRUE(router.key(Key::Down));
    EXPECT_TRUE(router.text(">"));
    EXPECT_EQ(field->text(), "<abx中>");
}

// Switching windows during a press cancels the touch: the highlight goes off, and the later
// pointerUp triggers no action.
TEST_F(InputRouterTest, ANewWindowCancelsTheFingerStillDown) {
    auto button = add<ui::Button>({20, 20, 100, 40});
    int taps = 0;
    button->addAction([&](ui::Control&, const ui::Event*) { ++taps; },
                      ui::ControlEvent::TouchUpInside);
    router.pointerDown({50, 30});
    router.setWindow(fnd::make<ui::Window>());
    EXPECT_FALSE(button->isHighlighted());
    router.pointerUp({50, 30});
    EXPECT_EQ(taps, 0);
}

}  // namespace
