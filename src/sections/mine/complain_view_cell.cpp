/*
 * Lays out one report-screen row and relays its input to the screen. init_view makes every subview
 * once, and refresh hides them all, then shows what the layout asks for. The text view's delegate
 * is the cell itself, so begin, return and delete handling run here. The submit tap and the remark
 * edits go to a weakly held delegate that may be gone.
 */
#include "sections/mine/complain_view_cell.h"

#include "fnd/str.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

// Counted in UTF-16 units as measured by length16, and equal to the length of kRemarkIndent.
constexpr std::size_t kRemarkIndentLength = 2;

}  // namespace

// Only the space character is stripped: "  abc" gives "abc", and "   " or "" gives an empty
// string.
std::string complain_view_cell::remarkOf(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::shared_ptr<complain_view_cell> complain_view_cell::create() {
    auto cell = fnd::make<complain_view_cell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kReuseId);
    return cell;
}

void complain_view_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                       std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    init_view();
}

void complain_view_cell::init_view() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clearColor());
    auto content = contentView();

    label_ = fnd::make<ui::Label>();
    content->addSubview(label_);

    text_view_ = fnd::make<ui::TextView>();
    text_view_->setBackgroundColor(gfx::Color::clearColor());
    text_view_->setReturnKeyType(ui::ReturnKeyType::Done);
    // shared_from_this needs the cell already owned by a shared pointer, which create arranges
    // before this init runs.
    text_view_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    content->addSubview(text_view_);

    button_ = fnd::make<ui::Button>();
    button_->addTarget(self<complain_view_cell>(), &complain_view_cell::upload_info,
                       ui::ControlEvent::TouchUpInside);
    content->addSubview(button_);

    const gfx::Color line = gfx::Color::white(221.0f / 255);
    up_sep_ = fnd::make<ui::View>();
    up_sep_->setBackgroundColor(line);
    content->addSubview(up_sep_);
    down_sep_ = fnd::make<ui::View>();
    down_sep_->setBackgroundColor(line);
    content->addSubview(down_sep_);

    check_view_ = fnd::make<ui::ImageView>();
    check_view_->setImage(gfx::Image::named("message_complain_choose.png"));
    content->addSubview(check_view_);
}

void complain_view_cell::
    refresh_tbl_with_txt_show_up_sep_show_down_sep_text_view_show_btn_frm_txt_color_back_color_reflect_color_font_size_show_select_select_frm_height(
        const complain_row_layout& layout) {
    // Hiding everything first keeps a reused cell from showing views from its previous layout.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             label_, text_view_, button_, up_sep_, down_sep_, check_view_})
        view->setHidden(true);
    const float width = bounds().width();
    up_sep_->setFrame({0, 0, width, 1});
    up_sep_->setHidden(!layout.show_up_sep);
    // Placed on the row's last point: a height of 44 puts it at y 43.
    down_sep_->setFrame({0, layout.height - 1, width, 1});
    down_sep_->setHidden(!layout.show_down_sep);
    check_view_->setFrame(layout.select_frm);
    check_view_->setHidden(!layout.show_select);

    const gfx::Font font = gfx::Font::systemFont(layout.font_size);
    // Only one content view shows, in this priority: button, then label text, then remark text. A
    // layout with none of them shows only the separators and check.
    if (layout.show_btn) {
        button_->setHidden(false);
        button_->setFrame(layout.frm);
        button_->setTitle_forState(layout.txt, ui::ControlState::Normal);
        button_->setTitleColor_forState(layout.txt_color, ui::ControlState::Normal);
        button_->setBackgroundColor(layout.back_color);
        button_->titleLabel()->setFont(font);
    } else if (!layout.txt.empty()) {
        label_->setHidden(false);
        label_->setFrame(layout.frm);
        label_->setText(layout.txt);
        label_->setTextColor(layout.txt_color);
        label_->setBackgroundColor(layout.back_color);
        label_->setFont(font);
    } else if (!layout.text_view.empty()) {
        text_view_->setHidden(false);
        text_view_->setFrame(layout.frm);
        text_view_->setText(layout.text_view);
        text_view_->setTextColor(layout.txt_color);
        text_view_->setBackgroundColor(layout.back_color);
        text_view_->setFont(font);
    }
}

void complain_view_cell::upload_info() {
    // Holds the cell alive while the delegate runs, since the delegate may reload the table and
    // release it.
    auto keep = shared_from_this();
    if (auto delegate = cell_delegate_.lock()) delegate->compalin_view_cell_upload_info();
}

void complain_view_cell::textViewDidBeginEditing(ui::TextView& view) {
    // Swapping the placeholder for the bare indent makes typing start after the two spaces.
    if (view.text() == kRemarkPlaceholder) view.setText(kRemarkIndent);
    if (auto delegate = cell_delegate_.lock()) delegate->complain_view_cell_edit_begin(*this);
}

std::optional<bool> complain_view_cell::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& view, ui::TextRange range, const std::string& replacement) {
    // Return never inserts a line break; it confirms the remark and ends editing.
    if (replacement == "\n") {
        confirmRemark(view);
        return false;
    }
    // The two leading spaces stay: no deletion once only they are left, nor one reaching into
    // them.
    if (replacement.empty() && range.length > 0 &&
        (fnd::str::length16(view.text()) <= kRemarkIndentLength ||
         range.location < kRemarkIndentLength))
        return false;
    // Other edits are left to default handling. Deleting at location 3 of "  ab" passes, while
    // location 1 was refused above because 1 < 2.
    return std::nullopt;
}

// Keeps the cell alive across the delegate call and the resign that follows it.
void complain_view_cell::confirmRemark(ui::TextView& view) {
    auto keep = shared_from_this();
    std::string text = view.text();
    // Only the indent counts as nothing written: a short remark typed over it is kept.
    if (remarkOf(text).empty()) {
        view.setText(kRemarkPlaceholder);
        text = kRemarkIndent;
    }
    if (auto delegate = cell_delegate_.lock())
        delegate->complain_view_cell_edit_over_with_cell(text, *this);
    // Runs after the delegate is told, so editing ends only once the screen has the text.
    view.resignFirstResponder();
}

}  // namespace zorvan
