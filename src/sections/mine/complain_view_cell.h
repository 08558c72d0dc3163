#pragma once

#include <memory>
#include <string>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "ui/table_view_cell.h"
#include "ui/text_view.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan {

class complain_view_cell;

// What a row of the report screen tells the screen; every method is optional.
class complain_view_cell_delegate {
  public:
    virtual ~complain_view_cell_delegate() = default;
    virtual void complain_view_cell_edit_begin(complain_view_cell& /*cell*/) {}
    // The remark as confirmed with the return key; two spaces when nothing was written.
    virtual void complain_view_cell_edit_over_with_cell(const std::string& /*text*/,
                                                        complain_view_cell& /*cell*/) {}
    virtual void compalin_view_cell_upload_info() {}
};

// How one row of the report screen shows: a label, the remark field or the submit button
// (`frm` in points), separators along its top and bottom, and the check picture of a chosen
// reason.
struct complain_row_layout {
    std::string txt;        // label text or button title
    std::string text_view;  // remark text (used when neither a button nor a label text)
    bool show_up_sep = false;
    bool show_down_sep = false;
    bool show_btn = false;
    gfx::Rect frm;
    gfx::Color txt_color = gfx::Color::blackColor();
    gfx::Color back_color = gfx::Color::clearColor();
    gfx::Color reflect_color = gfx::Color::clearColor();  // kept; nothing draws it
    float font_size = 0;                                  // points
    bool show_select = false;
    gfx::Rect select_frm;
    float height = 0;  // the row height in points
};

// One row of the report screen. Every kind of content is made once and hidden or shown by
// refresh. The remark field keeps its two leading spaces: deleting into them is refused, and
// the return key confirms the remark instead of breaking the line.
class complain_view_cell : public ui::TableViewCell, public ui::TextViewDelegate {
  public:
    static constexpr const char* kReuseId = "user cell";
    static constexpr const char* kRemarkPlaceholder = "  补充说明";
    static constexpr const char* kRemarkIndent = "  ";

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<complain_view_cell> create();
    // The remark in a field's text: everything after its leading spaces.
    static std::string remarkOf(const std::string& text);

    void
    refresh_tbl_with_txt_show_up_sep_show_down_sep_text_view_show_btn_frm_txt_color_back_color_reflect_color_font_size_show_select_select_frm_height(
        const complain_row_layout& layout);
    // The submit button's action.
    void upload_info();

    void textViewDidBeginEditing(ui::TextView& view) override;
    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& view, ui::TextRange range, const std::string& replacement) override;

    const std::weak_ptr<complain_view_cell_delegate>& cell_delegate() const {
        return cell_delegate_;
    }
    void setCell_delegate(std::weak_ptr<complain_view_cell_delegate> value) {
        cell_delegate_ = std::move(value);
    }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::TextView>& textView() const { return text_view_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    const std::shared_ptr<ui::View>& upSep() const { return up_sep_; }
    const std::shared_ptr<ui::View>& downSep() const { return down_sep_; }
    const std::shared_ptr<ui::ImageView>& checkView() const { return check_view_; }

  private:
    void init_view();
    void confirmRemark(ui::TextView& view);

    std::weak_ptr<complain_view_cell_delegate> cell_delegate_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::TextView> text_view_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::View> up_sep_;
    std::shared_ptr<ui::View> down_sep_;
    std::shared_ptr<ui::ImageView> check_view_;
};

}  // namespace zorvan
