/*
 * Checks ui::ScrollView's dragging, flinging, bouncing, paging, animated scrolling and zooming.
 * Each case drives the view with the ui::testing touch helpers, then advances the test clock so
 * deceleration and animations play out. ScrollViewTest places a 320 by 480 view over 320 by 1000
 * content, so the largest vertical offset is 520, and installs a Recorder as delegate. Most cases
 * compare the Recorder's log in order, so the sequence of delegate callbacks is checked as well as
 * the final offset.
 */
#include "ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/image_view.h"
#include "ui/testing.h"
#include "ui/testing_scroll.h"

namespace {

using zorvan::testing::UiTest;

// Rounds each coordinate to two decimals and prints it with %g, which drops trailing zeros. So {0,
// -70} gives "0,-70" and {1.234, 5.678} gives "1.23,5.68", and log strings stay stable despite
// float noise.
std::string pt(gfx::Point p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g", std::round(p.x * 100) / 100,
                  std::round(p.y * 100) / 100);
    return buf;
}

// Writes down every delegate call with the offset at that moment.
class Recorder : public ui::ScrollViewDelegate {
  public:
    std::vector<std::string> log;
    // Every offset passed to scrollViewDidScroll, kept even when the log merges the calls, so the
    // direction of each step can be checked.
    std::vector<gfx::Point> scrolls;
    // Velocity from the last willEndDragging call; the fling case reads it in points per
    // millisecond.
    gfx::Point velocity;
    // Target as proposed by the scroll view, copied before any subclass changes it.
    gfx::Point target;
    // Runs after didEndDragging is logged, so a case can change the view, such as its inset, while
    // the release is still being handled.
    std::function<void(ui::ScrollView&)> onEndDragging;
    // Returned from viewForZoomingInScrollView; while empty, no view is offered for zooming.
    std::shared_ptr<ui::View> zoomView;

    void scrollViewDidScroll(ui::ScrollView& s) override {
        scrolls.push_back(s.contentOffset());
        // Consecutive scroll callbacks collapse into one "scroll" entry, so the log length does
        // not depend on how many frames a drag or deceleration took.
        if (log.empty() || log.back() != "scroll") log.push_back("scroll");
    }
    void scrollViewWillBeginDragging(ui::ScrollView& s) override {
        log.push_back("willBeginDragging " + pt(s.contentOffset()));
    }
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(ui::ScrollView& s, gfx::Point v,
                                                                    gfx::Point& t) override {
        velocity = v;
        // Copied on entry; Snap calls this first and then rounds t, so target keeps the unrounded
        // value.
        target = t;
        log.push_back("willEndDragging " + pt(s.contentOffset()) + " target " + pt(t));
    }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& s, bool decelerate) override {
        log.push_back("didEndDragging " + pt(s.contentOffset()) +
                      (decelerate ? " decelerate" : ""));
        if (onEndDragging) onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override {
        log.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
        log.push_back("didEndDecelerating " + pt(s.contentOffset()));
    }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& s) override {
        log.push_back("didEndScrollingAnimation " + pt(s.contentOffset()));
    }
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override {
        return zoomView;
    }
    void scrollViewWillBeginZooming_withView(ui::ScrollView&, ui::View*) override {
        log.push_back("willBeginZooming");
    }
    void scrollViewDidZoom(ui::ScrollView&) override {
        // Merged like scroll entries, so a pinch logs as willBeginZooming, zoom, didEndZooming
        // however many steps it takes.
        if (log.empty() || log.back() != "zoom") log.push_back("zoom");
    }
    void scrollViewDidEndZooming_withView_atScale(ui::ScrollView&, ui::View*, float) override {
        log.push_back("didEndZooming");
    }
};

