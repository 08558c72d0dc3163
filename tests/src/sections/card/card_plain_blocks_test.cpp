// The figure, credit, attendance, style and condition blocks.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "card_block_test.h"
#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/CreditCell.h"
#include "sections/card/FigureCell.h"
#include "sections/card/StyleCell.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Wide characters: sixteen fill a line of a remark, so seventeen make two and forty three.
std::string wideText(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += "约";
    return text;
}

// Records every address passed on a tap of the more row.
struct MoreTaps : StylePriceCellDelegate, fnd::Object {
    std::vector<std::string> urls;
    void openMoreStylePriceWithCell_url(ui::View&, const std::string& url) override {
        urls.push_back(url);
    }
};
// Adds no override, so a tap reaches only the delegate base's own handling.
struct SilentDelegate : StylePriceCellDelegate, fnd::Object {};

class PlainBlocksTest : public CardBlockTest {
  protected:
    // Line height is 1.2 times the font size in points; a 28-unit font at unit_ 0.5 gives 16.8.
    float lineHeight(float designFont) const { return 1.2f * designFont * unit_; }
};

TEST_F(PlainBlocksTest, StarsAreHalfTheScore) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::string> unit;
        int lit;
        const char* shown;
    };
    // Lit stars are half the score rounded down, at most 5 and 0 for empty or negative values: "9"
    // gives 4, " 8.5" gives 4, "12" gives 5. The text joins value and unit, and a missing part
    // adds nothing.
    const std::vector<Case> cases = {
        {"10", "分", 5, "10分"},
        {"9", "分", 4, "9分"},
        {"7", "分", 3, "7分"},
        {"1", "分", 0, "1分"},
        {"0", "分", 0, "0分"},
        {"", "分", 0, "分"},
        {" 8.5", "", 4, " 8.5"},
        {"-6", "分", 0, "-6分"},
        {"12", "分", 5, "12分"},
        {"10", std::nullopt, 5, "10"},
        {std::nullopt, std::nullopt, 0, ""},
    };
    // One cell is reused for all cases, so each case also checks that stars lit by the case before
    // it go out.
    auto cell = fnd::make<CreditCell>();
    cell->initWithFrame_target_action({0, 0, 640 * unit_, 150 * unit_}, {}, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto credit = fnd::make<CreditObject>();
        credit->setEvaluateValue(c.value);
        credit->setEvaluateUnit(c.unit);
        cell->setCreditObj(credit);
        int lit = 0;
        // Counts the stars that show the lit picture.
        for (const auto& star : cell->stars())
            lit += star->image() == gfx::Image::named("star.png");
        EXPECT_EQ(lit, c.lit);
        for (int i = 0; i < 5; ++i)  // lit ones come first
            EXPECT_EQ(cell->stars()[i]->image(),
                      gfx::Image::named(i < c.lit ? "star.png" : "no_star.png"));
        EXPECT_EQ(cell->evaluateValueLabel()->text(), c.shown);
    }
}

TEST_F(PlainBlocksTest, AnyTapOnTheCreditBlockOpensEvaluations) {
    int taps = 0;
    auto owner = std::make_shared<fnd::Object>();
    auto cell = fnd::make<CreditCell>();
    cell->initWithFrame_target_action({0, 0, 640 * unit_, 150 * unit_}, owner,
                                      [&taps](CreditCell&) { ++taps; });
    window_->addSubview(cell);
    auto credit = fnd::make<CreditObject>();
    credit->setEvaluateValue("8");
    credit->setKitrelNumValue("12");
    cell->setCreditObj(credit);
    // Taps on the stars, on the arrow and on an empty spot must each run the action; the points
    // are design units times unit_.
    EXPECT_TRUE(ui::testing::tap(*cell, {170 * unit_, 40 * unit_}));   // on the stars
    EXPECT_TRUE(ui::testing::tap(*cell, {604 * unit_, 75 * unit_}));   // on the arrow
    EXPECT_TRUE(ui::testing::tap(*cell, {300 * unit_, 120 * unit_}));  // on nothing
    EXPECT_EQ(taps, 3);
    // With the owner gone, the test expects the action not to run.
    owner.reset();  // the card is gone: nothing runs
    ui::testing::tap(*cell);
    EXPECT_EQ(taps, 3);
}

