/*
 * Builds a friend group row's subviews once, at init, with frames in design units: an icon, a
 * title, a right-aligned count, an arrow and a bottom separator. create makes the cell and runs
 * that init, and the three setters only change the icon, title or count text afterwards.
 */
#include "sections/mine/GRGroupCell.h"

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Makes a label with a clear background, black text and no text yet; the font size passes through
// fit_width_to_bound before use.
std::shared_ptr<ui::Label> groupLabel(const gfx::Rect& designFrame, float designFontSize,
                                      gfx::TextAlignment align) {
    return factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        designFrame, "", gfx::Color::clearColor(), gfx::Color::blackColor(),
        gfx::Font::systemFont(factory::fit_width_to_bound(designFontSize)), align);
}

}  // namespace

void GRGroupCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    iconImgView_ = factory::create_sub_imgview_with_frame({20, 20, 100, 100});
    contentView()->addSubview(iconImgView_);
    // The title stops where the number begins.
    titleLabel_ = groupLabel({140, 0, 328, kHeightUnits}, 32, gfx::TextAlignment::Left);
    contentView()->addSubview(titleLabel_);
    // Spans 468 to 588, right-aligned, so the count ends 20 units short of the arrow at 608.
    numberLabel_ = groupLabel({468, 0, 120, kHeightUnits}, 24, gfx::TextAlignment::Right);
    contentView()->addSubview(numberLabel_);
    // Sits at y 60 and is 20 high, so its middle is at 70, half of the 140-unit row.
    auto arrow = factory::create_sub_imgview_with_frame({608, 60, 12, 20});
    arrow->setImage(gfx::Image::named("cardArrow.png"));
    contentView()->addSubview(arrow);
    // One unit high at y 139, the row's last unit.
    auto line = factory::create_sub_view_with_frame({0, kHeightUnits - 1, 640, 1});
    const float grey = 221.0f / 255.0f;
    line->setBackgroundColor(gfx::Color::rgba(grey, grey, grey, 1));
    contentView()->addSubview(line);
}

std::shared_ptr<GRGroupCell> GRGroupCell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<GRGroupCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void GRGroupCell::setIconImage(gfx::ImagePtr image) {
    iconImgView_->setImage(std::move(image));
}

void GRGroupCell::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void GRGroupCell::setNumber(const std::string& number) {
    numberLabel_->setText(number);
}

}  // namespace zorvan