class ScrollViewTest : public UiTest {
  protected:
    // The Recorder is installed after the content size is set, so that setup never appears in a
    // log.
    void SetUp() override {
        UiTest::SetUp();
        scroll = add<ui::ScrollView>({0, 0, 320, 480});
        scroll->setContentSize({320, 1000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

// Pulling 70 down from the top leaves offset -70 at release. With no speed the target is still
// 0,0, and deceleration starts because the offset lies outside the content.
TEST_F(ScrollViewTest, PullPastTheTopIsReportedInOrderAndBouncesBack) {
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {0, 70}));
    ASSERT_EQ(recorder->log.size(), 5u);
    EXPECT_EQ(recorder->log[0], "willBeginDragging 0,0");
    EXPECT_EQ(recorder->log[1], "scroll");
    EXPECT_EQ(recorder->log[2], "willEndDragging 0,-70 target 0,0");
    EXPECT_EQ(recorder->log[3], "didEndDragging 0,-70 decelerate");
    EXPECT_EQ(recorder->log[4], "willBeginDecelerating");
    EXPECT_EQ(recorder->velocity, gfx::Point(0, 0));
    EXPECT_TRUE(scroll->isDecelerating());
    // The offset only ever moved down during the drag.
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, -70));

    // One second is enough for the bounce to return to 0,0, logged as one merged scroll entry and
    // then didEndDecelerating.
    clock().advance(1);
    ASSERT_EQ(recorder->log.size(), 7u);
    EXPECT_EQ(recorder->log[5], "scroll");
    EXPECT_EQ(recorder->log[6], "didEndDecelerating 0,0");
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollViewTest, PullDistanceIsTheOffsetAtRelease) {
    // Pulls just below, at and past 60 all release at their full distance; each pass bounces back
    // to 0 before the next drag starts.
    for (float pull : {59.0f, 60.0f, 120.0f}) {
        recorder->log.clear();
        ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {0, pull}));
        // pt gives "0,-59", and substr(2) drops the leading "0," so only the y part is spliced in.
        EXPECT_EQ(recorder->log[3], "didEndDragging 0," + pt({0, -pull}).substr(2) + " decelerate")
            << pull;
        clock().advance(1);
        EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    }
}

TEST_F(ScrollViewTest, HeaderOpenedAtReleaseKeepsTheContentThere) {
    // A pull-to-refresh header widens the top inset when released past it.
    recorder->onEndDragging = [](ui::ScrollView& s) {
        // An inset changed from didEndDragging moves where the bounce settles: the 80-point pull
        // settles at -60 instead of 0.
        if (s.contentOffset().y <= -60) s.setContentInset({60, 0, 0, 0});
    };
    ui::testing::dragScrollView(*scroll, {0, 80});
    clock().advance(1);
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating 0,-60");
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, -60));
}

TEST_F(ScrollViewTest, DragInsideTheContentWithoutSpeedDoesNotDecelerate) {
    // Dragging up 100 keeps the offset inside 0..520, so with no speed the target equals the
    // current offset and no deceleration is reported.
    ui::testing::dragScrollView(*scroll, {0, -100});
    EXPECT_EQ(recorder->log.back(), "didEndDragging 0,100");
    EXPECT_EQ(recorder->target, gfx::Point(0, 100));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, FlingDeceleratesToTheReportedTarget) {
    // The third argument is the release speed; here 500 matches the 0.5 points per millisecond
    // checked below.
    ui::testing::flickScrollView(*scroll, {0, -100}, 500);
    // The content moves up at half a point per millisecond.
    EXPECT_NEAR(recorder->velocity.y, 0.5f, 0.01f);
    EXPECT_EQ(recorder->velocity.x, 0);
    // A velocity of 0.5 points per millisecond, shrinking by a factor of 0.998 each millisecond,
    // travels 0.5 × 0.998 / 0.002 = 249.5 more points, so the target is about 349.5.
    float expected = 100 + 0.5f * 0.998f / 0.002f;
    EXPECT_NEAR(recorder->target.y, expected, 1);
    // 3.5 seconds covers the whole deceleration, after which the final offset must equal the
    // reported target.
    clock().advance(3.5);
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating 0," + pt(recorder->target).substr(2));
    // Each step moved further on.
    for (std::size_t i = 1; i < recorder->scrolls.size(); ++i)
        EXPECT_GE(recorder->scrolls[i].y, recorder->scrolls[i - 1].y);
}

