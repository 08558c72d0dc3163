/*
 * Describes one settings row and draws it. The factory creates a record and fills it through the
 * init method. The cell creates its label and grey separator once, and refresh_by_setting_unit
 * then applies a record's colours, text, frames and alignment. A reused cell therefore shows
 * whichever row it is given last.
 */
#include "sections/mine/settings/my_setting_unit_cell.h"

#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "ui/label.h"

namespace zorvan {

void my_setting_unit_data::init_with_word_bg_c_height_with_rect_with_align_with_sep_rect(
    std::optional<std::string> word, const gfx::Color& bg, float cellHeight,
    const gfx::Rect& wordRect, int align, const gfx::Rect& sepRect) {
    word_ = std::move(word);
    bgColor_ = bg;
    cellHeight_ = cellHeight;
    wordRect_ = wordRect;
    align_ = align;
    sepRect_ = sepRect;
}

std::shared_ptr<my_setting_unit_data>
my_setting_unit_data::return_setting_unit_by_word_bg_c_height_with_rect_with_align_with_sep_rect(
    std::optional<std::string> word, const gfx::Color& bg, float cellHeight,
    const gfx::Rect& wordRect, int align, const gfx::Rect& sepRect) {
    auto unit = fnd::make<my_setting_unit_data>();
    unit->init_with_word_bg_c_height_with_rect_with_align_with_sep_rect(
        std::move(word), bg, cellHeight, wordRect, align, sepRect);
    return unit;
}

void my_setting_unit_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    // The label's background is clear so that the content view's colour, which refresh sets per
    // row, shows through.
    label_ = fnd::make<ui::Label>();
    label_->setBackgroundColor(gfx::Color::clearColor());
    label_->setFont(gfx::Font::systemFont(design_units(30)));
    contentView()->addSubview(label_);
    // The separator's frame is left unset here and only comes from the record on refresh.
    separator_ = fnd::make<ui::View>();
    separator_->setBackgroundColor(gfx::Color::rgb255(210, 210, 210));
    contentView()->addSubview(separator_);
}

void my_setting_unit_cell::refresh_by_setting_unit(const my_setting_unit_data& unit) {
    contentView()->setBackgroundColor(unit.bg_color());
    // A spacer record has no word and yields an empty text, so a reused cell drops the previous
    // row's text.
    label_->setText(unit.word().value_or(""));
    label_->setFrame(unit.word_rect());
    // Only align 1 centres the text; 0 or any other value gives left alignment.
    label_->setTextAlignment(unit.align() == 1 ? gfx::TextAlignment::Center
                                               : gfx::TextAlignment::Left);
    separator_->setFrame(unit.sep_rect());
}

}  // namespace zorvan
