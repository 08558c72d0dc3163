/*
 * Builds the section header in code and wires its link tap. The top 20 units are a grey band edged
 * by two line pictures. Below it, over 90 units, sit a left title label, a right link label with a
 * transparent button over its whole area, and an arrow. initWithFrame_target_action must run
 * before the setters, because they dereference the labels it creates; create does both in that
 * order. A tap reaches clickToMore, which records statistics first and only then calls the stored
 * action with queryStyleStr_.
 */
#include "sections/lists/GRCellHeaderView.h"

#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

}  // namespace

void GRCellHeaderView::initWithFrame_target_action(const gfx::Rect& frame, Action action) {
    setFrame(frame);
    action_ = std::move(action);

    // The band is 640 by 20 at the top. The two 2-unit lines at y 0 and y 18 cover its top and
    // bottom edges.
    auto band = factory::create_sub_view_with_frame({0, 0, 640, 20});
    band->setBackgroundColor(NSColor::HexadecimalColor("EEEEEE"));
    addSubview(band);
    for (float y : {0.0f, 18.0f}) {
        auto line = factory::create_sub_imgview_with_frame({0, y, 640, 2});
        line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
        band->addSubview(line);
    }

    // Both labels start at y 20 and are 90 high, so they fill the area under the band.
    titleLabel_ = fnd::make<ui::Label>(factory::set_sub_frame({30, 20, 400, 90}));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Left);
    titleLabel_->setFont(gfx::Font::systemFont(design_units(32)));
    titleLabel_->setTextColor(gfx::Color::blackColor());
    addSubview(titleLabel_);

    // The link spans x 320 to 578 and is right aligned, so its text ends 20 units before the arrow
    // at x 598.
    rightTitleLabel_ = fnd::make<ui::Label>(factory::set_sub_frame({320, 20, 258, 90}));
    rightTitleLabel_->setBackgroundColor(gfx::Color::clearColor());
    rightTitleLabel_->setTextAlignment(gfx::TextAlignment::Right);
    rightTitleLabel_->setFont(gfx::Font::systemFont(design_units(24)));
    rightTitleLabel_->setTextColor(gfx::Color::rgb255(255, 73, 120));
    // The button is a subview of this label, so the label must accept touches for the button to
    // receive them.
    rightTitleLabel_->setUserInteractionEnabled(true);
    addSubview(rightTitleLabel_);

    // The button's frame is built from the label's size at origin 0,0 in the label's coordinates,
    // so the label's frame must already be set.
    moreButton_ = fnd::make<ui::Button>(
        gfx::Rect(0, 0, rightTitleLabel_->frame().width(), rightTitleLabel_->frame().height()));
    moreButton_->setBackgroundColor(gfx::Color::clearColor());
    moreButton_->addTarget(self<GRCellHeaderView>(), &GRCellHeaderView::clickToMore,
                           ui::ControlEvent::TouchUpInside);
    rightTitleLabel_->addSubview(moreButton_);

    // Centred in the 90 units under the band.
    arrowImgView_ = factory::create_sub_imgview_with_frame({598, 20 + (90 - 20) / 2.0f, 12, 20});
    arrowImgView_->setImage(gfx::Image::named("ArrowRightRed.png"));
    addSubview(arrowImgView_);
}

std::shared_ptr<GRCellHeaderView> GRCellHeaderView::create(const gfx::Rect& frame, Action action) {
    auto header = fnd::make<GRCellHeaderView>();
    header->initWithFrame_target_action(frame, std::move(action));
    return header;
}

void GRCellHeaderView::setTitleStr(const std::string& title) {
    titleLabel_->setText(title);
}

void GRCellHeaderView::setRightTitleStr(const std::string& title) {
    const bool hidden = title.empty();
    rightTitleLabel_->setHidden(hidden);
    arrowImgView_->setHidden(hidden);
    // The text is set even when hidden, so an empty title leaves the label holding empty text.
    rightTitleLabel_->setText(title);
}

void GRCellHeaderView::clickToMore(ui::Button&) {
    // Statistics are recorded even when no action is bound.
    setStatisticsInfo();
    if (action_) action_(queryStyleStr_);
}

}  // namespace zorvan
