#pragma once

#include <memory>

#include "service/CreditObject.h"
#include "ui/view.h"

namespace ui {
class Label;
}

namespace zorvan {

// The photographer card's attendance block: the attendance rate and a free remark of any
// length, which the block grows to hold.
class AttendanceRateCell : public ui::View {
  public:
    void initWithFrame(const gfx::Rect& frame);

    const std::shared_ptr<CreditObject>& creditObj() const { return creditObj_; }
    // nullptr keeps the texts shown.
    void setCreditObj(std::shared_ptr<CreditObject> credit);

    // The height the card gives the block for this record, in points: 90 units while the
    // remark takes no more than 3 points, else the remark's height and 120 units.
    static float heightForCreditObj(const std::shared_ptr<CreditObject>& credit);

    const std::shared_ptr<ui::Label>& attenRateKeyLabel() const { return attenRateKeyLabel_; }
    const std::shared_ptr<ui::Label>& attenRateValueLabel() const { return attenRateValueLabel_; }
    const std::shared_ptr<ui::Label>& remarkKeyLabel() const { return remarkKeyLabel_; }
    const std::shared_ptr<ui::Label>& remarkValueLabel() const { return remarkValueLabel_; }

  private:
    std::shared_ptr<CreditObject> creditObj_;
    std::shared_ptr<ui::Label> attenRateKeyLabel_;
    std::shared_ptr<ui::Label> attenRateValueLabel_;
    std::shared_ptr<ui::Label> remarkKeyLabel_;
    std::shared_ptr<ui::Label> remarkValueLabel_;
};

}  // namespace zorvan
