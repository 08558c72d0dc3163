/*
 * Builds and fills one conversation row of the chat list. create makes the cell and runs the table
 * cell's own initialisation, after which init_view lays out the fixed subviews once. The refresh
 * method is then called for each row shown: it sets the texts and the picture, chooses whether the
 * badge and the confirmation label are visible, and sets the summary's width. Positions are in
 * design units, and the row is 140 units tall.
 */
#include "sections/chat/message_list_tbl_cell.h"

#include "fnd/format.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {
const gfx::Color kGrey = gfx::Color::rgb255(153, 153, 153);
}  // namespace

std::shared_ptr<message_list_tbl_cell> message_list_tbl_cell::create() {
    auto cell = fnd::make<message_list_tbl_cell>();
    // The cell is built with the same identifier the list dequeues by, so reused cells and new
    // ones are interchangeable.
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kIdentifier);
    return cell;
}

void message_list_tbl_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                          std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    // init_view adds every subview to contentView, so it runs only after the base initialisation.
    init_view();
}

void message_list_tbl_cell::init_view() {
    using F = create_active_factory;
    const float width = ui::Screen::main().bounds().width();
    contentView()->setBackgroundColor(gfx::Color::whiteColor());

    head_ = F::create_sub_imgview_with_frame({20, 20, 100, 100});
    // A corner radius of 25 with clipping rounds the picture; the badge is added to contentView
    // rather than to the picture, so the clipping does not cut it.
    head_->layer().setCornerRadius(25);
    head_->setClipsToBounds(true);
    contentView()->addSubview(head_);

    name_ = F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        {140, 26, 320, 34}, "", gfx::Color::clearColor(), gfx::Color::blackColor(),
        gfx::Font::systemFont(design_units(34)), gfx::TextAlignment::Left);
    contentView()->addSubview(name_);
    time_ = F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        {500, 34, 120, 26}, "", gfx::Color::clearColor(), kGrey,
        gfx::Font::systemFont(design_units(26)), gfx::TextAlignment::Right);
    contentView()->addSubview(time_);

    detail_ =
        chat_parts::label(chat_parts::units(140, 80, 480, 30), 30, kGrey, gfx::TextAlignment::Left);
    contentView()->addSubview(detail_);
    conf_ = chat_parts::label(chat_parts::units(430, 70, 200, 30), 28,
                              gfx::Color::rgb255(255, 73, 120), gfx::TextAlignment::Left);
    conf_->setHidden(true);
    contentView()->addSubview(conf_);

    // The badge sits on the picture's top-right corner. From the 20,20,100,100 frame, its x is
    // 20+100−29 = 91 units and its y is 20−4 = 16, so the 36-unit badge reaches 7 units past the
    // picture's right edge and 4 units above its top.
    const gfx::Rect head = chat_parts::units(20, 20, 100, 100);
    badge_ = fnd::make<ui::ImageView>(gfx::Rect{head.x() + head.width() - design_units(29),
                                                head.y() - design_units(4), design_units(36),
                                                design_units(36)});
    badge_->setImage(gfx::Image::named("chat_list_badge_36x36.png"));
    badge_->setHidden(true);
    contentView()->addSubview(badge_);
    badgeLabel_ = chat_parts::label(badge_->bounds(), 20, gfx::Color::whiteColor(),
                                    gfx::TextAlignment::Center);
    badge_->addSubview(badgeLabel_);

    // The one-point line lies on the row's last point, using the same 140-unit height the list
    // gives each row; it spans the screen's width rather than the cell's.
    auto separator = fnd::make<ui::View>(gfx::Rect{0, design_units(kRowHeight) - 1, width, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    contentView()->addSubview(separator);
}

void message_list_tbl_cell::refresh_tbl_with_header_name_detail_time_unread_count_conf_count(
    gfx::ImagePtr header, const std::string& name, const std::string& detail,
    const std::string& time, int unread, int conf) {
    head_->setImage(std::move(header));
    name_->setText(name);
    detail_->setText(detail);
    time_->setText(time);

    // A count of zero or less hides the badge and leaves the label's previous text in place under
    // it.
    badge_->setHidden(unread <= 0);
    // Counts above 99 show a fixed three-character text in the 16-unit font, while one or two
    // digits use the 20-unit font: 150 shows 99+ at 16 units, and 7 shows 7 at 20.
    if (unread > 99) {
        badgeLabel_->setText("99+");
        badgeLabel_->setFont(gfx::Font::systemFont(design_units(16)));
    } else if (unread > 0) {
        badgeLabel_->setText(fnd::format("%d", unread));
        badgeLabel_->setFont(gfx::Font::systemFont(design_units(20)));
    }

    conf_->setHidden(conf <= 0);
    if (conf > 0) conf_->setText(fnd::format("%d条待确认消息", conf));
    // The summary narrows while the confirmation label shows so the two do not overlap: 140+290
    // ends at 430, where that label begins. Otherwise the summary runs to 620.
    detail_->setFrame(chat_parts::units(140, 80, conf > 0 ? 290 : 480, 30));
}

}  // namespace zorvan
