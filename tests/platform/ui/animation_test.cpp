/*
 * Tests view animation against the fixture's controllable clock, covering View::animate blocks,
 * keyed layer animations, image-view frame sequences and the spinner's steps. Setters inside an
 * animate block change the model value at once, while presentation() follows the clock. Completion
 * callbacks report finished when an animation runs out, and not finished when it is cut short by
 * replacement, removal or a plain change. Time moves only when a test advances or settles the
 * clock, so the timing checks are exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/activity_indicator_view.h"
#include "ui/image_view.h"
#include "ui_test.h"

namespace {

using ui::Animation;
using ui::AnimationOption;
using ui::View;
using zorvan::testing::UiTest;

class AnimationTest : public UiTest {};

TEST_F(AnimationTest, CompletionRunsOnceAtTheEndTimeAndGettersShowTheEndAtOnce) {
    auto view = add({0, 0, 100, 100});
    double start = fnd::Clock::nowSeconds();
    std::vector<std::pair<double, bool>> completions;
    // The animation lasts 0.5 s after a 0.2 s delay with a linear curve, so the completion is
    // expected at 0.7 s.
    View::animate(
        0.5, 0.2, AnimationOption::CurveLinear,
        [&] {
            view->setFrame({100, 200, 100, 100});
            view->setAlpha(0.5f);
        },
        [&](bool finished) {
            completions.push_back({fnd::Clock::nowSeconds() - start, finished});
        });

    EXPECT_EQ(view->frame(), gfx::Rect(100, 200, 100, 100));  // the model value, at once
    EXPECT_EQ(view->alpha(), 0.5f);
    // position is the centre: a 100-point square at the origin has centre (50, 50), and the target
    // frame moves it to (150, 250).
    EXPECT_EQ(view->presentation().position, gfx::Point(50, 50));  // still where it was
    clock().advance(0.1);                                          // in the delay
    EXPECT_EQ(view->presentation().position, gfx::Point(50, 50));
    // This is 0.45 s in, or 0.25 s into the 0.5 s run. Half of the 100-point move in x and the
    // 200-point move in y gives (100, 150), and opacity halfway from 1 to 0.5 is 0.75.
    clock().advance(0.35);  // halfway
    EXPECT_NEAR(view->presentation().position.x, 100, 1e-3);
    EXPECT_NEAR(view->presentation().position.y, 150, 1e-3);
    EXPECT_NEAR(view->presentation().opacity, 0.75, 1e-3);
    // This makes 0.6999 s, just short of the end, so there is no completion yet. The next 0.0002 s
    // crosses 0.7.
    clock().advance(0.2499);
    EXPECT_TRUE(completions.empty());
    clock().advance(0.0002);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0].first, 0.7, 1e-6);
    EXPECT_TRUE(completions[0].second);
    EXPECT_EQ(view->presentation().position, gfx::Point(150, 250));
    // The completion runs once only.
    clock().advance(5);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, ReplacedOrRemovedAnimationsReportNotFinished) {
    auto view = add({0, 0, 100, 100});
    std::vector<std::string> log;
    View::animate(
        1.0,
        [&] {
            view->setCenter({200, 200});
        },
        [&](bool finished) { log.push_back(finished ? "first finished" : "first stopped"); });
    clock().advance(0.5);
    View::animate(
        1.0, 0, AnimationOption::BeginFromCurrentState,
        [&] {
            view->setCenter({0, 0});
        },
        [&](bool finished) { log.push_back(finished ? "second finished" : "second stopped"); });
    // Picks up from where the first had got to.
    EXPECT_NEAR(view->presentation().position.x, view->presentation().position.y, 1e-3);
    // The centre was moving from (50, 50) toward (200, 200) and had passed 60 by 0.5 s, so the
    // second animation starts from there and not from its model value.
    EXPECT_GT(view->presentation().position.x, 60);
    clock().advance(0.01);
    // The replaced animation is reported as not finished by the time the clock has moved 0.01 s.
    EXPECT_EQ(log, (std::vector<std::string>{"first stopped"}));
    clock().advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first stopped", "second finished"}));

    log.clear();
    View::animate(
        1.0, [&] { view->setAlpha(0); },
        [&](bool finished) { log.push_back(finished ? "finished" : "stopped"); });
    // Taking the view out of its superview stops its animations, which are reported as not
    // finished.
    view->removeFromSuperview();
    clock().advance(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"stopped"}));
    clock().advance(2);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(AnimationTest, NothingToAnimateCompletesOnTheNextTurn) {
    auto view = add({0, 0, 100, 100});
    int calls = 0;
    bool finishedFlag = false;
    // The alpha is already 1, so there is no change to animate. The completion still comes, with
    // finished true, once the clock settles.
    View::animate(
        0.3, [&] { view->setAlpha(1); },
        [&](bool finished) {
            ++calls;
            finishedFlag = finished;
        });
    EXPECT_EQ(calls, 0);
    clock().settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedFlag);
}

TEST_F(AnimationTest, RepeatingAndReversingBlocksAndPlainChanges) {
    auto view = add({0, 0, 100, 100});
    bool done = false;
    // Repeat with Autoreverse runs the opacity 1 to 0 to 1 with no end. At 1.5 s it is halfway
    // back at 0.5, and after 100 s more it still hasn't completed.
    View::animate(
        1.0, 0,
        AnimationOption::Repeat | AnimationOption::Autoreverse | AnimationOption::CurveLinear,
        [&] { view->setAlpha(0); }, [&](bool) { done = true; });
    clock().advance(1.5);  // on the way back
    EXPECT_NEAR(view->presentation().opacity, 0.5, 1e-3);
    clock().advance(100);
    EXPECT_FALSE(done);
    // A change outside a block ends the block's animation of that value.
    view->setAlpha(0.8f);
    clock().settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(view->presentation().opacity, 0.8f);
    // So does a block of no duration.
    done = false;
    View::animate(1.0, 0, AnimationOption::Repeat, [&] { view->setAlpha(0); },
                  [&](bool finished) { done = !finished; });
    View::animate(0, [&] { view->setAlpha(0.3f); });
    clock().settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(view->presentation().opacity, 0.3f);
}

TEST_F(AnimationTest, AnimatedViewsTakeNoTouchesUnlessAllowed) {
    auto view = add({0, 0, 100, 100});
    View::animate(1.0, [&] { view->setCenter({60, 60}); });
    // Both the old and new frames contain (55, 55), so the miss comes from the running animation
    // alone.
    EXPECT_NE(window().hitTest_withEvent({55, 55}, nullptr), view);
    clock().advance(1.1);
    EXPECT_EQ(window().hitTest_withEvent({55, 55}, nullptr), view);
    View::animate(1.0, 0, AnimationOption::AllowUserInteraction, [&] {
        view->setCenter({50, 50});
    });
    EXPECT_EQ(window().hitTest_withEvent({55, 55}, nullptr), view);  // by the model frame
}

struct Stops : ui::AnimationDelegate {
    std::vector<std::pair<std::string, bool>> stops;
    // Logs the key path and finished flag of each stop.
    void animationDidStop_finished(const Animation& a, bool finished) override {
        stops.push_back({a.keyPath, finished});
    }
};

TEST_F(AnimationTest, KeyedLayerAnimationsRunOnTheClock) {
    auto view = add({0, 0, 30, 30});
    auto delegate = std::make_shared<Stops>();
    // A turn of -2π over 2 s, repeated 3 times, runs 6 s in all.
    Animation spin = Animation::basic("transform.rotation.z", 0.0f, float(-2 * M_PI), 2.0);
    spin.repeatCount = 3;
    spin.delegate = delegate;
    view->layer().addAnimation(spin, "individual_path");
    ASSERT_NE(view->layer().animationForKey("individual_path"), nullptr);
    clock().advance(2.5);  // a quarter into the second turn
    auto parts = ui::decomposeTransform(view->presentation().transform);
    EXPECT_NEAR(parts.angle, -M_PI / 2, 1e-3);
    EXPECT_TRUE(view->transform().isIdentity());  // the model is untouched
    // This brings the total to 5.9 s, just before the 6 s end. The next 0.2 s passes it, and the
    // animation stops with finished true and leaves its key.
    clock().advance(3.4);
    EXPECT_TRUE(delegate->stops.empty());
    clock().advance(0.2);
    EXPECT_EQ(delegate->stops,
              (std::vector<std::pair<std::string, bool>>{{"transform.rotation.z", true}}));
    EXPECT_EQ(view->layer().animationForKey("individual_path"), nullptr);

    // A bar running down and back for ever, until removed.
    delegate->stops.clear();
    // With no from value it starts from the current translation. It moves down 100 over 2 s and
    // back over 2 s, so at 3 s it is halfway up at 50.
    Animation bar = Animation::basic("transform.translation.y", std::nullopt, 100.0f, 2.0);
    bar.autoreverses = true;
    bar.repeatCount = Animation::kRepeatForever;
    bar.delegate = delegate;
    view->layer().addAnimation(bar, "individual_path");
    clock().advance(3.0);  // halfway back up
    EXPECT_NEAR(ui::decomposeTransform(view->presentation().transform).ty, 50, 1e-3);
    clock().advance(1000);
    EXPECT_TRUE(delegate->stops.empty());
    // For an animation that repeats for ever, removal is its only stop, and it is reported as not
    // finished.
    view->layer().removeAllAnimations();
    EXPECT_EQ(delegate->stops,
              (std::vector<std::pair<std::string, bool>>{{"transform.translation.y", false}}));
    EXPECT_TRUE(view->layer().animationKeys().empty());

    // Kept at its end value when neither removed nor reset.
    Animation fade = Animation::basic("opacity", 1.0f, 0.25f, 1.0);
    // Together with fillsForwards, this keeps the end opacity presented and the animation under
    // its key after it stops at 1 s.
    fade.removedOnCompletion = false;
    fade.fillsForwards = true;
    int stopped = 0;
    fade.didStop = [&](const Animation&, bool) { ++stopped; };
    view->layer().addAnimation(fade, "fade");
    clock().advance(2);
    EXPECT_EQ(stopped, 1);
    EXPECT_FLOAT_EQ(view->presentation().opacity, 0.25f);
    EXPECT_NE(view->layer().animationForKey("fade"), nullptr);
    view->layer().removeAnimationForKey("fade");
    // Removing the animation afterwards doesn't notify again, and presentation returns to the
    // model opacity of 1.
    EXPECT_EQ(stopped, 1);  // told once only
    EXPECT_FLOAT_EQ(view->presentation().opacity, 1.0f);
}

TEST_F(AnimationTest, ImageViewFramesAndSpinnerFollowTheClock) {
    auto a = gfx::Image::filled(1, 1, gfx::Color::redColor());
    auto b = gfx::Image::filled(1, 1, gfx::Color::greenColor());
    auto c = gfx::Image::filled(1, 1, gfx::Color::blueColor());
    auto still = gfx::Image::filled(1, 1, gfx::Color::whiteColor());
    auto view = add<ui::ImageView>({0, 0, 10, 10});
    view->setImage(still);
    view->setAnimationImages({a, b, c});
    // 0.3 s for three images is 0.1 s per frame. Two repeats show six frames, and then the image
    // set by setImage returns.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    std::vector<gfx::ImagePtr> seen;
    for (int i = 0; i < 7; ++i) {
        seen.push_back(view->displayedImage());
        clock().advance(0.1);
    }
    EXPECT_EQ(seen, (std::vector<gfx::ImagePtr>{a, b, c, a, b, c, still}));
    EXPECT_FALSE(view->isAnimating());

    auto spinner = add<ui::ActivityIndicatorView>({0, 0, 20, 20});
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    int first = spinner->currentStep();
    clock().advance(0.25);
    // A quarter second moves the step on by 3, wrapping at 12.
    EXPECT_EQ(spinner->currentStep(), (first + 3) % 12);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
}

}  // namespace
