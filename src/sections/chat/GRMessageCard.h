#pragma once

#include <functional>
#include <memory>

#include "gfx/geometry.h"
#include "ui/image_view.h"

namespace ui {
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// An order card inside a chat: a coloured top area with a short text and a large amount over a
// white bar with a title and an arrow. The whole card is one tap target. The card only builds
// its parts; its user sets the texts and then the frames (setCardFrames does the usual order).
class GRMessageCard : public ui::ImageView {
  public:
    using Action = std::function<void(GRMessageCard&)>;

    ~GRMessageCard() override;
    // The action runs once per tap, only while the target lives.
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);

    // Places the parts: the card, its top text and amount (card coordinates), the title bar
    // across the bottom, the title inside that bar and the top area above it.
    void setCardFrames(const gfx::Rect& card, const gfx::Rect& topText, const gfx::Rect& money,
                       const gfx::Rect& titleBar);

    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    void setTopBarView(std::shared_ptr<ui::ImageView> v) { topBarView_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& bottomBarView() const { return bottomBarView_; }
    void setBottomBarView(std::shared_ptr<ui::ImageView> v) { bottomBarView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& cardTopTextLabel() const { return cardTopTextLabel_; }
    void setCardTopTextLabel(std::shared_ptr<ui::Label> v) { cardTopTextLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& cardMoneyTextLabel() const { return cardMoneyTextLabel_; }
    void setCardMoneyTextLabel(std::shared_ptr<ui::Label> v) { cardMoneyTextLabel_ = std::move(v); }
    const std::shared_ptr<ui::Label>& cardTitleLabel() const { return cardTitleLabel_; }
    void setCardTitleLabel(std::shared_ptr<ui::Label> v) { cardTitleLabel_ = std::move(v); }
    const std::shared_ptr<ui::ImageView>& arrowView() const { return arrowView_; }

  private:
    void initGestureWithTarget_action(std::weak_ptr<fnd::Object> target, Action action);
    void runAction(const Action& action);
    void initContentView();

    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::ImageView> bottomBarView_;
    std::shared_ptr<ui::Label> cardTopTextLabel_;
    std::shared_ptr<ui::Label> cardMoneyTextLabel_;
    std::shared_ptr<ui::Label> cardTitleLabel_;
    std::shared_ptr<ui::ImageView> arrowView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
