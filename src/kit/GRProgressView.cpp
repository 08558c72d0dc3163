/*
 * Draws a circular progress ring with a centred percentage label. create builds the view with its
 * colours, ring radius and stroke width, and adds the label. setProgress and the colour setters
 * store a value and ask for a redraw. drawRect strokes the whole ring in the empty colour, then
 * the done part over it in the inner colour.
 */
#include "kit/GRProgressView.h"

#include <numbers>

#include "fnd/format.h"
#include "gfx/context.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"

namespace zorvan {

std::shared_ptr<GRProgressView> GRProgressView::create(const gfx::Rect& frame) {
    auto view = fnd::make<GRProgressView>();
    view->setFrame(frame);
    view->setOpaque(false);
    view->setBackgroundColor(gfx::Color::clearColor());
    view->emptyColor_ = NSColor::HexadecimalColor("1a1a1a");
    view->innerColor_ = NSColor::HexadecimalColor("ffffff");
    view->radius_ = design_units(36);
    view->width_ = design_units(8);
    // The 80 by 60 label is centred in the frame: a 200 by 200 frame puts it at (60, 70).
    view->label_ = fnd::make<ui::Label>(
        gfx::Rect{(frame.width() - 80) / 2, (frame.height() - 60) / 2, 80, 60});
    view->label_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                      ui::AutoresizingMask::FlexibleHeight);
    view->label_->layer().setCornerRadius(20);
    view->label_->setBackgroundColor(gfx::Color::clearColor());
    view->label_->setTextColor(gfx::Color::whiteColor());
    view->label_->setTextAlignment(gfx::TextAlignment::Center);
    view->label_->setFont(gfx::Font::systemFont(design_units(18)));
    view->addSubview(view->label_);
    return view;
}

void GRProgressView::setProgress(float progress) {
    progress_ = progress;
    label_->setText(fnd::format("%d%@", int(progress * 100), std::string("%")));
    setNeedsDisplay();
}

void GRProgressView::setEmptyColor(const gfx::Color& color) {
    emptyColor_ = color;
    setNeedsDisplay();
}

void GRProgressView::setInnerColor(const gfx::Color& color) {
    innerColor_ = color;
    setNeedsDisplay();
}

// Both strokes share the centre, radius and width, so the done arc lies exactly on the full ring.
// The arc starts at minus half pi, the top; for progress 0.25 it ends at 0, a quarter turn on.
void GRProgressView::drawRect(gfx::Context& context, const gfx::Rect&) {
    constexpr float pi = std::numbers::pi_v<float>;
    const gfx::Point centre{bounds().width() / 2, bounds().height() / 2};
    context.setLineWidth(width_);
    context.setLineCap(gfx::LineCap::Round);
    context.setStrokeColor(emptyColor_);
    context.beginPath();
    context.addArc(centre, radius_, 0, 2 * pi, true);
    context.strokeCurrentPath();
    context.setStrokeColor(innerColor_);
    context.beginPath();
    context.addArc(centre, radius_, -pi / 2, progress_ * 2 * pi - pi / 2, true);
    context.strokeCurrentPath();
}

}  // namespace zorvan
