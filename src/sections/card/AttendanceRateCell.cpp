/*
 * Lays out the attendance block's labels once in initWithFrame and fills them from a CreditObject
 * in setCreditObj. It also resizes the remark label to the remark's measured size.
 * heightForCreditObj uses the same measure, so the block's height matches the label.
 */
#include "sections/card/AttendanceRateCell.h"

#include "sections/card/card_block_parts.h"
#include "ui/label.h"

namespace zorvan {

void AttendanceRateCell::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    addSubview(card_parts::line(card_parts::rect(160, 1, 640, 1)));
    attenRateKeyLabel_ = card_parts::keyLabel(card_parts::rect(30, 30, 100, 30));
    addSubview(attenRateKeyLabel_);
    attenRateValueLabel_ = card_parts::valueLabel(card_parts::rect(160, 30, 500, 30));
    addSubview(attenRateValueLabel_);
    remarkKeyLabel_ = card_parts::keyLabel(card_parts::rect(30, 90, 100, 30));
    addSubview(remarkKeyLabel_);
    remarkValueLabel_ = card_parts::valueLabel(card_parts::rect(160, 90, 480, 150));
    // Zero lines lets the remark wrap to any length.
    remarkValueLabel_->setNumberOfLines(0);
    addSubview(remarkValueLabel_);
}

void AttendanceRateCell::setCreditObj(std::shared_ptr<CreditObject> credit) {
    creditObj_ = std::move(credit);
    // A null record leaves the previous texts in place.
    if (!creditObj_) return;
    attenRateKeyLabel_->setText(card_parts::text(creditObj_->attendanceRateKey()));
    attenRateValueLabel_->setText(card_parts::text(creditObj_->attendanceRateValue()));
    remarkKeyLabel_->setText(card_parts::text(creditObj_->remarkKey()));
    remarkValueLabel_->setText(card_parts::text(creditObj_->remarkValue()));
    // An empty remark keeps the initial 480 by 150 frame.
    if (card_parts::text(creditObj_->remarkValue()).empty()) return;
    auto frame = remarkValueLabel_->frame();
    const auto size = card_parts::remarkSize(creditObj_->remarkValue());
    // Keeps the label's origin and takes the size from remarkSize, the measure heightForCreditObj
    // also uses.
    remarkValueLabel_->setFrame({frame.x(), frame.y(), size.width, size.height});
}

float AttendanceRateCell::heightForCreditObj(const std::shared_ptr<CreditObject>& credit) {
    // A null record counts as a remark 0 points high.
    const float remark = credit ? card_parts::remarkSize(credit->remarkValue()).height : 0;
    // Example: a remark 40 points high gives 40 + units(120); any remark up to 3 points high gives
    // units(90).
    return remark <= 3 ? card_parts::units(90) : remark + card_parts::units(120);
}

}  // namespace zorvan
