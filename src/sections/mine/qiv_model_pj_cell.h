#pragma once

#include <array>
#include <memory>
#include <string>

#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// One evaluation: the writer's name with up to five lit stars on the right, the comment
// wrapped below and the time near the bottom; or, as the list's last row while a page loads,
// a turning picture beside "正在加载更多". Frames follow the row height the table gives.
class qiv_model_pj_cell : public ui::TableViewCell {
  public:
    static constexpr int kStarCount = 5;
    static constexpr const char* kLoadingText = "正在加载更多";

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<qiv_model_pj_cell> create(std::string reuseIdentifier);

    // `level` stars are lit; `h` is the row height in points.
    void refresh_tbl_with_name_time_with_content_with_level_with_h(const std::string& name,
                                                                   const std::string& time,
                                                                   const std::string& content,
                                                                   int level, float h);
    void refresh_tbl_with_animate_loading_with_h(float h);

    const std::shared_ptr<ui::Label>& nameLabel() const { return name_label_; }
    const std::shared_ptr<ui::Label>& txtLabel() const { return txt_label_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_label_; }
    const std::shared_ptr<ui::Label>& sepLine() const { return sep_line_; }
    const std::array<std::shared_ptr<ui::ImageView>, kStarCount>& stars() const {
        return level_img_array_;
    }

  private:
    void init_view();
    void placeLine(float h);
    void showRecordParts(bool shown);

    std::shared_ptr<ui::Label> name_label_;
    std::shared_ptr<ui::Label> txt_label_;
    std::shared_ptr<ui::Label> time_label_;
    std::shared_ptr<ui::Label> sep_line_;
    std::array<std::shared_ptr<ui::ImageView>, kStarCount> level_img_array_;
};

}  // namespace zorvan
