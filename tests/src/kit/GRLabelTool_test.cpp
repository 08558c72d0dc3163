#include "kit/GRLabelTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/fixed_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "ui/label.h"

namespace {

using zorvan::GRLabelTool;

// With the fixed metrics a narrow character is half the point size wide, a CJK character the
// point size, and a line 1.2 times the point size high.
TEST(GRLabelToolTest, ContentSizeWrapsAtWordsWithinTheBox) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedTextMeasurer>());
    const auto font10 = gfx::Font::systemFont(10);
    struct Case {
        gfx::Size box;
        std::optional<std::string> text;
        gfx::Font font;
        gfx::Size want;
    };
    const std::vector<Case> cases = {
        {{100, 1000}, "abcd", font10, {20, 12}},
        {{30, 1000}, "中文中文", font10, {30, 24}},
        {{100, 1000}, "ab cd ef", font10, {40, 12}},
        {{15, 1000}, "ab cd", font10, {10, 24}},
        {{100, 1000}, "a", gfx::Font::systemFont(15), {7.5f, 18}},  // fractions kept
        {{100, 1000}, std::nullopt, font10, {}},
        {{100, 1000}, "", font10, {}},
    };
    for (const auto& c : cases) {
        // Neither the number of lines nor the alignment changes the size.
        for (int lines : {0, 1}) {
            EXPECT_EQ(GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
                          c.box, c.text, c.font, lines, gfx::TextAlignment::Center),
                      c.want)
                << c.text.value_or("(nil)") << " lines " << lines;
        }
    }
}

class GRLabelToolLineSpaceTest : public zorvan::testing::UiTest {};

TEST_F(GRLabelToolLineSpaceTest, LineSpacingSizesALabelWithText) {
    auto label = fnd::make<ui::Label>(gfx::Rect(10, 10, 25, 200));
    label->setFont(gfx::Font::systemFont(10));
    label->setNumberOfLines(0);
    label->setText("abcd efgh");
    GRLabelTool::setLineSpaceWithLabel_lineSpace(label, 4);
    EXPECT_EQ(label->lineSpacing(), 4);
    // Two lines of 12 points with 4 between them.
    EXPECT_EQ(label->frame(), gfx::Rect(10, 10, 20, 28));

    auto empty = fnd::make<ui::Label>(gfx::Rect(10, 10, 200, 200));
    GRLabelTool::setLineSpaceWithLabel_lineSpace(empty, 4);
    EXPECT_EQ(empty->frame(), gfx::Rect(10, 10, 200, 200));
    EXPECT_EQ(empty->lineSpacing(), 0);
    GRLabelTool::setLineSpaceWithLabel_lineSpace(nullptr, 4);
}

}  // namespace
