/*
 * Builds and fills the evaluation row. create runs the table-cell initialiser and then init_view,
 * which makes the name label, the wrapping comment label, the time label, five star pictures and
 * the separator once. The two refresh methods then reposition, fill and show or hide those same
 * views, so a reused cell keeps them. The record refresh shows the name, time and stars and sizes
 * the comment from the row height. The loading refresh hides them, starts the progress picture and
 * puts the loading text into the comment label.
 */
#include "sections/mine/qiv_model_pj_cell.h"

#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Every fixed frame below is given in design units and scaled here one component at a time.
gfx::Rect pjCellUnits(float x, float y, float w, float h) {
    return {design_units(x), design_units(y), design_units(w), design_units(h)};
}

// Common label setup: a clear background so the cell colour shows through, and left alignment;
// each caller sets colour, lines and frame.
std::shared_ptr<ui::Label> pjCellLabel(const gfx::Font& font) {
    auto label = fnd::make<ui::Label>();
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Left);
    return label;
}

}  // namespace

std::shared_ptr<qiv_model_pj_cell> qiv_model_pj_cell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<qiv_model_pj_cell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void qiv_model_pj_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                      std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    init_view();
}

void qiv_model_pj_cell::init_view() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = contentView();

    name_label_ = pjCellLabel(gfx::Font::boldSystemFont(design_units(32)));
    name_label_->setTextColor(gfx::Color::rgb255(51, 51, 51));
    name_label_->setFrame(pjCellUnits(30, 40, 300, 32));
    content->addSubview(name_label_);

    txt_label_ = pjCellLabel(gfx::Font::systemFont(design_units(28)));
    // Zero lines lets the comment wrap over as many lines as its frame height allows; the
    // controller measures that height with the same font and 580-unit width.
    txt_label_->setNumberOfLines(0);
    content->addSubview(txt_label_);

    time_label_ = pjCellLabel(gfx::Font::systemFont(design_units(28)));
    content->addSubview(time_label_);

    for (int i = 0; i < kStarCount; ++i) {
        // Stars sit 28 units apart from x 478: the fifth (i = 4) starts at 478 + 112 = 590 and
        // ends at 610.
        auto star = fnd::make<ui::ImageView>(pjCellUnits(478 + 28.0f * i, 40, 20, 20));
        star->setImage(gfx::Image::named("low_star.png"));
        // A star is lit by setting it highlighted, so no image is swapped on refresh.
        star->setHighlightedImage(gfx::Image::named("high_star.png"));
        content->addSubview(star);
        level_img_array_[i] = star;
    }

    // A label with only a background colour serves as the 1-point separator.
    sep_line_ = fnd::make<ui::Label>();
    sep_line_->setBackgroundColor(gfx::Color::rgb255(236, 236, 236));
    content->addSubview(sep_line_);
}

void qiv_model_pj_cell::placeLine(float h) {
    // One point tall at the row's bottom edge (h - 1), starting 30 units in and given the full
    // screen width.
    sep_line_->setFrame({design_units(30), h - 1, ui::Screen::main().bounds().width(), 1});
}

void qiv_model_pj_cell::showRecordParts(bool shown) {
    name_label_->setHidden(!shown);
    time_label_->setHidden(!shown);
    for (const auto& star : level_img_array_)
        star->setHidden(!shown);
}

void qiv_model_pj_cell::refresh_tbl_with_name_time_with_content_with_level_with_h(
    const std::string& name, const std::string& time, const std::string& content, int level,
    float h) {
    // The loading row hides these parts, so a reused cell that becomes a record row must show them
    // again first.
    showRecordParts(true);
    name_label_->setText(name);
    // The comment fills the space from its top at 92 units down to 74 units above the bottom; 92 +
    // 74 is the 166 the controller adds to the text height. For example, a 100-unit text gives h =
    // 266 units and a 100-unit frame.
    txt_label_->setFrame(
        {design_units(30), design_units(92), design_units(580), h - design_units(166)});
    txt_label_->setText(content);
    // The time starts 59 units above the bottom, below the comment's lower edge at h - 74.
    time_label_->setFrame(
        {design_units(30), h - design_units(59), design_units(580), design_units(28)});
    time_label_->setText(time);
    for (int i = 0; i < kStarCount; ++i)
        level_img_array_[i]->setHighlighted(i < level);
    placeLine(h);
}

void qiv_model_pj_cell::refresh_tbl_with_animate_loading_with_h(float h) {
    showRecordParts(false);
    // The progress picture goes into the content view; the controller calls
    // dismiss_progress_in_view on the cell before every refill.
    general_fun::show_pj_progress_in_view_with_frame_with_bg_color(
        contentView(), pjCellUnits(230, 20, 60, 60), gfx::Color::clearColor());
    // The loading text reuses the comment label, placed on one line to the right of the progress
    // picture, which spans 230 to 290 units.
    txt_label_->setFrame(pjCellUnits(310, 34, 300, 32));
    txt_label_->setText(kLoadingText);
    placeLine(h);
}

}  // namespace zorvan
