/*
 * Checks a chat message card view on its own. Each test gets a fresh card in the test window, and
 * its tap action counts into taps_. layOut hands the card the four frames a bubble cell would
 * compute. The tests then compare the frames of its inner views, count taps landing on each part,
 * drop the target, measure text wrapping and render a picture.
 */
#include "sections/chat/GRMessageCard.h"

#include <gtest/gtest.h>

#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "support/screens.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace {

using zorvan::GRMessageCard;

// Screen 320 wide: half a point per design unit, so the card is 190 points wide.
class GRMessageCardTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        target_ = fnd::make<fnd::Object>();
        card_ = fnd::make<GRMessageCard>();
        card_->initWithFrame_target_action({0, 0, 190, 120}, target_,
                                           [this](GRMessageCard&) { ++taps_; });
        window().addSubview(card_);
    }
    // The layout the bubble cell gives a card with a top text of the given height.
    void layOut(float topTextHeight, float moneyHeight) {
        // The bar sits below a 15-point inset, the top text, a 20-point gap, the amount and
        // another 20 points. With 14 and 36 that is 15 + 14 + 20 + 36 + 20 = 105, so the card is
        // 140 high and the amount starts at 15 + 20 + 14 = 49.
        const float barY = 15 + topTextHeight + 20 + moneyHeight + 20;
        card_->setCardFrames({10, 20, 190, barY + 35}, {15, 15, 160, topTextHeight},
                             {15, 15 + 20 + topTextHeight, 160, moneyHeight}, {0, barY, 190, 35});
    }

    std::shared_ptr<fnd::Object> target_;
    std::shared_ptr<GRMessageCard> card_;
    int taps_ = 0;
};

TEST_F(GRMessageCardTest, LayoutPlacesTheTitleInItsBarAndTheTopAreaAboveIt) {
    layOut(14, 36);
    EXPECT_EQ(card_->frame(), gfx::Rect(10, 20, 190, 140));
    EXPECT_EQ(card_->bottomBarView()->frame(), gfx::Rect(0, 105, 190, 35));
    // The title fills the bar less 15 points on each side, in the bar's own coordinates; the top
    // area runs from the card's top down to the bar.
    EXPECT_EQ(card_->cardTitleLabel()->frame(), gfx::Rect(15, 0, 160, 35));
    EXPECT_EQ(card_->topBarView()->frame(), gfx::Rect(0, 0, 190, 105));
    EXPECT_EQ(card_->cardMoneyTextLabel()->frame(), gfx::Rect(15, 49, 160, 36));
    // The arrow ends 15 points (30 design units) before the bar's right end, centred in height.
    EXPECT_EQ(card_->arrowView()->frame(), gfx::Rect(190 - 15 - 6, 12.5f, 6, 10));
}

TEST_F(GRMessageCardTest, TapAnywhereOnTheCardReachesTheActionOnce) {
    layOut(14, 36);
    struct Case {
        const char* part;
        std::shared_ptr<ui::View> view;
    };
    const std::vector<Case> cases = {{"top text", card_->cardTopTextLabel()},
                                     {"amount", card_->cardMoneyTextLabel()},
                                     {"title", card_->cardTitleLabel()},
                                     {"arrow", card_->arrowView()},
                                     {"top area", card_->topBarView()}};
    // Counts up once per part, so a part whose tap reached the action twice, or not at all, fails
    // at that part.
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // The parts take no touches themselves: the finger lands on the card.
        ui::testing::tap(*c.view);
        clock().advance(1);
        EXPECT_EQ(taps_, ++expected);
    }
}

TEST_F(GRMessageCardTest, ATapAfterTheTargetDiedDoesNothing) {
    layOut(14, 36);
    // This drops the only pointer the fixture keeps to the target, and the card is then expected
    // to skip the action.
    target_.reset();
    ui::testing::tap(*card_);
    clock().advance(1);
    EXPECT_EQ(taps_, 0);
}

TEST_F(GRMessageCardTest, LongTopTextWrapsWhileTheAmountKeepsOneLine) {
    const std::string longText = "订单已确认，请在约定时间到达拍摄地点并联系摄影师";
    card_->cardTopTextLabel()->setText(longText);
    card_->cardMoneyTextLabel()->setText("¥1200000000000000000");
    const gfx::Size bound{160, 1000};
    const float topLine = card_->cardTopTextLabel()->font().pointSize();
    // Taller than two point sizes within 160 points, so the long top text spreads over several
    // lines.
    EXPECT_GT(card_->cardTopTextLabel()->sizeThatFits(bound).height, 2 * topLine);
    EXPECT_EQ(card_->cardMoneyTextLabel()->numberOfLines(), 1);
    // At most one and a half point sizes high, so the long amount stays on one line instead of
    // growing downward.
    EXPECT_LE(card_->cardMoneyTextLabel()->sizeThatFits(bound).height,
              1.5f * card_->cardMoneyTextLabel()->font().pointSize());
}

TEST_F(GRMessageCardTest, RendersWithTextsOverTheTwoAreas) {
    // Real text measurement for the life of this object, so the rendered picture holds actual
    // glyphs.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    card_->cardTopTextLabel()->setText("拍摄订单已确认");
    card_->cardMoneyTextLabel()->setText("¥800");
    card_->cardTitleLabel()->setText("查看订单详情");
    layOut(14, 36);
    gfx::ImagePtr picture = ui::render(*card_);
    ASSERT_TRUE(picture);
    // The picture goes under the screens path for inspection; only the success of the write is
    // checked.
    EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath("GRMessageCard.png")));
}

}  // namespace
