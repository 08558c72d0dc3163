#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"
#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class qiv_info_unit;

// The general row of the Mine page. It draws whatever a row record describes: a head picture,
// two texts, a left and a right picture, a caption, two money labels and a separator, each part
// shown only when the record has it, so a reused cell never keeps a previous row's parts.
class qiv_my_info_cell : public ui::TableViewCell {
  public:
    static constexpr int kHeadMaskTag = 10001;

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<qiv_my_info_cell> create(std::string reuseIdentifier);

    // Removes any spinner, then applies the record.
    void refresh_cell_by_info_unit(const qiv_info_unit& unit);
    // The wallet row's spinner while the balance is on its way, placed for each layout.
    void show_model_load();
    void show_camera_load();
    // The model layout: large bold money over a small caption, at the given frames.
    void set_model_up_rect_down_rect(const gfx::Rect& up, const gfx::Rect& down);
    // The photographer layout: small right-aligned money texts; the frames stay the record's.
    void set_camera_up_rect_down_rect(const gfx::Rect& up, const gfx::Rect& down);

    const std::shared_ptr<ui::ImageView>& head_img_view() const { return headImgView_; }
    const std::shared_ptr<ui::ImageView>& left_img_view() const { return leftImgView_; }
    const std::shared_ptr<ui::ImageView>& right_img_view() const { return rightImgView_; }
    const std::shared_ptr<ui::Label>& up_label() const { return upLabel_; }
    const std::shared_ptr<ui::Label>& down_label() const { return downLabel_; }
    const std::shared_ptr<ui::Label>& tool_label() const { return toolLabel_; }
    const std::shared_ptr<ui::Label>& money_up_label() const { return moneyUpLabel_; }
    const std::shared_ptr<ui::Label>& money_down_label() const { return moneyDownLabel_; }
    const std::shared_ptr<ui::View>& sep_img_view() const { return sepImgView_; }

  private:
    void init_view_unit();
    void showLoad(float x);

    std::shared_ptr<ui::ImageView> headImgView_;
    std::shared_ptr<ui::ImageView> leftImgView_;
    std::shared_ptr<ui::Label> upLabel_;
    std::shared_ptr<ui::Label> downLabel_;
    std::shared_ptr<ui::Label> toolLabel_;
    std::shared_ptr<ui::ImageView> rightImgView_;
    std::shared_ptr<ui::Label> moneyUpLabel_;
    std::shared_ptr<ui::Label> moneyDownLabel_;
    std::shared_ptr<ui::View> sepImgView_;
};

}  // namespace zorvan
