/*
 * Shows a model's height, weight, cup size and measurements in four 160-unit columns.
 * initWithFrame builds them once and setFigureObj fills them in that column order.
 */
#include "sections/card/FigureCell.h"

#include "sections/card/card_block_parts.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

void FigureCell::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    static const char* const icons[] = {"FigureHeight.png", "FigureWeight.png", "FigureCupSize.png",
                                        "FigureBWH.png"};
    for (int c = 0; c < 4; ++c) {
        // Each 76-unit icon starts 42 units into its column, so its centre falls on the column's
        // middle at 80.
        addSubview(card_parts::picture(card_parts::rect(42 + 160 * c, 40, 76, 76), icons[c]));
        labels_[c] = card_parts::label(card_parts::rect(160 * c, 130, 160, 34), 28,
                                       gfx::Color::blackColor(), gfx::TextAlignment::Center);
        addSubview(labels_[c]);
    }
}

void FigureCell::setFigureObj(std::shared_ptr<FigureObject> figure) {
    figureObj_ = std::move(figure);
    if (!figureObj_) return;
    labels_[0]->setText(card_parts::text(figureObj_->heightStr()));
    labels_[1]->setText(card_parts::text(figureObj_->weightStr()));
    labels_[2]->setText(card_parts::text(figureObj_->cupSizeStr()));
    labels_[3]->setText(card_parts::text(figureObj_->bwhSizeStr()));
}

}  // namespace zorvan
