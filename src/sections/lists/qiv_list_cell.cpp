/*
 * Builds and refreshes one row of a choice popup, whose content view holds a title label, a check
 * image, a closing image and a one-point separator. create runs initWithStyle_reuseIdentifier once
 * to build these subviews. refresh_list_cell_with_title is then called for each row and switches
 * which subviews show, so a reused cell needs it before display.
 */
#include "sections/lists/qiv_list_cell.h"

#include <utility>

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {
// Title colour of a choice whose check image is hidden; a choice whose check shows gets kPopupRed
// instead.
const gfx::Color kPopupText = gfx::Color::white(51.f / 255);
const gfx::Color kPopupRed = gfx::Color::rgb255(255, 73, 120);
}  // namespace

std::shared_ptr<qiv_list_cell> qiv_list_cell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<qiv_list_cell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void qiv_list_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                  std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    title_label_ = fnd::make<ui::Label>(create_active_factory::set_sub_frame({40, 31, 300, 28}));
    title_label_->setFont(gfx::Font::systemFont(design_units(28)));
    title_label_->setTextColor(kPopupText);
    title_label_->setBackgroundColor(gfx::Color::clearColor());
    contentView()->addSubview(title_label_);
    choice_img_view_ =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({568, 29, 32, 32}));
    choice_img_view_->setImage(gfx::Image::named("qiv_list_has_choose.png"));
    contentView()->addSubview(choice_img_view_);
    // No frame here: the separator is placed in refresh_list_cell_with_title, once the row height
    // is known.
    sep_img_view_ = fnd::make<ui::View>();
    sep_img_view_->setBackgroundColor(gfx::Color::white(234.f / 255));
    contentView()->addSubview(sep_img_view_);
    last_img_view_ = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({0, 0, 40, 40}));
    last_img_view_->setImage(gfx::Image::named("qiv_list_pop_bottome.png"));
    contentView()->addSubview(last_img_view_);
}

void qiv_list_cell::refresh_list_cell_with_title(const std::string& title, bool checkHidden,
                                                 bool isLast, float h) {
    // The last row shows only the closing image, moved to x 280, with no selection highlight and a
    // light grey background.
    if (isLast) {
        title_label_->setHidden(true);
        choice_img_view_->setHidden(true);
        last_img_view_->setHidden(false);
        last_img_view_->setFrame(create_active_factory::set_sub_frame({280, 0, 40, 40}));
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        setBackgroundColor(gfx::Color::white(245.f / 255));
    } else {
        title_label_->setText(title);
        // Example: checkHidden false shows the check image and paints the title red; true hides
        // the check and keeps the title grey.
        title_label_->setTextColor(checkHidden ? kPopupText : kPopupRed);
        title_label_->setHidden(false);
        choice_img_view_->setHidden(checkHidden);
        last_img_view_->setHidden(true);
        setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        setBackgroundColor(gfx::Color::whiteColor());
    }
    // Set for both kinds of row: a one-point line across the screen width at the row bottom, e.g.
    // h 88 puts it at y 87.
    sep_img_view_->setFrame({0, h - 1, ui::Screen::main().bounds().width(), 1});
}

}  // namespace zorvan
