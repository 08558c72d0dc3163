/*
 * Shows the credit block: an evaluation key with five star images, a score text, a bookings count,
 * an arrow and an optional tap on the whole block. initWithFrame_target_action sets the frame
 * first, wires the tap, then builds the subviews. setCreditObj fills the texts and redraws the
 * stars from the same score text it shows.
 */
#include "sections/card/CreditCell.h"

#include <algorithm>

#include "fnd/str.h"
#include "sections/card/card_block_parts.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

CreditCell::~CreditCell() {
    if (tap_) removeGestureRecognizer(tap_.get());
}

void CreditCell::initWithFrame_target_action(const gfx::Rect& frame,
                                             std::weak_ptr<fnd::Object> target, Action action) {
    setFrame(frame);
    setUserInteractionEnabled(true);
    // Without an action no recognizer is made, so the block takes touches but reacts to none.
    if (action) {
        tap_ = fnd::make<ui::TapGestureRecognizer>();
        tap_->addTarget(std::move(target), fnd::bindWeak(self<CreditCell>(), action));
        addGestureRecognizer(tap_);
    }
    // This runs after setFrame because the arrow is placed from the bounds at build time. A frame
    // set later leaves the arrow where it was.
    initContentView();
}

void CreditCell::initContentView() {
    evaluateKeyLabel_ = card_parts::keyLabel(card_parts::rect(30, 30, 100, 30));
    addSubview(evaluateKeyLabel_);
    evaluateImgView_ = fnd::make<ui::ImageView>(card_parts::rect(160, 30, 184, 24));
    addSubview(evaluateImgView_);
    const float half = card_parts::units(12);
    // Star centres sit 40 units apart from the image view's left edge (0, 40, 80, 120, 160), and
    // each star is 24 units square around its centre.
    for (int i = 0; i < 5; ++i) {
        const float centre = card_parts::units(40 * i);
        stars_[i] = fnd::make<ui::ImageView>(gfx::Rect{centre - half, 0, 2 * half, 2 * half});
        stars_[i]->setImage(gfx::Image::named("no_star.png"));
        evaluateImgView_->addSubview(stars_[i]);
    }
    evaluateValueLabel_ = card_parts::label(card_parts::rect(364, 30, 300, 30), 24,
                                            card_parts::kKeyColor, gfx::TextAlignment::Left);
    addSubview(evaluateValueLabel_);
    kitrelNumKeyLabel_ = card_parts::keyLabel(card_parts::rect(30, 90, 100, 30));
    addSubview(kitrelNumKeyLabel_);
    kitrelNumValueLabel_ = card_parts::valueLabel(card_parts::rect(160, 90, 300, 30));
    addSubview(kitrelNumValueLabel_);
    const float w = bounds().width(), h = bounds().height();
    addSubview(card_parts::picture({w - card_parts::units(42), (h - card_parts::units(20)) / 2,
                                    card_parts::units(12), card_parts::units(20)},
                                   "cardArrow.png"));
}

int CreditCell::litStars(const std::optional<std::string>& value) {
    // A score out of ten: truncated halves, so 9 lights four stars and 1 none.
    const int v = fnd::str::intValue(card_parts::text(value));
    return std::clamp(v / 2, 0, 5);
}

void CreditCell::setCreditObj(std::shared_ptr<CreditObject> credit) {
    creditObj_ = std::move(credit);
    if (!creditObj_) return;
    evaluateKeyLabel_->setText(card_parts::text(creditObj_->evaluateKey()));
    kitrelNumKeyLabel_->setText(card_parts::text(creditObj_->kitrelNumKey()));
    kitrelNumValueLabel_->setText(card_parts::text(creditObj_->kitrelNumValue()));
    // A part the answer left out shows as nothing rather than "(null)".
    evaluateValueLabel_->setText(card_parts::text(creditObj_->evaluateValue()) +
                                 card_parts::text(creditObj_->evaluateUnit()));
    // drawStars relies on creditObj_ being set, which the early return above guarantees.
    drawStars();
}

void CreditCell::drawStars() {
    const int lit = litStars(creditObj_->evaluateValue());
    // Every star is set each time, so a lower score turns off stars lit by an earlier one.
    for (int i = 0; i < 5; ++i)
        stars_[i]->setImage(gfx::Image::named(i < lit ? "star.png" : "no_star.png"));
}

}  // namespace zorvan
