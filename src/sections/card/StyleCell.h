#pragma once

#include <memory>

#include "kit/StylePriceCellDelegate.h"
#include "service/GRModelCardRequestObject.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The model card's style block, 640 by 240 units: style and price rows over a centred "more"
// row (the title of the page of all styles and prices, then the tips badge when the card has
// tips). A tap on the "more" row asks the delegate to open that page.
class StyleCell : public ui::View {
  public:
    void initWithFrame(const gfx::Rect& frame);

    void setDelegate(std::weak_ptr<StylePriceCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<GRModelCardRequestObject>& modelCardObj() const { return modelCardObj_; }
    // nullptr keeps what is shown.
    void setModelCardObj(std::shared_ptr<GRModelCardRequestObject> card);
    // Lays out and fills the "more" row: text, a 10-unit gap and the badge centred as one.
    void setMoreTextWithInfo(const GRModelCardRequestObject& card);
    void tapMore();

    const std::shared_ptr<ui::Label>& styleKeyLabel() const { return styleKeyLabel_; }
    const std::shared_ptr<ui::Label>& styleValueLabel() const { return styleValueLabel_; }
    const std::shared_ptr<ui::Label>& priceKeyLabel() const { return priceKeyLabel_; }
    const std::shared_ptr<ui::Label>& priceValueLabel() const { return priceValueLabel_; }
    const std::shared_ptr<ui::View>& moreBgView() const { return moreBgView_; }
    const std::shared_ptr<ui::Label>& moreLabel() const { return moreLabel_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewLeft() const { return discountLeft_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewCenter() const { return discountCenter_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewRight() const { return discountRight_; }
    const std::shared_ptr<ui::Label>& discountLabel() const { return discountLabel_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }

  private:
    std::weak_ptr<StylePriceCellDelegate> delegate_;
    std::shared_ptr<GRModelCardRequestObject> modelCardObj_;
    std::shared_ptr<ui::Label> styleKeyLabel_;
    std::shared_ptr<ui::Label> styleValueLabel_;
    std::shared_ptr<ui::Label> priceKeyLabel_;
    std::shared_ptr<ui::Label> priceValueLabel_;
    std::shared_ptr<ui::View> moreBgView_;
    std::shared_ptr<ui::Label> moreLabel_;
    std::shared_ptr<ui::ImageView> discountLeft_;
    std::shared_ptr<ui::ImageView> discountCenter_;
    std::shared_ptr<ui::ImageView> discountRight_;
    std::shared_ptr<ui::Label> discountLabel_;
    std::shared_ptr<ui::Button> moreButton_;
};

}  // namespace zorvan
