/*
 * Lays out a 160-unit-high user row in a 640-wide design space: a round head picture on the left,
 * a title and a subtitle stacked in a title view to its right, a disclosure arrow, and a one-unit
 * bottom separator. setTitle and setSubTitle size their labels to their text and recentre the
 * title view vertically in the row. Taps on the head picture or on the whole row are sent, by
 * selector name, to the target given at creation.
 */
#include "kit/GRUserInfoCell.h"

#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Placed inside the title view, so y scales by the width like the rest of the row.
std::shared_ptr<ui::Label> makeInfoLabel(const gfx::Rect& designFrame, const gfx::Color& color,
                                     float designFontSize) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextColor(color);
    label->setFont(gfx::Font::systemFont(design_units(designFontSize)));
    label->setTextAlignment(gfx::TextAlignment::Left);
    return label;
}

}  // namespace

void GRUserInfoCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                   std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    // Half of the 100-unit head size, so the rounded corners make the head a circle.
    const float r = design_units(50);

    background_ = factory::create_sub_imgview_with_frame({0, 0, 640, 160});
    background_->setUserInteractionEnabled(true);
    contentView()->addSubview(background_);

    headImageView_ = factory::create_sub_imgview_with_frame({30, 30, 100, 100});
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->layer().setCornerRadius(r);
    headImageView_->setClipsToBounds(true);
    headImageView_->setBackgroundColor(gfx::Color::grayColor());
    background_->addSubview(headImageView_);

    // The title view starts at 2r + 50 = 150 units, 20 units past the head's right edge at 130.
    titleView_ = fnd::make<ui::View>(gfx::Rect(2 * r + design_units(50), 0, design_units(400), design_units(160)));
    background_->addSubview(titleView_);
    titleLabel_ = makeInfoLabel({0, 0, 200, 40}, gfx::Color::blackColor(), 32);
    titleView_->addSubview(titleLabel_);
    // Its y of 50 holds only until setSubTitle places it below the title.
    subTitleLabel_ = makeInfoLabel({0, 50, 200, 40}, gfx::Color::grayColor(), 24);
    titleView_->addSubview(subTitleLabel_);

    auto arrow = fnd::make<ui::ImageView>(
        gfx::Rect(background_->frame().size.width - design_units(42), design_units(70), design_units(12), design_units(20)));
    arrow->setImage(gfx::Image::named("cardArrow.png"));
    background_->addSubview(arrow);

    // At y 159 with a height of 1, the separator forms the row's bottom line.
    auto separator = factory::create_sub_view_with_frame({0, 159, 640, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    background_->addSubview(separator);
}

void GRUserInfoCell::initWithStyle_reuseIdentifier_target(
    ui::TableViewCellStyle style, std::string reuseIdentifier,
    const std::shared_ptr<fnd::Object>& target) {
    initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    // The tap setters read target_, so they must be called after the target is set here.
    setTarget(target);
}

std::shared_ptr<GRUserInfoCell> GRUserInfoCell::create(ui::TableViewCellStyle style,
                                                       std::string reuseIdentifier,
                                                       const std::shared_ptr<fnd::Object>& target) {
    auto cell = fnd::make<GRUserInfoCell>();
    cell->initWithStyle_reuseIdentifier_target(style, std::move(reuseIdentifier), target);
    return cell;
}

void GRUserInfoCell::setHeadImage(gfx::ImagePtr image) {
    headImageView_->setImage(std::move(image));
}

gfx::Size GRUserInfoCell::measure(const ui::Label& label) const {
    // Sizes the label's text within a 600 by 200 unit bound.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {design_units(600), design_units(200)}, label.text(), label.font(), 0, gfx::TextAlignment::Left);
}

void GRUserInfoCell::centreTitleView() {
    gfx::Rect frame = titleView_->frame();
    frame.size.height =
        titleLabel_->frame().size.height + subTitleLabel_->frame().size.height + design_units(20);
    // Example: a 40-unit title and a 30-unit subtitle give a height of 90 and a y of 35, centring
    // the pair in the 160-unit row.
    frame.origin.y = (design_units(160) - frame.size.height) / 2;
    titleView_->setFrame(frame);
}

void GRUserInfoCell::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    gfx::Rect frame = titleLabel_->frame();
    frame.size = measure(*titleLabel_);
    titleLabel_->setFrame(frame);
    // The subtitle's y depends on the title's height but is only set in setSubTitle, so the title
    // should be set before the subtitle.
    centreTitleView();
}

void GRUserInfoCell::setSubTitle(const std::string& subTitle) {
    subTitleLabel_->setText(subTitle);
    gfx::Rect frame = subTitleLabel_->frame();
    frame.size = measure(*subTitleLabel_);
    frame.origin.y = titleLabel_->frame().size.height + design_units(20);
    subTitleLabel_->setFrame(frame);
    centreTitleView();
}

void GRUserInfoCell::setTapHeadImageAction(const std::string& selector) {
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    // Each call adds another recognizer, so calling it twice sends two actions per tap.
    tap->addTarget(target_, selector);
    headImageView_->addGestureRecognizer(tap);
}

void GRUserInfoCell::setTapUserInfoAction(const std::string& selector) {
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    tap->addTarget(target_, selector);
    contentView()->addGestureRecognizer(tap);
}

}  // namespace zorvan
