/*
 * Titles the found-people list's top bar; an empty keyword falls back to the style text. The label
 * spans 360 design units from x 140 and is centred across the bar's 88-unit height.
 */
#include "sections/lists/FoundSearchSortController.h"

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

void FoundSearchSortController::initTopBar() {
    const auto& bar = addTopBarWithBackButton();
    titleLabel_ =
        fnd::make<ui::Label>(gfx::Rect{design_units(140), 0, design_units(360), design_units(88)});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::systemFont(design_units(36)));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setText(!data()->keyWord().empty() ? data()->keyWord() : data()->foundStyleStr());
    bar->addSubview(titleLabel_);
}

}  // namespace zorvan
