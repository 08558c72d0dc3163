#pragma once

#include <array>
#include <memory>

#include "service/FigureObject.h"
#include "ui/view.h"

namespace ui {
class Label;
}

namespace zorvan {

// The model card's figure block, 640 by 194 units: height, weight, cup size and measurements in
// four columns, each text under its icon exactly as the answer gives it.
class FigureCell : public ui::View {
  public:
    void initWithFrame(const gfx::Rect& frame);

    const std::shared_ptr<FigureObject>& figureObj() const { return figureObj_; }
    // nullptr keeps the texts shown.
    void setFigureObj(std::shared_ptr<FigureObject> figure);

    const std::shared_ptr<ui::Label>& heightLabel() const { return labels_[0]; }
    const std::shared_ptr<ui::Label>& weightLabel() const { return labels_[1]; }
    const std::shared_ptr<ui::Label>& cupSizeLabel() const { return labels_[2]; }
    const std::shared_ptr<ui::Label>& bwhSizeLabel() const { return labels_[3]; }

  private:
    std::shared_ptr<FigureObject> figureObj_;
    std::array<std::shared_ptr<ui::Label>, 4> labels_;
};

}  // namespace zorvan