TEST_F(PlainBlocksTest, FigureTextsAsReceived) {
    auto cell = fnd::make<FigureCell>();
    cell->initWithFrame({0, 0, 640 * unit_, 194 * unit_});
    auto figure = fnd::make<FigureObject>();
    figure->setHeightStr("172");
    // An empty weight is shown as an empty label.
    figure->setWeightStr("");
    figure->setCupSizeStr("B");
    figure->setBwhSizeStr("84/60/88");
    cell->setFigureObj(figure);
    cell->setFigureObj(nullptr);  // keeps what is shown
    EXPECT_EQ(cell->heightLabel()->text(), "172");
    EXPECT_EQ(cell->weightLabel()->text(), "");
    EXPECT_EQ(cell->cupSizeLabel()->text(), "B");
    EXPECT_EQ(cell->bwhSizeLabel()->text(), "84/60/88");
}

TEST_F(PlainBlocksTest, RemarksSizeTheirBlocks) {
    struct Case {
        std::optional<std::string> remark;
        int lines;  // 0: the block keeps its least height
    };
    // No remark or an empty one gives no lines, "ok" one, 17 wide characters two and 40 three.
    const std::vector<Case> cases = {
        {std::nullopt, 0}, {"", 0}, {"ok", 1}, {wideText(17), 2}, {wideText(40), 3}};
    // A remark keeps the keys' margin of 30 from the right edge.
    const float rightMargin = (640 - 30) * unit_ + 0.01f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A remark's height is its lines times the line height; two lines at unit_ 0.5 give 33.6
        // points.
        const float remark = c.lines * lineHeight(28);

        auto credit = fnd::make<CreditObject>();
        credit->setRemarkKey("备注");
        credit->setRemarkValue(c.remark);
        auto attendance = fnd::make<AttendanceRateCell>();
        attendance->initWithFrame({0, 0, 640 * unit_, 90 * unit_});
        attendance->setCreditObj(credit);
        // The attendance block is the remark plus 120 units, else 90; two lines at unit_ 0.5 give
        // 33.6 + 60 = 93.6.
        EXPECT_NEAR(AttendanceRateCell::heightForCreditObj(credit),
                    c.lines ? remark + 120 * unit_ : 90 * unit_, 0.01f);
        if (c.lines) {
            EXPECT_NEAR(attendance->remarkValueLabel()->frame().height(), remark, 0.01f);
            EXPECT_FLOAT_EQ(attendance->remarkValueLabel()->frame().y(), 90 * unit_);
            EXPECT_LE(attendance->remarkValueLabel()->frame().maxX(), rightMargin);
        }

        auto condition = fnd::make<ConditionObject>();
        condition->setRemarkKey("备注");
        condition->setRemarkValue(c.remark);
        auto block = fnd::make<ConditionCell>();
        block->initWithFrame({0, 0, 640 * unit_, 150 * unit_});
        block->setConditionObj(condition);
        // The condition block is the remark plus 210 units, else 150.
        EXPECT_NEAR(ConditionCell::heightForConditionObj(condition),
                    c.lines ? remark + 210 * unit_ : 150 * unit_, 0.01f);
        EXPECT_NEAR(block->remarkValueLabel()->frame().height(), remark, 0.01f);
        EXPECT_LE(block->remarkValueLabel()->frame().maxX(), rightMargin);
        // The separator above the remark is hidden only when the remark has no lines.
        EXPECT_EQ(block->remarkLine()->isHidden(), c.lines == 0);
    }
    // A null credit object also gives the least height.
    EXPECT_FLOAT_EQ(AttendanceRateCell::heightForCreditObj(nullptr), 90 * unit_);
}

TEST_F(PlainBlocksTest, ConditionGradeBadgeAndSeparator) {
    struct Case {
        const char* grade;
        const char* badge;
        const char* remarkKey;
        bool lineShown;
    };
    // Grades 2 and 3 have badges while 0, 4 and empty have none; an empty remark key hides the
    // separator even with a remark value.
    const std::vector<Case> cases = {
        {"2", "UserinfoGradeV2.png", "备注", true},
        {"3", "UserinfoGradeV3.png", "", false},
        {"0", nullptr, "备注", true},
        {"4", nullptr, "备注", true},
        {"", nullptr, "备注", true},
    };
    auto block = fnd::make<ConditionCell>();
    block->initWithFrame({0, 0, 640 * unit_, 150 * unit_});
    // One block is reused, so the "0" case also checks that the V3 badge from the case before it
    // is cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        auto condition = fnd::make<ConditionObject>();
        condition->setCreditGradeValue(c.grade);
        condition->setRemarkKey(c.remarkKey);
        condition->setRemarkValue("周末可拍");
        block->setConditionObj(condition);
        EXPECT_EQ(block->creditReqValueImgView()->image(),
                  c.badge ? gfx::Image::named(c.badge) : nullptr);
        EXPECT_EQ(block->remarkLine()->isHidden(), !c.lineShown);
    }
}

