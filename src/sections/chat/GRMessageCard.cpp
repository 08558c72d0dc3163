/*
 * Builds an order card from a coloured top area and a white bar under it, with three labels and an
 * arrow, and makes the whole card one tap target. initWithFrame_target_action sets the frame,
 * attaches the tap recognizer, then creates the parts with provisional frames. setCardFrames later
 * moves them to the layout its caller computed. The recognizer is kept in tap_ so the destructor
 * can detach it.
 */
#include "sections/chat/GRMessageCard.h"

#include "kit/create_active_factory.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

std::shared_ptr<ui::Label> cardLabel(const gfx::Rect& frame, float designFont,
                                     const gfx::Color& color) {
    auto label = fnd::make<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setFont(gfx::Font::systemFont(design_units(designFont)));
    label->setTextColor(color);
    return label;
}

}  // namespace

GRMessageCard::~GRMessageCard() {
    if (tap_) removeGestureRecognizer(tap_.get());
}

void GRMessageCard::initWithFrame_target_action(const gfx::Rect& frame,
                                                std::weak_ptr<fnd::Object> target, Action action) {
    setFrame(frame);
    setUserInteractionEnabled(true);
    initGestureWithTarget_action(std::move(target), std::move(action));
    initContentView();
}

void GRMessageCard::initGestureWithTarget_action(std::weak_ptr<fnd::Object> target, Action action) {
    // A card built without an action gets no recognizer, yet it stays interaction-enabled, so taps
    // stop at the card.
    if (!action) return;
    tap_ = fnd::make<ui::TapGestureRecognizer>();
    // The binding holds the card weakly, so a tap arriving after the card is gone runs nothing.
    tap_->addTarget(std::move(target),
                    fnd::bindWeak(self<GRMessageCard>(), &GRMessageCard::runAction, action));
    addGestureRecognizer(tap_);
}

void GRMessageCard::runAction(const Action& action) {
    action(*this);
}

void GRMessageCard::initContentView() {
    topBarView_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, 100, 80});
    topBarView_->setBackgroundColor(gfx::Color::rgb255(93, 200, 178));
    topBarView_->setOpaque(true);
    addSubview(topBarView_);

    // The bar starts right under the provisional 100 by 80 top area, at y 80.
    const gfx::Rect barFrame{0, topBarView_->frame().height(), design_units(380), design_units(70)};
    bottomBarView_ = fnd::make<ui::ImageView>(barFrame);
    bottomBarView_->setBackgroundColor(gfx::Color::whiteColor());
    addSubview(bottomBarView_);

    cardTopTextLabel_ = cardLabel({0, 0, 100, 40}, 28, gfx::Color::whiteColor());
    cardTopTextLabel_->setNumberOfLines(0);
    topBarView_->addSubview(cardTopTextLabel_);
    cardMoneyTextLabel_ = cardLabel({0, 40, 100, 40}, 72, gfx::Color::whiteColor());
    topBarView_->addSubview(cardMoneyTextLabel_);
    cardTitleLabel_ = cardLabel({0, 0, 100, 40}, 28, gfx::Color::rgb255(51, 51, 51));
    bottomBarView_->addSubview(cardTitleLabel_);

    // Placed once from the bar's first frame, which is the frame users give the bar later.
    const float w = design_units(12), h = design_units(20);
    // The arrow's centre sits u(30)+u(6) in from the bar's right edge. For the u(380) bar, centreX
    // is u(380)−u(36), and the arrow starts w/2 left of that. Vertically it is centred in the
    // u(70) bar.
    const float centreX = barFrame.width() - design_units(30) - design_units(6);
    arrowView_ =
        fnd::make<ui::ImageView>(gfx::Rect{centreX - w / 2, barFrame.height() / 2 - h / 2, w, h});
    arrowView_->setImage(gfx::Image::named("cardArrow.png"));
    bottomBarView_->addSubview(arrowView_);
}

void GRMessageCard::setCardFrames(const gfx::Rect& card, const gfx::Rect& topText,
                                  const gfx::Rect& money, const gfx::Rect& titleBar) {
    setFrame(card);
    cardTopTextLabel_->setFrame(topText);
    cardMoneyTextLabel_->setFrame(money);
    bottomBarView_->setFrame(titleBar);
    cardTitleLabel_->setFrame(
        {design_units(30), 0, titleBar.width() - design_units(60), titleBar.height()});
    // The top area spans the card's width and ends where the bar begins, so the top text and
    // amount frames must lie above titleBar.y().
    topBarView_->setFrame({0, 0, card.width(), titleBar.y()});
}

}  // namespace zorvan
