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
        auto before = ui::display::generation();
        c.change();
        EXPECT_NE(ui::display::generation(), before) << c.name;
    }
}

TEST_F(DisplayStateTest, ReadingAndDrawingAnUnchangedTreeLeavesTheGenerationAlone) {
    auto label = add<ui::Label>({10, 10, 100, 20});
    label->setText("still");
    ui::render(window());
    clock().settle();
    auto before = ui::display::generation();
    ui::render(window());
    (void)label->frame();
    label->setFrame({10, 10, 100, 20});  // the same frame again
    clock().settle();
    EXPECT_EQ(ui::display::generation(), before);
}

TEST_F(DisplayStateTest, RunningAnimationsAreCountedUntilTheyEndOrTheirLayerDies) {
    auto base = ui::display::runningAnimations();
    auto view = add({0, 0, 50, 50});
    ui::View::animate(0.3, [&] { view->setAlpha(0.5f); });
    EXPECT_EQ(ui::display::runningAnimations(), base + 1);
    clock().advance(0.4);
    EXPECT_EQ(ui::display::runningAnimations(), base);

    ui::View::animate(0.3, [&] { view->setFrame({10, 10, 50, 50}); });
    EXPECT_GT(ui::display::runningAnimations(), base);
    view->layer().removeAllAnimations();
    EXPECT_EQ(ui::display::runningAnimations(), base);

    auto doomed = fnd::make<ui::View>(gfx::Rect{0, 0, 10, 10});
    window().addSubview(doomed);
    ui::View::animate(5, [&] { doomed->setAlpha(0); });
    EXPECT_GT(ui::display::runningAnimations(), base);
    doomed->removeFromSuperview();
    doomed.reset();
    EXPECT_EQ(ui::display::runningAnimations(), base);
}

}  // namespace
