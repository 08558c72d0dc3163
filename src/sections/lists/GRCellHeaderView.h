#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/QVStatisticsViewBase.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The header opening a section of the hot and discover pages: a grey band, the section's
// title at the left and a red link text with an arrow at the right. A tap on the link records
// the header's statistics ids as the pending click, then reports the header's query text.
class GRCellHeaderView : public QVStatisticsViewBase {
  public:
    // The owner's action, bound to the owner (weakly); empty when the owner does not answer.
    using Action = std::function<void(const std::string& queryStyleStr)>;

    using QVStatisticsViewBase::QVStatisticsViewBase;
    void initWithFrame_target_action(const gfx::Rect& frame, Action action);
    static std::shared_ptr<GRCellHeaderView> create(const gfx::Rect& frame, Action action);

    void setTitleStr(const std::string& title);
    // The empty text hides the link, its arrow and its button; any other text shows them.
    void setRightTitleStr(const std::string& title);
    const std::string& queryStyleStr() const { return queryStyleStr_; }
    void setQueryStyleStr(std::string value) { queryStyleStr_ = std::move(value); }
    void clickToMore(ui::Button& button);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& rightTitleLabel() const { return rightTitleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImgView() const { return arrowImgView_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }

  private:
    Action action_;
    std::string queryStyleStr_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> rightTitleLabel_;
    std::shared_ptr<ui::ImageView> arrowImgView_;
    std::shared_ptr<ui::Button> moreButton_;
};

}  // namespace zorvan