TEST_F(PlainBlocksTest, MoreRowIsCentredWithItsTipsBadge) {
    struct Case {
        const char* tips;
        float badge;  // the tips text's width in points; 0 without tips
    };
    // Nine characters, each 28 units wide; at unit_ 0.5 that is 126 points.
    const float m = 9 * 14 * unit_ * 2;  // nine wide characters in a 28-unit font
    for (const Case& c : std::vector<Case>{{"", 0}, {"8折", 15 * unit_ * 2}}) {
        SCOPED_TRACE(c.tips);
        auto cell = fnd::make<StyleCell>();
        cell->initWithFrame({0, 0, 640 * unit_, 240 * unit_});
        auto card = fnd::make<GRModelCardRequestObject>();
        auto style = fnd::make<StylePriceObject>();
        style->setMoreTitleStr(wideText(9));
        style->setMoreUrlStr("zorvan://app?type=inner_web&url=styles");
        card->setStylePriceObj(style);
        card->setTipsStr(c.tips);
        cell->setModelCardObj(card);
        const auto bg = cell->moreBgView()->frame();
        // With tips, the row is the label, a 10-unit gap, the tips text and the badge's two end
        // pieces, which together take 24 units; at unit_ 0.5 that is 126 + 5 + 15 + 12 = 158
        // points, centred at x (320 - 158) / 2 = 81.
        const float total = c.badge ? m + c.badge + 2 * 12 * unit_ + 10 * unit_ : m;
        EXPECT_NEAR(bg.width(), total, 0.01f);
        EXPECT_NEAR(bg.x(), (640 * unit_ - total) / 2, 0.01f);
        EXPECT_NEAR(cell->moreLabel()->frame().width(), m, 0.01f);
        EXPECT_EQ(cell->moreLabel()->text(), wideText(9));
        if (c.badge) {
            EXPECT_NEAR(cell->discountImgViewLeft()->frame().x(), m + 10 * unit_, 0.01f);
            EXPECT_NEAR(cell->discountImgViewCenter()->frame().width(), c.badge, 0.01f);
            EXPECT_NEAR(cell->discountImgViewRight()->frame().maxX(), total, 0.01f);
            EXPECT_EQ(cell->discountLabel()->text(), c.tips);
        } else {
            // Without tips, the badge's middle and its text get empty frames, so the row is only
            // the label.
            EXPECT_TRUE(cell->discountImgViewCenter()->frame().isEmpty());
            EXPECT_TRUE(cell->discountLabel()->frame().isEmpty());
        }
    }
}

// With no delegate the tap is still handled; the silent delegate records nothing, so only the
// third tap adds an address.
TEST_F(PlainBlocksTest, MoreTapReachesOnlyADelegateThatAnswers) {
    auto cell = fnd::make<StyleCell>();
    cell->initWithFrame({0, 0, 640 * unit_, 240 * unit_});
    window_->addSubview(cell);
    auto card = fnd::make<GRModelCardRequestObject>();
    auto style = fnd::make<StylePriceObject>();
    style->setMoreTitleStr("more");
    style->setMoreUrlStr("zorvan://app?type=inner_web&url=styles");
    card->setStylePriceObj(style);
    cell->setModelCardObj(card);
    EXPECT_TRUE(
        ui::testing::sendControlEvent(*cell->moreButton(), ui::ControlEvent::TouchUpInside));
    auto silent = fnd::make<SilentDelegate>();
    cell->setDelegate(silent);
    ui::testing::sendControlEvent(*cell->moreButton(), ui::ControlEvent::TouchUpInside);
    auto taps = fnd::make<MoreTaps>();
    cell->setDelegate(taps);
    ui::testing::sendControlEvent(*cell->moreButton(), ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(taps->urls, std::vector<std::string>{"zorvan://app?type=inner_web&url=styles"});
}

}  // namespace
}  // namespace zorvan::testing
