#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "service/CreditObject.h"
#include "ui/view.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// The credit block, 640 by 150 units: the evaluation score with five stars and the number of
// bookings. The whole block is one tap target that opens the person's evaluations.
class CreditCell : public ui::View {
  public:
    using Action = std::function<void(CreditCell&)>;

    ~CreditCell() override;
    // The action runs only while the target lives.
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);

    const std::shared_ptr<CreditObject>& creditObj() const { return creditObj_; }
    // nullptr keeps the texts shown.
    void setCreditObj(std::shared_ptr<CreditObject> credit);

    // Lit stars for a score: star i is lit when i < v / 2, v the score's leading whole number.
    static int litStars(const std::optional<std::string>& value);

    const std::shared_ptr<ui::Label>& evaluateKeyLabel() const { return evaluateKeyLabel_; }
    const std::shared_ptr<ui::Label>& evaluateValueLabel() const { return evaluateValueLabel_; }
    const std::shared_ptr<ui::ImageView>& evaluateImgView() const { return evaluateImgView_; }
    const std::shared_ptr<ui::Label>& kitrelNumKeyLabel() const { return kitrelNumKeyLabel_; }
    const std::shared_ptr<ui::Label>& kitrelNumValueLabel() const { return kitrelNumValueLabel_; }
    const std::array<std::shared_ptr<ui::ImageView>, 5>& stars() const { return stars_; }

  private:
    void initContentView();
    void drawStars();

    std::shared_ptr<CreditObject> creditObj_;
    std::shared_ptr<ui::Label> evaluateKeyLabel_;
    std::shared_ptr<ui::Label> evaluateValueLabel_;
    std::shared_ptr<ui::ImageView> evaluateImgView_;
    std::shared_ptr<ui::Label> kitrelNumKeyLabel_;
    std::shared_ptr<ui::Label> kitrelNumValueLabel_;
    std::array<std::shared_ptr<ui::ImageView>, 5> stars_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
