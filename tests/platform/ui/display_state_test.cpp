/*
 * Checks the bookkeeping ui::display keeps of what the window shows: a generation number that
 * moves on any visible change, damage naming the smallest part of the screen a change can show in,
 * and a count of running animations. Views come from the fixture's add() or are made and added by
 * hand, and its clock() drives layout and animations. Each table of cases runs in order on one
 * tree, so a case may rely on what an earlier one left.
 */
#include "ui/display_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/text_field.h"

namespace {

using zorvan::testing::UiTest;
using DisplayStateTest = UiTest;

TEST_F(DisplayStateTest, EveryVisibleChangeMovesTheGeneration) {
    auto label = add<ui::Label>({10, 10, 100, 20});
    auto button = add<ui::Button>({10, 40, 100, 20});
    auto field = add<ui::TextField>({10, 70, 100, 20});
    auto spare = fnd::make<ui::View>();
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    // The cases share their views: "subview removed" takes away what "subview added" put in, and
    // the label's later changes must still count though "hidden" has hidden it.
    std::vector<Case> cases = {
        {"frame",
         [&] {
             label->setFrame({12, 10, 100, 20});
         }},
        {"background", [&] { label->setBackgroundColor(gfx::Color::rgba(1, 0, 0)); }},
        {"hidden", [&] { label->setHidden(true); }},
        {"corner radius", [&] { button->layer().setCornerRadius(4); }},
        {"label text", [&] { label->setText("changed"); }},
        {"button title", [&] { button->setTitle_forState("Go", ui::ControlState::Normal); }},
        {"highlight", [&] { button->setHighlighted(true); }},
        {"field text", [&] { field->setText("typed"); }},
        {"subview added", [&] { window().addSubview(spare); }},
        {"subview removed", [&] { spare->removeFromSuperview(); }},
        {"needs display", [&] { label->setNeedsDisplay(); }},
    };
    for (const auto& c : cases) {
        // Read afresh before each change, so each case must move the number by itself.
        auto before = ui::display::generation();
        c.change();
        EXPECT_NE(ui::display::generation(), before) << c.name;
    }
}

// What a change marks on the screen: the smallest part of the window it can show in. A view
// made apart from any window (a list's next cell) marks nothing until it is added; what a
// clipping view holds marks that view's frame alone.
TEST_F(DisplayStateTest, AChangeMarksOnlyThePartOfTheScreenItCanShowIn) {
    using Kind = ui::display::Damage::Kind;
    auto pager = add({10, 100, 300, 150});
    pager->setClipsToBounds(true);
    auto page = fnd::make<ui::View>(gfx::Rect{0, 0, 300, 150});
    pager->addSubview(page);
    auto dots = fnd::make<ui::Label>(gfx::Rect{100, 120, 100, 20});
    pager->addSubview(dots);
    auto moving = add({0, 300, 50, 50});
    std::shared_ptr<ui::Label> cell;
    struct Case {
        std::string name;
        std::function<void()> change;
        Kind kind;
        gfx::Rect rect;
    };
    // The cell made in the first case is inserted by the second. Every Within case expects the
    // pager's frame in window coordinates, {10, 100, 300, 150}, though the dots label inside it
    // sits lower and is narrower.
    const std::vector<Case> cases = {
        {"a cell made apart from any window",
         [&] {
             cell = fnd::make<ui::Label>(gfx::Rect{0, 0, 300, 150});
             cell->setBackgroundColor(gfx::Color::rgb255(200, 80, 80));
             cell->setText("广州 · 第2页");
         },
         Kind::None,
         {}},
        {"that cell added to the clipping view",
         [&] { pager->insertSubview_belowSubview(cell, dots.get()); },
         Kind::Within,
         {10, 100, 300, 150}},
        {"a page brought to the front in it",
         [&] { pager->bringSubviewToFront(page.get()); },
         Kind::Within,
         {10, 100, 300, 150}},
        {"a page dot redrawn in it",
         [&] { dots->setText("● ○ ○"); },
         Kind::Within,
         {10, 100, 300, 150}},
        {"a view moved outside any clipping view",
         [&] {
             moving->setFrame({0, 310, 50, 50});
         },
         Kind::Everything,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Layout is brought up to date and leftover damage taken before each change, so the damage
        // read after it belongs to that change alone.
        window().layoutIfNeeded();
        ui::display::takeDamage();
        c.change();
        const auto damage = ui::display::takeDamage();
        EXPECT_EQ(damage.kind, c.kind);
        // Only Within damage carries a rect worth comparing.
        if (c.kind == Kind::Within) {
            EXPECT_EQ(damage.rect, c.rect);
        }
    }
}

TEST_F(DisplayStateTest, ReadingAndDrawingAnUnchangedTreeLeavesTheGenerationAlone) {
    auto label = add<ui::Label>({10, 10, 100, 20});
    label->setText("still");
    // The first render and settle finish pending work, so the baseline is taken on a quiet tree.
    ui::render(window());
    clock().settle();
    auto before = ui::display::generation();
    ui::render(window());
    (void)label->frame();
    label->setFrame({10, 10, 100, 20});  // the same frame again
    clock().settle();
    // Rendering again, reading a frame and setting the same frame all leave the number where it
    // was.
    EXPECT_EQ(ui::display::generation(), before);
}

TEST_F(DisplayStateTest, RunningAnimationsAreCountedUntilTheyEndOrTheirLayerDies) {
    // Counts are compared against a base, since animations from elsewhere may already be counted.
    auto base = ui::display::runningAnimations();
    auto view = add({0, 0, 50, 50});
    ui::View::animate(0.3, [&] { view->setAlpha(0.5f); });
    EXPECT_EQ(ui::display::runningAnimations(), base + 1);
    // 0.4 s is past the 0.3 s duration, so the animation has ended.
    clock().advance(0.4);
    EXPECT_EQ(ui::display::runningAnimations(), base);

    ui::View::animate(0.3, [&] { view->setFrame({10, 10, 50, 50}); });
    EXPECT_GT(ui::display::runningAnimations(), base);
    // Removing the layer's animations drops the count at once, without the clock moving.
    view->layer().removeAllAnimations();
    EXPECT_EQ(ui::display::runningAnimations(), base);

    auto doomed = fnd::make<ui::View>(gfx::Rect{0, 0, 10, 10});
    window().addSubview(doomed);
    ui::View::animate(5, [&] { doomed->setAlpha(0); });
    EXPECT_GT(ui::display::runningAnimations(), base);
    doomed->removeFromSuperview();
    // The view is out of the tree and the test's reference released with its 5 s animation
    // unfinished; the count must still fall back to the base.
    doomed.reset();
    EXPECT_EQ(ui::display::runningAnimations(), base);
}

}  // namespace
