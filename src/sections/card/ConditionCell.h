#pragma once

#include <memory>

#include "service/ConditionObject.h"
#include "ui/view.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The model card's booking conditions: the credit grade a photographer must have (a badge), the
// number of people per shoot, and a free remark of any length under a separator.
class ConditionCell : public ui::View {
  public:
    void initWithFrame(const gfx::Rect& frame);

    const std::shared_ptr<ConditionObject>& conditionObj() const { return conditionObj_; }
    // nullptr keeps what is shown.
    void setConditionObj(std::shared_ptr<ConditionObject> condition);

    // The height the card gives the block, in points: 150 units while the remark takes no
    // more than 3 points, else the remark's height and 210 units.
    static float heightForConditionObj(const std::shared_ptr<ConditionObject>& condition);

    const std::shared_ptr<ui::Label>& creditReqKeyLabel() const { return creditReqKeyLabel_; }
    const std::shared_ptr<ui::ImageView>& creditReqValueImgView() const {
        return creditReqValueImgView_;
    }
    const std::shared_ptr<ui::Label>& shootNumKeyLabel() const { return shootNumKeyLabel_; }
    const std::shared_ptr<ui::Label>& shootNumValueLabel() const { return shootNumValueLabel_; }
    const std::shared_ptr<ui::Label>& remarkKeyLabel() const { return remarkKeyLabel_; }
    const std::shared_ptr<ui::Label>& remarkValueLabel() const { return remarkValueLabel_; }
    const std::shared_ptr<ui::View>& remarkLine() const { return remarkLine_; }

  private:
    std::shared_ptr<ConditionObject> conditionObj_;
    std::shared_ptr<ui::Label> creditReqKeyLabel_;
    std::shared_ptr<ui::ImageView> creditReqValueImgView_;
    std::shared_ptr<ui::Label> shootNumKeyLabel_;
    std::shared_ptr<ui::Label> shootNumValueLabel_;
    std::shared_ptr<ui::Label> remarkKeyLabel_;
    std::shared_ptr<ui::Label> remarkValueLabel_;
    std::shared_ptr<ui::View> remarkLine_;
};

}  // namespace zorvan
