/*
 * Checks core view behaviour: which view a point hits, conversion of points and rects between
 * coordinate spaces, frames of transformed views, tag lookup, subview order, weak parent and
 * window links, autoresizing and deferred layout. Views are made by named() and identified by tag,
 * so results compare as numbers or strings of tags. Most checks sit in case tables run in loops,
 * with each failure labelled by its case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/label.h"
#include "ui_test.h"

namespace {

using ui::View;
using zorvan::testing::UiTest;

class ViewTest : public UiTest {};

// Tags are the views' identity in these tests.
std::shared_ptr<View> named(int tag) {
    auto v = fnd::make<View>();
    v->setTag(tag);
    return v;
}

TEST_F(ViewTest, HitTestingHonoursVisibilityInteractionClippingAndTransforms) {
    // The full-screen content view is tag 1, so a point no child takes reports 1; 0 comes only
    // from points outside the window.
    auto content = add({0, 0, 320, 568});
    content->setTag(1);
    auto place = [&](int tag, gfx::Rect frame, View* parent = nullptr) {
        auto v = named(tag);
        v->setFrame(frame);
        (parent ? parent : content.get())->addSubview(v);
        return v;
    };
    place(10, {10, 10, 100, 100});
    place(11, {120, 10, 100, 100})->setHidden(true);
    // 0.005 lies below the 0.01 cut-off the case list names, 0.02 above it.
    place(12, {10, 120, 100, 100})->setAlpha(0.005f);
    place(13, {120, 120, 100, 100})->setAlpha(0.02f);
    auto noTouch = place(14, {230, 120, 80, 100});
    noTouch->setUserInteractionEnabled(false);
    // Child 140 spans 240..290 by 130..180 in window points, so (245, 135) lies on it, yet with
    // its parent's interaction off the hit falls to the content view.
    place(140, {10, 10, 50, 50}, noTouch.get());
    auto clipping = place(15, {10, 230, 100, 100});
    clipping->setClipsToBounds(true);
    // Child 150 spans 60..160 by 280..380 in the window, but the parent clips to 10..110 by
    // 230..330: (80, 300) is in both and hits 150, (130, 350) only in the child and hits 1.
    place(150, {50, 50, 100, 100}, clipping.get());
    auto open = place(16, {120, 230, 60, 60});
    // In the window the child spans 160..220 by 270..330 and its parent 120..180 by 230..290:
    // (165, 275) lies in both and hits 160, while (200, 300) lies only in the child and is not
    // reached.
    place(160, {40, 40, 60, 60}, open.get());  // reaches outside its superview
    auto turned = place(17, {200, 230, 100, 50});
    turned->setTransform(
        gfx::AffineTransform::makeRotation(float(M_PI / 2)));  // 50 × 100 about (250, 255)
    auto shrunk = place(18, {10, 400, 100, 100});
    // (40, 440) falls inside the shrunk square, (20, 440) only inside the unscaled frame.
    shrunk->setTransform(gfx::AffineTransform::makeScale(0.5f, 0.5f));  // 35..85 on both axes
    place(19, {120, 400, 100, 100});
    place(20, {150, 430, 100, 100});  // later sibling, on top where they overlap
    // A label leaves user interaction off unless told, so tag 21 is passed over and the content
    // view takes the point.
    auto label = fnd::make<ui::Label>(gfx::Rect(10, 510, 100, 40));
    label->setTag(21);
    content->addSubview(label);
    auto touchable = fnd::make<ui::Label>(gfx::Rect(120, 510, 100, 40));
    touchable->setTag(22);
    touchable->setUserInteractionEnabled(true);
    content->addSubview(touchable);

    struct Case {
        const char* what;
        gfx::Point point;
        int expected;  // tag; 0 for nothing
    };
    const std::vector<Case> cases = {
        {"plain view", {50, 50}, 10},
        {"hidden view", {150, 50}, 1},
        {"alpha below 0.01", {50, 150}, 1},
        {"alpha just above", {150, 150}, 13},
        {"interaction off hides its subviews too", {245, 135}, 1},
        {"clipped child inside the parent", {80, 300}, 150},
        {"clipped child outside the parent", {130, 350}, 1},
        {"child outside an unclipped parent", {200, 300}, 1},
        {"child inside an unclipped parent", {165, 275}, 160},
        {"rotated view, inside the turned shape", {250, 215}, 17},
        {"rotated view, inside the untransformed frame only", {210, 255}, 1},
        {"scaled view, inside", {40, 440}, 18},
        {"scaled view, outside the shrunk shape", {20, 440}, 1},
        {"later sibling on top", {160, 440}, 20},
        {"earlier sibling where uncovered", {125, 405}, 19},
        {"label takes no touches", {50, 530}, 1},
        {"label told to take touches", {150, 530}, 22},
        {"outside the window", {330, 10}, 0},
    };
    for (const auto& c : cases) {
        auto hit = window().hitTest_withEvent(c.point, nullptr);
        EXPECT_EQ(hit ? hit->tag() : 0, c.expected) << c.what;
    }
}

TEST_F(ViewTest, PointConversionRoundTripsThroughTransformsAndBoundsOrigins) {
    auto outer = add({20, 30, 200, 200});
    outer->setBounds({10, 5, 200, 200});  // scrolled content
    auto inner = fnd::make<View>(gfx::Rect(40, 50, 80, 60));
    inner->setTransform(gfx::AffineTransform::makeRotation(0.3f).scaled(1.5f, 0.75f));
    outer->addSubview(inner);

    // The untransformed outer view: window = frame origin + point - bounds origin.
    gfx::Point p = outer->convertPoint_toView({10, 5}, nullptr);
    // Worked out: 20 + 10 - 10 = 20 and 30 + 5 - 5 = 30.
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 30);
    // The inner view's centre stays where its frame says, whatever the transform.
    gfx::Point c = inner->convertPoint_toView({40, 30}, outer.get());
    // The frame's centre is (40 + 80 / 2, 50 + 60 / 2) = (80, 80) in outer's bounds, and the
    // bounds centre (40, 30) lands there despite the rotation and uneven scale.
    EXPECT_NEAR(c.x, 80, 1e-4);
    EXPECT_NEAR(c.y, 80, 1e-4);
    // Converting to the window and back must return each point, including one outside the view's
    // bounds, within 1e-3.
    for (gfx::Point q : {gfx::Point{0, 0}, gfx::Point{80, 60}, gfx::Point{-13, 7.5f}}) {
        gfx::Point back =
            inner->convertPoint_fromView(inner->convertPoint_toView(q, nullptr), nullptr);
        EXPECT_NEAR(back.x, q.x, 1e-3);
        EXPECT_NEAR(back.y, q.y, 1e-3);
    }
    gfx::Rect r = outer->convertRect_toView({10, 5, 20, 10}, nullptr);
    // Through the untransformed outer view a rect moves by the same offset as a point and keeps
    // its size.
    EXPECT_EQ(r, gfx::Rect(20, 30, 20, 10));
}

TEST_F(ViewTest, SettingTheFrameOfATransformedViewSizesItsBoundsSoTheFrameComesBack) {
    // A table turned a quarter sets its cells' frames as upright boxes: a cell turned back keeps
    // its content's width along the row (the sideways carousel relies on it).
    struct Case {
        const char* what;
        gfx::AffineTransform transform;
        gfx::Size bounds;
    };
    // Setting the frame chooses bounds whose transformed box is 145 × 310: a quarter turn swaps
    // the sides to 310 × 145, a half turn keeps them, doubling halves them to 72.5 × 155.
    const std::vector<Case> cases = {
        {"none", gfx::AffineTransform::identity(), {145, 310}},
        {"quarter turn", gfx::AffineTransform::makeRotation(float(M_PI / 2)), {310, 145}},
        {"half turn", gfx::AffineTransform::makeRotation(float(M_PI)), {145, 310}},
        {"twice the size", gfx::AffineTransform::makeScale(2, 2), {72.5f, 155}},
    };
    for (const auto& c : cases) {
        auto cell = fnd::make<View>();
        cell->setTransform(c.transform);
        cell->setFrame({0, 620, 145, 310});
        EXPECT_NEAR(cell->bounds().width(), c.bounds.width, 1e-3) << c.what;
        EXPECT_NEAR(cell->bounds().height(), c.bounds.height, 1e-3) << c.what;
        // Reading the frame back gives the box that was set, within the float rounding of the
        // turns.
        gfx::Rect frame = cell->frame();
        EXPECT_NEAR(frame.x(), 0, 1e-3) << c.what;
        EXPECT_NEAR(frame.y(), 620, 1e-3) << c.what;
        EXPECT_NEAR(frame.width(), 145, 1e-3) << c.what;
        EXPECT_NEAR(frame.height(), 310, 1e-3) << c.what;
    }
}

TEST_F(ViewTest, ViewWithTagMatchesItselfFirstThenSearchesDepthFirst) {
    auto root = named(5);
    auto a = named(1), b = named(2), deep = named(7), later = named(7);
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(deep);
    b->addSubview(later);
    // The root is checked before its subviews, so its own tag matches first.
    EXPECT_EQ(root->viewWithTag(5), root);
    EXPECT_EQ(root->viewWithTag(7), deep);  // inside the first subview before the second's
    // Searching from b covers only b and its subtree, so it finds the later view.
    EXPECT_EQ(b->viewWithTag(7), later);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, SubviewOrderOperations) {
    auto root = fnd::make<View>();
    auto a = named(1), b = named(2), c = named(3), d = named(4);
    auto order = [&] {
        std::string s;
        for (const auto& v : root->subviews())
            s += std::to_string(v->tag());
        return s;
    };
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c);
    // Index 1 puts d after a: 1 4 2 3. The list runs back to front, so bringing a to the front
    // moves it to the end.
    root->insertSubview_atIndex(d, 1);
    EXPECT_EQ(order(), "1423");
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(order(), "4231");
    root->sendSubviewToBack(c.get());
    EXPECT_EQ(order(), "3421");
    // a leaves its place and goes in just before d, turning 3421 into 3142.
    root->insertSubview_belowSubview(a, d.get());
    EXPECT_EQ(order(), "3142");
    // c leaves the back and goes just after b, the last view, giving 1423.
    root->insertSubview_aboveSubview(c, b.get());
    EXPECT_EQ(order(), "1423");
    root->addSubview(d);  // already there: moves to the front
    EXPECT_EQ(order(), "1234");
    c->removeFromSuperview();
    EXPECT_EQ(order(), "124");
    EXPECT_EQ(c->superview(), nullptr);
    // Moving a view to another parent takes it from the first.
    b->addSubview(a);
    EXPECT_EQ(order(), "24");
    EXPECT_EQ(a->superview(), b);
    // A view cannot become its own ancestor.
    a->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(a->subviews().empty());
}

TEST_F(ViewTest, SuperviewAndWindowAreWeakAndFollowMoves) {
    struct Watcher : View {
        std::vector<std::string>* log;
        void willMoveToWindow(ui::Window* w) override { log->push_back(w ? "will+" : "will-"); }
        void didMoveToWindow() override { log->push_back(window() ? "did+" : "did-"); }
    };
    std::vector<std::string> log;
    auto parent = fnd::make<View>();
    auto child = fnd::make<Watcher>();
    child->log = &log;
    parent->addSubview(child);
    EXPECT_TRUE(log.empty());  // no window yet
    window().addSubview(parent);
    EXPECT_EQ(child->window(), &window());
    parent->removeFromSuperview();
    // Adding parent to the window and removing it each give the child one will/did pair, with the
    // window set on arrival and gone on departure.
    EXPECT_EQ(log, (std::vector<std::string>{"will+", "did+", "will-", "did-"}));
    std::weak_ptr<View> weakParent = parent;
    parent.reset();
    EXPECT_TRUE(weakParent.expired());  // the child does not keep it
    EXPECT_EQ(child->superview(), nullptr);
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    using M = ui::AutoresizingMask;
    struct Case {
        M mask;
        gfx::Rect expected;  // child frame after the parent grows from 200 × 100 to 300 × 150
    };
    // The parent grows by 100 in width and 50 in height, shared among the flexible parts in
    // proportion to their current sizes: with left margin, width and right margin flexible (20,
    // 100, 80 of 200), x moves by 10 to 30 and the width grows by 50 to 150; a lone flexible part
    // takes the whole change.
    const std::vector<Case> cases = {
        {M::None, {20, 10, 100, 50}},
        {M::FlexibleWidth, {20, 10, 200, 50}},
        {M::FlexibleLeftMargin, {120, 10, 100, 50}},
        {M::FlexibleLeftMargin | M::FlexibleRightMargin, {40, 10, 100, 50}},  // 20 : 80
        {M::FlexibleWidth | M::FlexibleHeight, {20, 10, 200, 100}},
        {M::FlexibleTopMargin | M::FlexibleBottomMargin, {20, 20, 100, 50}},  // 10 : 40
        {M::FlexibleLeftMargin | M::FlexibleWidth | M::FlexibleRightMargin, {30, 10, 150, 50}},
    };
    for (const auto& c : cases) {
        auto parent = fnd::make<View>(gfx::Rect(0, 0, 200, 100));
        auto child = fnd::make<View>(gfx::Rect(20, 10, 100, 50));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 300, 150});
        EXPECT_EQ(child->frame(), c.expected) << static_cast<int>(c.mask);
    }
}

TEST_F(ViewTest, LayoutRunsOnTheNextTurnOrWhenAsked) {
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto view = add<Counting>({0, 0, 100, 100});
    // settle runs whatever layout adding the view queued, so the count starts clean.
    clock().settle();
    int before = view->layouts;
    // Neither resize lays out at once; the view is only marked for layout.
    view->setFrame({0, 0, 120, 100});
    view->setFrame({0, 0, 140, 100});
    view->setCenter({50, 50});  // a move needs no layout
    EXPECT_EQ(view->layouts, before);
    clock().settle();
    // The next turn runs one layout for both resizes, not one each.
    EXPECT_EQ(view->layouts, before + 1);
    view->setNeedsLayout();
    // layoutIfNeeded runs the pending layout at once, without waiting for the clock.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, before + 2);
}

}  // namespace
