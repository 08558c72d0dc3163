/*
 * Lays out a list row. The cell's content view holds a container with a round head picture and
 * three labels, plus a separator line, all placed at creation. The setters only change the picture
 * or a label's text.
 */
#include "kit/GRTableCell.h"

#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Every cell label starts empty on a clear background, with its design font size passed through
// fit_width_to_bound.
std::shared_ptr<ui::Label> makeCellLabel(const gfx::Rect& designFrame, const gfx::Color& color,
                                     float designFontSize, gfx::TextAlignment align) {
    return factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        designFrame, "", gfx::Color::clearColor(), color,
        gfx::Font::systemFont(factory::fit_width_to_bound(designFontSize)), align);
}

}  // namespace

void GRTableCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    setBackgroundColor(gfx::Color::clearColor());
    // A height under 10 counts as unset and becomes 80. create calls this right after
    // construction, so a cell made by it always uses 80.
    if (cellHeight_ < 10) cellHeight_ = 80;

    // The container is 320 wide at the chosen height and has user interaction turned on, so its
    // subviews can take touches.
    container_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, 320, cellHeight_));
    container_->setUserInteractionEnabled(true);
    contentView()->addSubview(container_);

    headImageView_ = factory::create_sub_imgview_with_frame({20, 20, 100, 100});
    // The corner radius is half the picture's 100-unit side, and clipping cuts the picture to it.
    headImageView_->layer().setCornerRadius(factory::fit_width_to_bound(50));
    headImageView_->setClipsToBounds(true);
    container_->addSubview(headImageView_);

    titleLabel_ =
        makeCellLabel({140, 0, 320, 140}, gfx::Color::blackColor(), 32, gfx::TextAlignment::Left);
    container_->addSubview(titleLabel_);
    subTitleLabel_ =
        makeCellLabel({140, 0, 200, 140}, gfx::Color::grayColor(), 24, gfx::TextAlignment::Left);
    container_->addSubview(subTitleLabel_);
    rightTitleLabel_ = makeCellLabel({340, 0, 200, 140}, NSColor::HexadecimalColor("999999"), 24,
                                 gfx::TextAlignment::Right);
    container_->addSubview(rightTitleLabel_);

    // The separator is added to the content view directly, outside the container.
    auto separator = factory::create_sub_view_with_frame({0, 139, 640, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    contentView()->addSubview(separator);
}

std::shared_ptr<GRTableCell> GRTableCell::create(ui::TableViewCellStyle style,
                                                 std::string reuseIdentifier) {
    auto cell = fnd::make<GRTableCell>();
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void GRTableCell::setHeadImage(gfx::ImagePtr image) {
    headImageView_->setImage(std::move(image));
}

void GRTableCell::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void GRTableCell::setSubTitle(const std::string& subTitle) {
    subTitleLabel_->setText(subTitle);
}

void GRTableCell::setRightTitle(const std::string& rightTitle) {
    rightTitleLabel_->setText(rightTitle);
}

}  // namespace zorvan