TEST_F(ScrollViewTest, FlingStopsAtTheEndOfTheContent) {
    scroll->setContentOffset({0, 400});
    ui::testing::flickScrollView(*scroll, {0, -60}, 3000);
    // From 400, a fast flick would run far past the end, so the target is clamped to the largest
    // offset, 1000 - 480 = 520.
    EXPECT_EQ(recorder->target, gfx::Point(0, 520));
    clock().advance(3.5);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 520));
}

TEST_F(ScrollViewTest, DelegateMayChooseTheTarget) {
    class Snap : public Recorder {
      public:
        void scrollViewWillEndDragging_withVelocity_targetContentOffset(ui::ScrollView& s,
                                                                        gfx::Point v,
                                                                        gfx::Point& t) override {
            Recorder::scrollViewWillEndDragging_withVelocity_targetContentOffset(s, v, t);
            // Rounds to the nearest hundred, so for instance 349.5 becomes 300; the view must
            // finish at the changed target, not the proposed one.
            t.y = std::round(t.y / 100) * 100;
        }
    };
    auto snap = std::make_shared<Snap>();
    scroll->setDelegate(snap);
    ui::testing::flickScrollView(*scroll, {0, -100}, 500);
    clock().advance(3.5);
    EXPECT_EQ(std::fmod(scroll->contentOffset().y, 100.0f), 0);
    EXPECT_EQ(snap->log.back(), "didEndDecelerating " + pt(scroll->contentOffset()));
}

TEST_F(ScrollViewTest, TouchCatchesADeceleratingView) {
    ui::testing::flickScrollView(*scroll, {0, -100}, 800);
    // 0.2 seconds into an 800-speed fling, the view is still moving.
    clock().advance(0.2);
    ASSERT_TRUE(scroll->isDecelerating());
    ui::testing::Fingers finger(window());
    finger.down({{160, 240}});
    // Putting a finger down stops the deceleration at once, and the content then holds still for
    // the two seconds the finger stays down.
    EXPECT_FALSE(scroll->isDecelerating());
    gfx::Point caught = scroll->contentOffset();
    clock().advance(2);
    finger.up();
    EXPECT_EQ(scroll->contentOffset(), caught);
    // rfind with position 0 tests for a prefix, so this checks that the stopped fling never
    // reported didEndDecelerating.
    EXPECT_NE(recorder->log.back().rfind("didEndDecelerating", 0), 0u);
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStaysInside) {
    scroll->setBounces(false);
    // With bouncing off, the 70-point pull is clamped at 0; since the offset never left the
    // content, no deceleration follows.
    ui::testing::dragScrollView(*scroll, {0, 70});
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    EXPECT_EQ(recorder->log.back(), "didEndDragging 0,0");
}

