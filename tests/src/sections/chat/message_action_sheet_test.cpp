// The report sheet: its arrival and dimming, the choice it reports, a touch that slides off a
// button, its departure with or without an answering delegate, and its sizes at 320 points.
#include "sections/chat/message_action_sheet.h"

#include <gtest/gtest.h>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// SheetChoice records each index and cancel flag. It also notes whether the sheet still had a
// superview at that moment, which shows the delegate is told before the sheet leaves.
struct SheetChoice : message_action_sheet_delegate {
    std::vector<std::pair<int, bool>> told;
    bool inWindowWhenTold = false;
    std::shared_ptr<ui::View> sheet;
    void message_action_sheet_did_select_idx_cancal(int index, bool cancel) override {
        told.emplace_back(index, cancel);
        inWindowWhenTold = sheet && sheet->superview();
    }
};
// Answers nothing.
struct SheetSilent : message_action_sheet_delegate {};

class ReportSheetTest : public ChatScreenTest {
  protected:
    // The clock advances 0.5 s and drain runs, so the sheet's arrival and its dimming are both
    // complete when it is returned.
    std::shared_ptr<message_action_sheet> show(std::weak_ptr<message_action_sheet_delegate> d) {
        auto sheet = message_action_sheet::init_with_frame_delegate(window_->bounds(), d);
        window_->addSubview(sheet);
        sheet->start_action();
        clock_->advance(0.5);
        drain();
        return sheet;
    }
};

// The sheet starts just below the 568-point screen. The dimming view exists only after the 0.21 s
// slide-in. It is then the first subview, so it sits behind the buttons, and fades in to full
// alpha over another 0.21 s.
TEST_F(ReportSheetTest, ArrivesFromBelowAndDimsBehindItsButtons) {
    auto sheet = message_action_sheet::init_with_frame_delegate({0, 0, 320, 568}, {});
    window_->addSubview(sheet);
    EXPECT_FLOAT_EQ(sheet->frame().y(), 568);
    sheet->start_action();
    EXPECT_FALSE(sheet->alphaView());
    clock_->advance(0.21);
    drain();
    EXPECT_FLOAT_EQ(sheet->frame().y(), 0);
    ASSERT_TRUE(sheet->alphaView());
    EXPECT_EQ(sheet->subviews().front(), sheet->alphaView());
    clock_->advance(0.21);
    drain();
    EXPECT_FLOAT_EQ(sheet->alphaView()->alpha(), 1);
}

TEST_F(ReportSheetTest, ReportsTheChoiceThenLeaves) {
    struct Case {
        int button;
        std::pair<int, bool> told;
    };
    // Button 0 reports (0, false) and button 1 reports (1, true), the cancel.
    for (const Case& c : std::vector<Case>{{0, {0, false}}, {1, {1, true}}}) {
        SCOPED_TRACE(c.button);
        auto choice = std::make_shared<SheetChoice>();
        auto sheet = show(choice);
        choice->sheet = sheet;
        ASSERT_EQ(sheet->buttons().size(), 2u);
        auto button = sheet->buttons()[static_cast<std::size_t>(c.button)];
        ASSERT_TRUE(ui::testing::tap(*button));
        ASSERT_EQ(choice->told.size(), 1u);
        EXPECT_EQ(choice->told.front(), c.told);
        EXPECT_TRUE(choice->inWindowWhenTold);
        // The released button keeps the pressed shade.
        EXPECT_EQ(button->backgroundColor(), gfx::Color::rgb255(245, 245, 245));
        // Departure runs in two 0.21 s steps. First the dimming fades to 0 while the sheet stays
        // in the window, then the sheet slides back to y 568 and is removed.
        clock_->advance(0.21);
        drain();
        EXPECT_FLOAT_EQ(sheet->alphaView()->alpha(), 0);
        EXPECT_TRUE(sheet->superview());
        clock_->advance(0.21);
        drain();
        EXPECT_FALSE(sheet->superview());
        EXPECT_FLOAT_EQ(sheet->frame().y(), 568);
        // Dropping the recorder's reference lets this case's sheet be released before the next
        // case.
        choice->sheet.reset();
    }
}

// One sheet has a delegate that overrides nothing and the other has an expired weak pointer. Both
// still leave after a tap, and once the scope ends the weak pointer expires, so nothing else holds
// the first sheet.
TEST_F(ReportSheetTest, LeavesWithoutAnAnsweringDelegate) {
    auto silent = std::make_shared<SheetSilent>();
    std::weak_ptr<ui::View> gone;
    {
        auto sheet = show(silent);
        gone = sheet;
        ASSERT_TRUE(ui::testing::tap(*sheet->buttons()[0]));
        std::weak_ptr<message_action_sheet_delegate> dead;
        auto other = show(dead);
        ASSERT_TRUE(ui::testing::tap(*other->buttons()[1]));
        clock_->advance(0.5);
        drain();
        EXPECT_FALSE(sheet->superview());
        EXPECT_FALSE(other->superview());
    }
    EXPECT_TRUE(gone.expired());
}

// Touch-down shows the pressed shade. Sliding 200 points up off the button and lifting restores
// white and reports nothing, and the sheet is still shown a second later.
TEST_F(ReportSheetTest, ATouchThatLeavesTheButtonReportsNothing) {
    auto choice = std::make_shared<SheetChoice>();
    auto sheet = show(choice);
    auto button = sheet->buttons()[0];
    const gfx::Point inside = button->convertPoint_toView({160, 20}, nullptr);
    ui::testing::Fingers finger(*window_);
    finger.down({inside});
    EXPECT_EQ(button->backgroundColor(), gfx::Color::rgb255(245, 245, 245));
    finger.move({{inside.x, inside.y - 200}});
    finger.up();
    EXPECT_EQ(button->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_TRUE(choice->told.empty());
    clock_->advance(1);
    drain();
    EXPECT_TRUE(sheet->superview());
}

// The two buttons' tops are 51 points apart: button 0's height of 45 plus the single 6-point
// separator image right below it. The lower button ends at the screen's bottom, 568.
TEST_F(ReportSheetTest, SizesOnANarrowScreen) {
    auto sheet = show({});
    const auto& b = sheet->buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_FLOAT_EQ(b[1]->frame().maxY(), 568);
    EXPECT_FLOAT_EQ(b[0]->frame().height(), 45);
    EXPECT_FLOAT_EQ(b[1]->frame().y() - b[0]->frame().y(), 51);
    EXPECT_FLOAT_EQ(b[0]->titleLabel()->font().pointSize(), 17);
    EXPECT_FLOAT_EQ(b[1]->titleLabel()->font().pointSize(), 15);
    int separators = 0;
    for (const auto& v : sheet->subviews())
        if (auto sep = std::dynamic_pointer_cast<ui::ImageView>(v)) {
            ++separators;
            EXPECT_FLOAT_EQ(sep->frame().height(), 6);
            EXPECT_FLOAT_EQ(sep->frame().y(), b[0]->frame().maxY());
        }
    EXPECT_EQ(separators, 1);
}

// A grey full-screen label stands behind the sheet so the picture shows the dimming over real
// text.
TEST_F(ReportSheetTest, ReportSheetPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto backdrop = fnd::make<ui::Label>(gfx::Rect{0, 0, 320, 568});
    backdrop->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    backdrop->setText(fixturePeople()[1].name + ": 周六上午在沙面拍外景可以吗?");
    backdrop->setTextAlignment(gfx::TextAlignment::Center);
    window_->addSubview(backdrop);
    auto sheet = show({});
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("report_sheet.png")));
}

}  // namespace
}  // namespace zorvan::testing
