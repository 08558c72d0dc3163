/*
 * Tests GRTableCell's layout on a 320-point screen. The cell is 80 points high, with a round
 * 50-point head image and title, subtitle and right-hand labels inside a full-width container
 * under the content view. A hairline separator is the content view's last subview. Setting the
 * texts and head image shows them in the matching views, and a stored cell height does not resize
 * the layout.
 */
#include "kit/GRTableCell.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace {

using zorvan::GRTableCell;

class GRTableCellTest : public zorvan::testing::UiTest {};

TEST_F(GRTableCellTest, LayoutAndTextsOnA320PointScreen) {
    auto cell = GRTableCell::create(ui::TableViewCellStyle::Default, "cell");
    EXPECT_EQ(cell->cellHeight(), 80);
    EXPECT_EQ(cell->backgroundColor().alpha(), 0);

    auto head = cell->headImageView();
    EXPECT_EQ(head->frame(), gfx::Rect(10, 10, 50, 50));
    // A corner radius of half the 50-point side, with clipping on, makes the head a circle.
    EXPECT_EQ(head->layer().cornerRadius(), 25);
    EXPECT_TRUE(head->clipsToBounds());
    auto container = head->superview();
    EXPECT_EQ(container->frame(), gfx::Rect(0, 0, 320, 80));
    EXPECT_TRUE(container->isUserInteractionEnabled());
    EXPECT_EQ(container->superview(), cell->contentView());

    struct Label {
        std::shared_ptr<ui::Label> label;
        gfx::Rect frame;
        float font;
        gfx::TextAlignment align;
        gfx::Color color;
    };
    // Title and subtitle start at x = 70, ten points past the head's right edge at 60. The right
    // label ends at 170 + 100 = 270.
    const std::vector<Label> labels = {
        {cell->titleLabel(),
         {70, 0, 160, 70},
         16,
         gfx::TextAlignment::Left,
         gfx::Color::blackColor()},
        {cell->subTitleLabel(),
         {70, 0, 100, 70},
         12,
         gfx::TextAlignment::Left,
         gfx::Color::grayColor()},
        {cell->rightTitleLabel(),
         {170, 0, 100, 70},
         12,
         gfx::TextAlignment::Right,
         gfx::Color::rgb255(0x99, 0x99, 0x99)},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->frame(), l.frame);
        EXPECT_EQ(l.label->font().pointSize(), l.font);
        EXPECT_EQ(l.label->textAlignment(), l.align);
        // Comparing only red and blue is enough to tell black, gray and the 0x99 gray apart.
        EXPECT_EQ(l.label->textColor().red255(), l.color.red255());
        EXPECT_EQ(l.label->textColor().blue255(), l.color.blue255());
    }
    auto separator = cell->contentView()->subviews().back();
    // The half-point line ends at 69.5 + 0.5 = 70, the labels' height, not at the cell's 80-point
    // bottom.
    EXPECT_EQ(separator->frame(), gfx::Rect(0, 69.5f, 320, 0.5f));
    EXPECT_EQ(separator->backgroundColor(), gfx::Color::rgb255(200, 199, 204));

    auto picture = gfx::Image::filled(4, 4, gfx::Color::redColor());
    cell->setHeadImage(picture);
    cell->setTitle("小美");
    cell->setSubTitle("模特");
    cell->setRightTitle("3天前");
    cell->setBadgeNum(5);
    EXPECT_EQ(head->image(), picture);
    EXPECT_EQ(cell->titleLabel()->text(), "小美");
    EXPECT_EQ(cell->subTitleLabel()->text(), "模特");
    EXPECT_EQ(cell->rightTitleLabel()->text(), "3天前");

    // The height is only stored.
    cell->setCellHeight(120);
    EXPECT_EQ(container->frame().size.height, 80);
}

}  // namespace
