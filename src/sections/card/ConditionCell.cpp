/*
 * Shows a model card's booking conditions as key and value rows. initWithFrame builds the subviews
 * once, setConditionObj fills them from a ConditionObject, and heightForConditionObj gives the row
 * height for the same object. The layout must exist before a condition is set, because
 * setConditionObj writes straight into those subviews.
 */
#include "sections/card/ConditionCell.h"

#include "sections/card/card_block_parts.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

void ConditionCell::initWithFrame(const gfx::Rect& frame) {
    using namespace card_parts;
    setFrame(frame);
    creditReqKeyLabel_ = keyLabel(rect(30, 30, 100, 30));
    addSubview(creditReqKeyLabel_);
    creditReqValueImgView_ = fnd::make<ui::ImageView>(rect(160, 29, 125, 32));
    addSubview(creditReqValueImgView_);
    shootNumKeyLabel_ = keyLabel(rect(30, 90, 100, 30));
    addSubview(shootNumKeyLabel_);
    shootNumValueLabel_ = valueLabel(rect(160, 90, 500, 30));
    addSubview(shootNumValueLabel_);
    remarkLine_ = line(rect(160, 149, 640, 1));
    // The separator stays hidden until a condition brings both a remark key and a remark text.
    remarkLine_->setHidden(true);
    addSubview(remarkLine_);
    remarkKeyLabel_ = keyLabel(rect(30, 180, 100, 30));
    addSubview(remarkKeyLabel_);
    remarkValueLabel_ = valueLabel(rect(160, 180, 480, 150));
    remarkValueLabel_->setNumberOfLines(0);
    addSubview(remarkValueLabel_);
}

void ConditionCell::setConditionObj(std::shared_ptr<ConditionObject> condition) {
    conditionObj_ = std::move(condition);
    if (!conditionObj_) return;
    const auto& c = *conditionObj_;
    creditReqKeyLabel_->setText(card_parts::text(c.creditGradeKey()));
    shootNumKeyLabel_->setText(card_parts::text(c.shootNumKey()));
    shootNumValueLabel_->setText(card_parts::text(c.shootNumValue()));
    remarkKeyLabel_->setText(card_parts::text(c.remarkKey()));
    remarkValueLabel_->setText(card_parts::text(c.remarkValue()));
    // The remark label keeps its origin and takes the size measured for its text, so a long remark
    // grows downward. heightForConditionObj measures with the same remarkSize, so the cell and its
    // row agree.
    const auto frame = remarkValueLabel_->frame();
    const auto size = card_parts::remarkSize(c.remarkValue());
    remarkValueLabel_->setFrame({frame.x(), frame.y(), size.width, size.height});
    remarkLine_->setHidden(card_parts::text(c.remarkValue()).empty() ||
                           card_parts::text(c.remarkKey()).empty());
    const auto badge =
        card_parts::gradePicture("UserinfoGradeV", card_parts::text(c.creditGradeValue()));
    // A grade with no picture clears the badge here rather than keeping the previous one.
    creditReqValueImgView_->setImage(badge ? gfx::Image::named(*badge) : nullptr);
}

float ConditionCell::heightForConditionObj(const std::shared_ptr<ConditionObject>& condition) {
    // A null condition counts as a zero-height remark and so gets the short row.
    const float remark = condition ? card_parts::remarkSize(condition->remarkValue()).height : 0;
    return remark <= 3 ? card_parts::units(150) : remark + card_parts::units(210);
}

}  // namespace zorvan
