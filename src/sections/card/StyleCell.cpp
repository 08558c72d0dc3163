/*
 * Builds the style block's views once at fixed design-unit frames, then fills them from a card
 * answer. setModelCardObj writes the style and price rows and hands the card to
 * setMoreTextWithInfo. That method measures the "more" title and the tips, then centres them
 * inside the block's width, with a three-piece badge behind the tips. A tap anywhere on the "more"
 * row reaches tapMore, which passes the card's more address to the delegate.
 */
#include "sections/card/StyleCell.h"

#include <cmath>

#include "kit/GRLabelTool.h"
#include "sections/card/card_block_parts.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Returns the width the text needs inside a w by h design-unit box, allowing any number of lines
// and centred; only the width is used.
float styleTextWidth(const std::optional<std::string>& text, const gfx::Font& font, float w,
                     float h) {
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {card_parts::units(w), card_parts::units(h)}, text, font, 0,
               gfx::TextAlignment::Center)
        .width;
}

}  // namespace

void StyleCell::initWithFrame(const gfx::Rect& frame) {
    using namespace card_parts;
    setFrame(frame);
    styleKeyLabel_ = keyLabel(rect(30, 30, 100, 30));
    addSubview(styleKeyLabel_);
    styleValueLabel_ = valueLabel(rect(160, 30, 500, 30));
    addSubview(styleValueLabel_);
    priceKeyLabel_ = keyLabel(rect(30, 90, 100, 30));
    addSubview(priceKeyLabel_);
    priceValueLabel_ = valueLabel(rect(160, 90, 500, 30));
    priceValueLabel_->setTextColor(gfx::Color::rgb255(237, 85, 101));
    addSubview(priceValueLabel_);
    // Rows at 30 and 90 units, a rule at 149 and the 90-unit "more" row from 150 together fill the
    // 240-unit block.
    addSubview(line(rect(0, 149, 640, 1)));

    moreBgView_ = fnd::make<ui::View>(rect(0, 150, 640, 90));
    addSubview(moreBgView_);
    moreLabel_ = label(rect(0, 0, 640, 90), 28, gfx::Color::rgb255(153, 153, 153),
                       gfx::TextAlignment::Center);
    moreBgView_->addSubview(moreLabel_);
    // The badge pieces get their real frames in setMoreTextWithInfo.
    discountLeft_ = picture(rect(0, 32, 12, 26), "ModelDiscountLeft.png");
    discountCenter_ = picture(rect(0, 32, 12, 26), "ModelDiscountCenter.png");
    discountRight_ = picture(rect(0, 32, 12, 26), "ModelDiscountRight.png");
    moreBgView_->addSubview(discountLeft_);
    moreBgView_->addSubview(discountCenter_);
    moreBgView_->addSubview(discountRight_);
    discountLabel_ =
        label(rect(0, 0, 300, 26), 20, gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    // A child of the centre piece, so its frame is relative to that piece.
    discountCenter_->addSubview(discountLabel_);

    // Covers the full "more" row and is added last, so it takes taps over the whole width however
    // moreBgView is resized.
    moreButton_ = fnd::make<ui::Button>(rect(0, 150, 640, 90));
    moreButton_->setBackgroundColor(gfx::Color::clearColor());
    moreButton_->addTarget(self<StyleCell>(), &StyleCell::tapMore, ui::ControlEvent::TouchUpInside);
    addSubview(moreButton_);
}

void StyleCell::setModelCardObj(std::shared_ptr<GRModelCardRequestObject> card) {
    modelCardObj_ = std::move(card);
    if (!modelCardObj_) return;
    // Without a style object the rows keep their previous text, but the "more" row is still
    // redone.
    if (const auto& style = modelCardObj_->stylePriceObj()) {
        styleKeyLabel_->setText(card_parts::text(style->key1()));
        styleValueLabel_->setText(card_parts::text(style->value1()));
        priceKeyLabel_->setText(card_parts::text(style->key2()));
        priceValueLabel_->setText(card_parts::text(style->value2()));
    }
    setMoreTextWithInfo(*modelCardObj_);
}

void StyleCell::setMoreTextWithInfo(const GRModelCardRequestObject& card) {
    const auto& style = card.stylePriceObj();
    const std::optional<std::string> title =
        style ? style->moreTitleStr() : std::optional<std::string>();
    const std::string& tips = card_parts::text(card.tipsStr());
    const float m = styleTextWidth(title, moreLabel_->font(), 640, 90);
    const float blockWidth = bounds().width();
    auto bg = moreBgView_->frame();
    auto more = moreLabel_->frame();
    if (!tips.empty()) {
        const float b = styleTextWidth(tips, discountLabel_->font(), 400, 26);
        const float end = card_parts::units(12), gap = card_parts::units(10);
        // The total is title, gap, left end, text and right end. At unit 0.5, a title of 80.3 and
        // tips of 40.2 give 80.3 + 40.2 + 12 + 5 = 137.5, centred in the block.
        const float total = m + b + 2 * end + gap;
        moreBgView_->setFrame({(blockWidth - total) / 2, bg.y(), total, bg.height()});
        moreLabel_->setFrame({0, more.y(), m, more.height()});
        const float y = card_parts::units(32), h = card_parts::units(26);
        // The three pieces meet on whole device pixels, so no light seam shows between them.
        const float scale = ui::Screen::main().scale();
        const auto snap = [scale](float x) { return std::round(x * scale) / scale; };
        // Continuing at scale 2: x0 = 85.5, x1 = 91.5, x2 = ceil(263.4) / 2 = 132, and the right
        // piece ends at 138.
        const float x0 = snap(m + gap), x1 = snap(m + gap + end);
        const float x2 = std::ceil((x1 + b) * scale) / scale;  // never narrower than the text
        discountLeft_->setFrame({x0, y, x1 - x0, h});
        discountCenter_->setFrame({x1, y, x2 - x1, h});
        discountRight_->setFrame({x2, y, snap(x2 + end) - x2, h});
        discountLabel_->setFrame({0, 0, x2 - x1, h});
    } else {
        // With no tips the box holds the title alone and the badge pieces and label shrink to
        // nothing.
        moreBgView_->setFrame({(blockWidth - m) / 2, bg.y(), m, bg.height()});
        moreLabel_->setFrame({more.x(), more.y(), m, more.height()});
        for (const auto& piece : {discountLeft_, discountCenter_, discountRight_})
            piece->setFrame({});
        discountLabel_->setFrame({});
    }
    moreLabel_->setText(card_parts::text(title));
    discountLabel_->setText(tips);
}

void StyleCell::tapMore() {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // Stays empty when there is no card or no style object; the delegate is called all the same.
    std::string url;
    if (modelCardObj_ && modelCardObj_->stylePriceObj())
        url = card_parts::text(modelCardObj_->stylePriceObj()->moreUrlStr());
    auto keep = self<StyleCell>();  // the delegate may release the block
    delegate->openMoreStylePriceWithCell_url(*this, url);
}

}  // namespace zorvan
