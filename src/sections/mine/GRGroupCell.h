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

// A friend group's row, 140 design units high: the group's icon, its title, its member count
// on the right, an arrow and a separator line at the bottom.
class GRGroupCell : public ui::TableViewCell {
  public:
    static constexpr float kHeightUnits = 140;

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<GRGroupCell> create(std::string reuseIdentifier);

    void setIconImage(gfx::ImagePtr image);
    void setTitle(const std::string& title);
    void setNumber(const std::string& number);

    const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }

  private:
    std::shared_ptr<ui::ImageView> iconImgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> numberLabel_;
};

}  // namespace zorvan
