/*
 * Builds and fills the general Mine row. init_view_unit creates every part once and adds it to the
 * content view. refresh_cell_by_info_unit then lays out a qiv_info_unit record on each use and
 * hides the parts the record leaves empty. The money labels are styled by either
 * set_model_up_rect_down_rect or set_camera_up_rect_down_rect; each sets fonts and alignment
 * itself, so a reused cell that switches layouts keeps nothing of the other. showLoad puts a
 * progress spinner into the content view, and the next refresh removes it.
 */
#include "sections/mine/qiv_my_info_cell.h"

#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/mine/qiv_info_unit.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

// Every text label of the row starts from these settings: a clear background, left alignment, and
// the given colour and font.
std::shared_ptr<ui::Label> mineLabel(const gfx::Color& color, const gfx::Font& font) {
    auto label = fnd::make<ui::Label>();
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setFont(font);
    return label;
}

// Shared by init_view_unit and set_model_up_rect_down_rect, so the model layout gets back the same
// font the camera layout replaced.
gfx::Font moneyFont() {
    return gfx::Font::named("Helvetica-Bold", design_units(36));
}

// Shows the label with the text at the frame, or hides it when there is no text.
void applyText(ui::Label& label, const std::optional<std::string>& text, const gfx::Rect& frame) {
    // Hidden is set on both paths, so a label that a previous row showed is hidden when this
    // record has no text. Its old text and frame remain but are not visible.
    label.setHidden(!text);
    if (!text) return;
    label.setText(*text);
    label.setFrame(frame);
}

// The picture counterpart of applyText: the name is looked up as a named image, and an absent name
// hides the view.
void applyPicture(ui::ImageView& view, const std::optional<std::string>& name,
                  const gfx::Rect& frame) {
    view.setHidden(!name);
    if (!name) return;
    view.setImage(gfx::Image::named(*name));
    view.setFrame(frame);
}

}  // namespace

void qiv_my_info_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                     std::string reuseIdentifier) {
    // The base initialiser runs before init_view_unit, which adds every part to contentView().
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    init_view_unit();
}

std::shared_ptr<qiv_my_info_cell> qiv_my_info_cell::create(std::string reuseIdentifier) {
    // The cell is always made with the Default style and goes through
    // initWithStyle_reuseIdentifier, so init_view_unit runs once per created cell.
    auto cell = fnd::make<qiv_my_info_cell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void qiv_my_info_cell::init_view_unit() {
    const auto grey = gfx::Color::lightGrayColor();
    headImgView_ = fnd::make<ui::ImageView>();
    auto mask = fnd::make<ui::ImageView>();
    // The mask is a child of the head image, 100 by 100 design units at its corner, and carries
    // kHeadMaskTag. Refresh never touches it, so it stays over whatever picture the head view
    // shows.
    mask->setTag(kHeadMaskTag);
    mask->setImage(gfx::Image::named("my_header_mask.png"));
    mask->setFrame({0, 0, design_units(100), design_units(100)});
    headImgView_->addSubview(mask);
    leftImgView_ = fnd::make<ui::ImageView>();
    upLabel_ = mineLabel(gfx::Color::blackColor(), gfx::Font::systemFont(design_units(32)));
    downLabel_ = mineLabel(grey, gfx::Font::systemFont(design_units(24)));
    toolLabel_ = fnd::make<ui::Label>();
    rightImgView_ = fnd::make<ui::ImageView>();
    moneyUpLabel_ = mineLabel(gfx::Color::rgb255(255, 73, 120), moneyFont());
    moneyDownLabel_ = mineLabel(grey, gfx::Font::systemFont(design_units(24)));
    sepImgView_ = fnd::make<ui::View>();
    sepImgView_->setBackgroundColor(gfx::Color::rgb255(210, 210, 210));
    // The parts are added in this order, so where frames overlap a later part draws over an
    // earlier one and the separator is topmost.
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             headImgView_, leftImgView_, upLabel_, downLabel_, toolLabel_, rightImgView_,
             moneyUpLabel_, moneyDownLabel_, sepImgView_})
        contentView()->addSubview(v);
}

void qiv_my_info_cell::refresh_cell_by_info_unit(const qiv_info_unit& unit) {
    general_fun::dismiss_progress_in_view(contentView());

    headImgView_->setHidden(!unit._header_img_path());
    if (unit._header_img_path()) {
        // A header path that fails to load as an image still shows the head, with head_icon.png in
        // its place. The frame is set only when the head is shown.
        auto picture = gfx::Image::fromFile(*unit._header_img_path());
        headImgView_->setImage(picture ? picture : gfx::Image::named("head_icon.png"));
        headImgView_->setFrame(unit._header_rect());
    }
    applyText(*upLabel_, unit._up_text(), unit._up_rect());
    applyText(*downLabel_, unit._down_text(), unit._down_rect());
    // The money labels take only text and frame here; their font and alignment come from whichever
    // layout method ran last.
    applyText(*moneyUpLabel_, unit._money(), unit._money_rect());
    applyText(*moneyDownLabel_, unit._money_down(), unit._money_down_rect());
    applyText(*toolLabel_, unit._tools(), unit._tool_rect());
    applyPicture(*leftImgView_, unit._left_img(), unit._left_rect());
    // The record's right_btn value is used as the image name of the right picture.
    applyPicture(*rightImgView_, unit._right_btn(), unit._right_rect());
    // The separator frame and the background colour are applied for every record; neither has a
    // hidden state.
    sepImgView_->setFrame(unit._sep_rect());
    contentView()->setBackgroundColor(unit._bg_color());
}

// x is in design units, and the spinner is 50 by 50 units, 20 units down. show_model_load passes
// 230 and show_camera_load passes 400, so the spinner spans x 230–280 or 400–450.
void qiv_my_info_cell::showLoad(float x) {
    general_fun::show_pj_progress_in_view_with_frame_with_bg_color(
        contentView(), {design_units(x), design_units(20), design_units(50), design_units(50)},
        gfx::Color::clearColor());
}

void qiv_my_info_cell::show_model_load() {
    showLoad(230);
}

void qiv_my_info_cell::show_camera_load() {
    showLoad(400);
}

void qiv_my_info_cell::set_model_up_rect_down_rect(const gfx::Rect& up, const gfx::Rect& down) {
    // Fonts and alignment are set again here because set_camera_up_rect_down_rect changes them on
    // these same labels.
    moneyUpLabel_->setFont(moneyFont());
    moneyDownLabel_->setFont(gfx::Font::systemFont(design_units(24)));
    moneyUpLabel_->setTextAlignment(gfx::TextAlignment::Left);
    moneyDownLabel_->setTextAlignment(gfx::TextAlignment::Left);
    moneyUpLabel_->setFrame(up);
    moneyDownLabel_->setFrame(down);
}

void qiv_my_info_cell::set_camera_up_rect_down_rect(const gfx::Rect& /*up*/,
                                                    const gfx::Rect& /*down*/) {
    // Twelve points at every width: the photographer rows keep their record's frames.
    moneyUpLabel_->setFont(gfx::Font::systemFont(12));
    moneyDownLabel_->setFont(gfx::Font::systemFont(12));
    // Right alignment replaces the left alignment that mineLabel and set_model_up_rect_down_rect
    // give.
    moneyUpLabel_->setTextAlignment(gfx::TextAlignment::Right);
    moneyDownLabel_->setTextAlignment(gfx::TextAlignment::Right);
}

}  // namespace zorvan