// Three pages of 320 span the 960 width. Half a page (160) decides where a drag released at rest
// settles, while a flick moves exactly one page and never past the first or last page.
TEST_F(ScrollViewTest, PagingSettlesOnPageBoundaries) {
    struct Case {
        float startPage;
        float drag;
        float speed;  // 0: released at rest
        float page;
    };
    const std::vector<Case> cases = {
        {0, -100, 0, 0},     // less than half a page at rest goes back
        {0, -200, 0, 1},     // more than half goes on
        {0, -60, 800, 1},    // a flick goes on however short
        {1, 60, 800, 0},     // and back
        {0, -700, 3000, 1},  // one page per flick
        {2, -100, 800, 2},   // not past the last page
    };
    scroll->setContentSize({960, 480});
    scroll->setPagingEnabled(true);
    for (const auto& c : cases) {
        scroll->setContentOffset({c.startPage * 320, 0});
        recorder->log.clear();
        if (c.speed > 0)
            ui::testing::flickScrollView(*scroll, {c.drag, 0}, c.speed);
        else
            ui::testing::dragScrollView(*scroll, {c.drag, 0});
        clock().advance(1);
        EXPECT_EQ(scroll->contentOffset(), gfx::Point(c.page * 320, 0))
            << "from " << c.startPage << " drag " << c.drag << " speed " << c.speed;
        // Every case must end with didEndDecelerating, so even a drag released at rest moves to
        // the page boundary as a deceleration.
        EXPECT_EQ(recorder->log.back(), "didEndDecelerating " + pt({c.page * 320, 0}));
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetChangeScrollsOnTheClockAndCallsBack) {
    std::vector<bool> ends;
    scroll->setContentOffset_animated({0, 200}, true,
                                      [&](bool finished) { ends.push_back(finished); });
    // An animated change moves nothing until the clock advances; it is partway at 0.15 s and done
    // by 0.35 s, with the completion receiving true once.
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    clock().advance(0.15);
    float mid = scroll->contentOffset().y;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 200);
    clock().advance(0.2);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 200));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(recorder->log.back(), "didEndScrollingAnimation 0,200");

    // A second change cuts the first short.
    scroll->setContentOffset_animated({0, 0}, true,
                                      [&](bool finished) { ends.push_back(finished); });
    clock().advance(0.1);
    // A non-animated change 0.1 s into the second animation ends that animation: its completion
    // receives false, and the rest of the animation does not overwrite the 300 offset.
    scroll->setContentOffset_animated({0, 300}, false);
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
    clock().advance(1);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 300));
}

TEST_F(ScrollViewTest, DragAcrossASingleAxisViewMovesTheOuterOne) {
    // 960-wide content in a 320-wide frame scrolls only horizontally. A vertical drag on it
    // therefore moves the outer view, while a horizontal one moves the inner view alone.
    auto inner = std::make_shared<ui::ScrollView>(gfx::Rect{0, 100, 320, 100});
    inner->setContentSize({960, 100});
    scroll->addSubview(inner);
    ui::testing::dragScrollView(*inner, {0, -80});
    EXPECT_EQ(inner->contentOffset(), gfx::Point(0, 0));
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 80));
    ui::testing::dragScrollView(*inner, {-80, 0});
    EXPECT_EQ(inner->contentOffset(), gfx::Point(80, 0));
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 80));
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresDrags) {
    scroll->setScrollEnabled(false);
    ui::testing::dragScrollView(*scroll, {0, -100});
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    // Disabled scrolling reports nothing at all, not even willBeginDragging.
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(ScrollViewTest, ZoomScalesTheViewAndTheContent) {
    auto image = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 480});
    scroll->addSubview(image);
    scroll->setContentSize({320, 480});
    recorder->zoomView = image;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);

    // The visible middle (160, 240) maps to (320, 480) at scale 2; subtracting half the 320 by 480
    // viewport gives the expected offset (160, 240).
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 2);
    // Scale 2 doubles both the content size and the zoom view's frame.
    EXPECT_EQ(scroll->contentSize(), gfx::Size(640, 960));
    EXPECT_EQ(image->frame(), gfx::Rect(0, 0, 640, 960));
    // Zoomed about the middle of what was visible.
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(160, 240));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3);
    scroll->setZoomScale(1);

    recorder->log.clear();
    // The log must open with willBeginZooming and close with didEndZooming, with at least one
    // merged zoom entry between them.
    ASSERT_TRUE(ui::testing::pinch(*scroll, 2));
    EXPECT_NEAR(scroll->zoomScale(), 2, 0.05);
    ASSERT_GE(recorder->log.size(), 3u);
    EXPECT_EQ(recorder->log.front(), "willBeginZooming");
    EXPECT_EQ(recorder->log.back(), "didEndZooming");
}

}  // namespace
