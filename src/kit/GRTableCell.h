#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// A list row with a round head picture, a title, a subtitle and a right-aligned grey text,
// and a separator line at 139 design units.
class GRTableCell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<GRTableCell> create(ui::TableViewCellStyle style,
                                               std::string reuseIdentifier);

    void setHeadImage(gfx::ImagePtr image);
    void setTitle(const std::string& title);
    void setSubTitle(const std::string& subTitle);
    void setRightTitle(const std::string& rightTitle);
    // Kept for callers; the cell shows no badge.
    void setBadgeNum(int) {}
    // Only stored: the container keeps the height it was made with.
    float cellHeight() const { return cellHeight_; }
    void setCellHeight(float height) { cellHeight_ = height; }

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<ui::Label>& rightTitleLabel() const { return rightTitleLabel_; }

  private:
    float cellHeight_ = 0;
    std::shared_ptr<ui::ImageView> container_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::Label> rightTitleLabel_;
};

}  // namespace zorvan
