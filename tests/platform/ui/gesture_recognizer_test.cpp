/*
 * Exercises gesture recognisers attached to views, driven by synthetic touches and a test clock
 * that the test advances by hand. Each recogniser built through make gets an action that appends
 * "name:state" to the fixture's shared log. The tests then compare that log with the expected
 * sequence. Together they cover one tap waiting on another to fail, pan and pinch running together
 * when a delegate allows it, long-press timing, touch cancellation in the view, swipe directions
 * and speed, rotation, and targets that are selectors or closures bound to an owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/pinch_gesture_recognizer.h"
#include "ui/rotation_gesture_recognizer.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"
#include "ui_test.h"

namespace {

using State = ui::GestureRecognizer::State;
using zorvan::testing::UiTest;

// Fixture whose log is shared by every recogniser made in one test, so the order of entries is the
// order in which actions fired across all of them.
class GestureTest : public UiTest {
  protected:
    // Logs "name:state" for every action of the recogniser.
    template <class G>
    std::shared_ptr<G> make(ui::View& view, const std::string& name) {
        auto g = fnd::make<G>();
        // The action captures the name by copy and reads the state at call time, so each entry
        // shows the state the recogniser was in when it called its actions.
        g->addAction([this, name](ui::GestureRecognizer& r) {
            log.push_back(name + ":" + stateName(r.state()));
        });
        // The view receives the recogniser before it is returned, so settings the test changes
        // afterwards apply to a recogniser that is already attached.
        view.addGestureRecognizer(g);
        return g;
    }
    // Turns each State into its log word; "?" is only reached for a value outside the enumeration.
    static std::string stateName(State s) {
        switch (s) {
            case State::Possible:
                return "possible";
            case State::Began:
                return "began";
            case State::Changed:
                return "changed";
            case State::Ended:
                return "ended";
            case State::Cancelled:
                return "cancelled";
            case State::Failed:
                return "failed";
        }
        return "?";
    }
    std::vector<std::string> log;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto view = add({0, 0, 200, 200});
    auto single = make<ui::TapGestureRecognizer>(*view, "single");
    auto twice = make<ui::TapGestureRecognizer>(*view, "double");
    // The second recogniser needs two taps. Because the single tap requires it to fail, the single
    // tap cannot report until the double tap gives up.
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);

    // One tap: the single tap is held back until the double tap gives up on the clock.
    ui::testing::tap(*view);
    // After one tap the double tap is still waiting for its second tap, so the single tap stays
    // held and nothing is logged.
    EXPECT_TRUE(log.empty());
    clock().advance(ui::TapGestureRecognizer::kMaximumTapInterval - 0.01);
    EXPECT_TRUE(log.empty());
    // Together the two advances pass the maximum interval by 0.01 s. The double tap fails without
    // logging anything, which shows that failure does not call actions, and only then does the
    // single tap end.
    clock().advance(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"single:ended"}));
    // After ending, the recogniser is back in Possible, so the next tap starts a fresh gesture.
    EXPECT_EQ(single->state(), State::Possible);  // ready for the next gesture

    // Two quick taps: only the double tap.
    log.clear();
    // A one-second gap keeps this gesture from being read as a continuation of the previous taps.
    clock().advance(1);
    ui::testing::doubleTap(*view);
    clock().advance(1);
    // The double tap wins, so the single tap, which needed it to fail, never reports.
    EXPECT_EQ(log, (std::vector<std::string>{"double:ended"}));

    // Two taps too far apart in time are two single taps.
    log.clear();
    ui::testing::tap(*view);
    clock().advance(0.5);
    ui::testing::tap(*view);
    clock().advance(0.5);
    // The expectation requires a 0.5 s gap to fall outside the double tap's window, so each tap
    // ends the single tap separately.
    EXPECT_EQ(log, (std::vector<std::string>{"single:ended", "single:ended"}));

    // Or in place.
    log.clear();
    // The taps are only 0.1 s apart but 160 points apart on each axis, so distance alone stops
    // them forming a double tap.
    ui::testing::tap(*view, {20, 20});
    clock().advance(0.1);
    ui::testing::tap(*view, {180, 180});
    clock().advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"single:ended", "single:ended"}));
}

// Delegate that gives the same answer, answer, for every pair of recognisers asked about.
struct Simultaneous : ui::GestureRecognizerDelegate {
    bool answer = true;
    std::optional<bool> gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return answer;
    }
};

TEST_F(GestureTest, PanAndPinchRecogniseTogetherWhenTheDelegateAllows) {
    for (bool together : {true, false}) {
        log.clear();
        auto view = add({0, 0, 320, 400});
        auto pan = make<ui::PanGestureRecognizer>(*view, "pan");
        auto pinch = make<ui::PinchGestureRecognizer>(*view, "pinch");
        auto delegate = std::make_shared<Simultaneous>();
        delegate->answer = together;
        // Both recognisers share one delegate, so whichever side of the pair is asked gets the
        // same answer.
        pan->setDelegate(delegate);
        pinch->setDelegate(delegate);

        // Two fingers 100 apart move 60 down while spreading to 200 apart.
        ui::testing::Fingers fingers(window());
        // The fingers start 100 apart, with their centroid at (160, 100).
        fingers.down({{110, 100}, {210, 100}});
        for (int i = 1; i <= 10; ++i) {
            clock().advance(ui::testing::kStepSeconds);
            // At step i the half-spread is 50 + 5i and y is 100 + 6i. At i = 10 the fingers sit at
            // x 60 and x 260, 200 apart, and the centroid has moved 60 down while keeping x 160.
            float spread = 50 + 5.0f * float(i), y = 100 + 6.0f * float(i);
            fingers.move({{160 - spread, y}, {160 + spread, y}});
        }
        // The spread doubles from 100 to 200, so the scale is 2 in both modes: the pinch is
        // recognised whether or not the pan runs with it.
        EXPECT_NEAR(pinch->scale(), 2.0f, 1e-4) << together;
        if (together) {
            EXPECT_NEAR(pan->translationInView(view.get()).y, 60, 1e-3);
            EXPECT_NEAR(pan->translationInView(view.get()).x, 0, 1e-3);
            // The centroid moves 6 points per step. A velocity of 360 points per second therefore
            // matches steps of a sixtieth of a second.
            EXPECT_NEAR(pan->velocityInView(view.get()).y, 6 * 60, 1);
        }
        fingers.up();
        auto count = [&](const std::string& entry) {
            return std::count(log.begin(), log.end(), entry);
        };
        if (together) {
            EXPECT_EQ(count("pan:began"), 1);
            EXPECT_EQ(count("pinch:began"), 1);
            EXPECT_EQ(count("pan:ended"), 1);
            EXPECT_EQ(count("pinch:ended"), 1);
        } else {
            // The spread passes the pinch's threshold before the centroid passes the pan's:
            // the pinch takes the gesture.
            EXPECT_EQ(count("pinch:began"), 1);
            // Without simultaneous recognition the pan never begins once the pinch has taken the
            // touches.
            EXPECT_EQ(count("pan:began"), 0);
        }
        // Removing the view keeps the next iteration's touches from reaching this loop's
        // recognisers.
        view->removeFromSuperview();
    }
}

TEST_F(GestureTest, LongPressBeginsAtItsMinimumDurationOnTheClock) {
    auto view = add({0, 0, 200, 200});
    auto press = make<ui::LongPressGestureRecognizer>(*view, "press");
    press->setMinimumPressDuration(1.0);
    double beganAt = 0;
    // A second action, added alongside the logging one, records the clock time at which Began
    // fires.
    press->addAction([&](ui::GestureRecognizer& g) {
        if (g.state() == State::Began) beganAt = fnd::Clock::nowSeconds();
    });
    double start = fnd::Clock::nowSeconds();
    // A 0.9 s press is under the 1.0 s minimum, so nothing is logged, not even a failure.
    ui::testing::longPress(*view, 0.9);
    EXPECT_TRUE(log.empty());
    // The start time is read again because the first press advanced the clock.
    start = fnd::Clock::nowSeconds();
    ui::testing::longPress(*view, 1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"press:began", "press:ended"}));
    // Began fires exactly when the minimum duration elapses, not when the finger lifts at 1.5 s.
    EXPECT_DOUBLE_EQ(beganAt, start + 1.0);

    // Moving too far before the time is up fails it.
    log.clear();
    ui::testing::Fingers finger(window());
    finger.down({{100, 100}});
    clock().advance(0.5);
    // A 20-point move before the second is up fails the press, and nothing is logged even after
    // another second passes.
    finger.move({{100, 120}});
    clock().advance(1);
    finger.up();
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, RecogniserThatWinsCancelsTheViewsTouches) {
    // View that records which of its own touch callbacks it received.
    struct Recording : ui::View {
        std::vector<std::string> seen;
        void touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) override {
            seen.push_back("began");
        }
        void touchesEnded_withEvent(const ui::TouchSet&, const ui::Event*) override {
            seen.push_back("ended");
        }
        void touchesCancelled_withEvent(const ui::TouchSet&, const ui::Event*) override {
            seen.push_back("cancelled");
        }
    };
    for (bool cancels : {true, false}) {
        auto view = add<Recording>({0, 0, 200, 200});
        auto tap = make<ui::TapGestureRecognizer>(*view, "tap");
        // When the option is set, recognising the tap turns the view's ended callback into
        // cancelled. Either way the view still receives began first.
        tap->setCancelsTouchesInView(cancels);
        ui::testing::tap(*view);
        EXPECT_EQ(view->seen, (std::vector<std::string>{"began", cancels ? "cancelled" : "ended"}));
        view->removeFromSuperview();
        // The one-second gap stops the next iteration's tap from joining this one.
        clock().advance(1);
    }
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirectionsAndQuickMoves) {
    auto view = add({0, 0, 320, 400});
    auto swipe = make<ui::SwipeGestureRecognizer>(*view, "swipe");
    // Direction is a bit mask; only Right and Down are accepted.
    swipe->setDirection(ui::SwipeDirection::Right | ui::SwipeDirection::Down);
    struct Case {
        ui::SwipeDirection direction;
        bool recognised;
    };
    for (auto c : {Case{ui::SwipeDirection::Right, true}, Case{ui::SwipeDirection::Left, false},
                   Case{ui::SwipeDirection::Down, true}, Case{ui::SwipeDirection::Up, false}}) {
        log.clear();
        ui::testing::swipe(*view, c.direction);
        // A recognised swipe produces exactly one action call, and a rejected direction produces
        // none.
        EXPECT_EQ(log.size(), c.recognised ? 1u : 0u) << int(c.direction);
        clock().advance(1);
    }
    // A slow drag is no swipe.
    log.clear();
    // 100 points dragged over 120 steps is too slow to count as a swipe.
    ui::testing::pan(*view, {50, 200}, {150, 200}, 120);  // two seconds long
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, RotationFollowsTheFingers) {
    auto view = add({0, 0, 320, 400});
    auto turn = make<ui::RotationGestureRecognizer>(*view, "turn");
    float seen = 0;
    // Records the rotation on every action call, so the final value is the one seen while the
    // gesture was ending.
    turn->addAction([&](ui::GestureRecognizer&) { seen = turn->rotation(); });
    ui::testing::rotate(*view, float(M_PI / 4));
    EXPECT_NEAR(seen, M_PI / 4, 1e-3);
    EXPECT_EQ(log.front(), "turn:began");
    EXPECT_EQ(log.back(), "turn:ended");
    // Once the gesture finishes, rotation reads 0 again.
    EXPECT_EQ(turn->rotation(), 0);  // reset for the next gesture
}

TEST_F(GestureTest, ActionsOfADeadTargetAreDroppedAndSelectorsGetTheRecogniser) {
    struct Owner : fnd::Object {
        int taps = 0;
        ui::TapGestureRecognizer* last = nullptr;
        void tap_method(ui::TapGestureRecognizer& g) {
            ++taps;
            last = &g;
        }
        // The static table maps the string "tap_method:" to the member function. selectors() is
        // what lets a string target find it on this object.
        static const fnd::SelectorTable& table() {
            static const fnd::SelectorTable t =
                fnd::SelectorTable().add("tap_method:", &Owner::tap_method);
            return t;
        }
        const fnd::SelectorTable* selectors() const override { return &table(); }
    };
    auto view = add({0, 0, 200, 200});
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    auto owner = fnd::make<Owner>();
    tap->addTarget(owner, "tap_method:");
    int bound = 0;
    // The closure is tied to a weak reference to the owner, so it only runs while that owner is
    // still alive.
    tap->addTarget(std::weak_ptr<fnd::Object>(owner), [&](ui::GestureRecognizer&) { ++bound; });
    view->addGestureRecognizer(tap);
    ui::testing::tap(*view);
    EXPECT_EQ(owner->taps, 1);
    // The selector method receives the recogniser that fired, not a copy.
    EXPECT_EQ(owner->last, tap.get());
    EXPECT_EQ(bound, 1);
    // After the test drops its reference to the owner, the bound closure stops running; the count
    // stays at 1 after the next tap.
    owner.reset();
    clock().advance(1);
    ui::testing::tap(*view);
    EXPECT_EQ(bound, 1);
}

}  // namespace
