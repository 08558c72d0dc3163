/*
 * Tests GRUserInfoCell's layout and tap routing. The layout test checks the starting frames of the
 * head, the title block and the subtitle, then sets texts and follows how the title block grows
 * and stays vertically centred in the 80-point row, using the fixed text metrics the test names.
 * The tap test gives the cell action names that resolve on a CardScreen target, taps the head and
 * then the row, and expects one call for each in that order.
 */
#include "kit/GRUserInfoCell.h"

#include <gtest/gtest.h>

#include "fnd/selector_table.h"
#include "platform/ui/ui_test.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::GRUserInfoCell;

// The selector table maps the action names given to the cell onto member functions, and each call
// records which tap reached it.
class CardScreen : public fnd::Object {
  public:
    void tapHead() { taps.push_back("head"); }
    void tapInfo() { taps.push_back("info"); }
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("tapHead:", &CardScreen::tapHead)
                                                .add("tapInfo:", &CardScreen::tapInfo);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
    std::vector<std::string> taps;
};

class GRUserInfoCellTest : public zorvan::testing::UiTest {};

TEST_F(GRUserInfoCellTest, TitleBlockSizesToItsTextAndStaysCentred) {
    auto cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, "info");
    auto head = cell->headImageView();
    EXPECT_EQ(head->frame(), gfx::Rect(15, 15, 50, 50));
    EXPECT_EQ(head->layer().cornerRadius(), 25);
    EXPECT_EQ(cell->titleView()->frame(), gfx::Rect(75, 0, 200, 80));
    EXPECT_EQ(cell->subTitleLabel()->frame(), gfx::Rect(0, 25, 100, 20));

    // Fixed metrics: title font 16 (8 per Latin letter, lines of 19.2), subtitle font 12.
    cell->setTitle("Alice");
    EXPECT_EQ(cell->titleLabel()->frame(), gfx::Rect(0, 0, 40, 19.2f));
    // The subtitle still has its first height (20): 19.2 + 20 + 10.
    EXPECT_FLOAT_EQ(cell->titleView()->frame().height(), 49.2f);
    // (80 − 49.2) / 2 = 15.4, so the block stays centred in the row.
    EXPECT_FLOAT_EQ(cell->titleView()->frame().y(), (80 - 49.2f) / 2);

    cell->setSubTitle("Model, Guangzhou");
    gfx::Rect sub = cell->subTitleLabel()->frame();
    // The subtitle sits under the title: 19.2 plus the 10-point gap. It is 16 characters at 6
    // points each (96 wide), and its line height is 12 × 1.2 = 14.4.
    EXPECT_FLOAT_EQ(sub.y(), 29.2f);
    EXPECT_FLOAT_EQ(sub.width(), 16 * 6);
    EXPECT_FLOAT_EQ(sub.height(), 14.4f);
    gfx::Rect block = cell->titleView()->frame();
    EXPECT_FLOAT_EQ(block.height(), 19.2f + 14.4f + 10);
    EXPECT_FLOAT_EQ(block.y(), (80 - block.height()) / 2);
    EXPECT_EQ(block.x(), 75);
    EXPECT_EQ(block.width(), 200);

    // A title wider than the 300-point box wraps.
    cell->setTitle(std::string(50, 'a'));
    // 50 letters × 8 = 400 points, which is more than 300, so the title takes two lines of 19.2.
    EXPECT_FLOAT_EQ(cell->titleLabel()->frame().height(), 2 * 19.2f);
}

TEST_F(GRUserInfoCellTest, TapsOnTheHeadAndTheRowGoToTheTarget) {
    auto screen = fnd::make<CardScreen>();
    auto cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, "info", screen);
    cell->setFrame({0, 100, 320, 80});
    window().addSubview(cell);
    cell->setTapHeadImageAction("tapHead:");
    cell->setTapUserInfoAction("tapInfo:");

    EXPECT_TRUE(ui::testing::tap(*cell->headImageView()));
    clock().advance(1);
    // (200, 40) is inside the row but outside the 50-point head at x 15..65, so it triggers the
    // row action. Advancing the clock after each tap lets that tap finish recognising before the
    // next one.
    EXPECT_TRUE(ui::testing::tap(*cell, {200, 40}));
    clock().advance(1);
    EXPECT_EQ(screen->taps, (std::vector<std::string>{"head", "info"}));
}

}  // namespace
