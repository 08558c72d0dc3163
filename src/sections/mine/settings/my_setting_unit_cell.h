#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "ui/table_view_cell.h"

namespace ui {
class Label;
}  // namespace ui

namespace zorvan {

// One row of the settings page. A row without a word is a spacer.
class my_setting_unit_data : public fnd::Object {
  public:
    void init_with_word_bg_c_height_with_rect_with_align_with_sep_rect(
        std::optional<std::string> word, const gfx::Color& bg, float cellHeight,
        const gfx::Rect& wordRect, int align, const gfx::Rect& sepRect);
    static std::shared_ptr<my_setting_unit_data>
    return_setting_unit_by_word_bg_c_height_with_rect_with_align_with_sep_rect(
        std::optional<std::string> word, const gfx::Color& bg, float cellHeight,
        const gfx::Rect& wordRect, int align, const gfx::Rect& sepRect);

    const std::optional<std::string>& word() const { return word_; }
    const gfx::Color& bg_color() const { return bgColor_; }
    float cell_height() const { return cellHeight_; }
    // 0 left, 1 centred.
    int align() const { return align_; }
    const gfx::Rect& word_rect() const { return wordRect_; }
    const gfx::Rect& sep_rect() const { return sepRect_; }

  private:
    std::optional<std::string> word_;
    gfx::Color bgColor_ = gfx::Color::clearColor();
    float cellHeight_ = 0;
    gfx::Rect wordRect_;
    int align_ = 0;
    gfx::Rect sepRect_;
};

// The settings page's row cell: a label and a separator line, both placed by the row record.
class my_setting_unit_cell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    void refresh_by_setting_unit(const my_setting_unit_data& unit);

    const std::shared_ptr<ui::Label>& wordLabel() const { return label_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> separator_;
};

}  // namespace zorvan
