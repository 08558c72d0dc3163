#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan {

// One 200-unit row of a full ranked list: the person's picture with a rank badge in its
// corner, name over skill, and the grade value before its unit at the right. The setters put
// their values straight into the views; the cell keeps no copy.
class GRHotRankCell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<GRHotRankCell> create(std::string reuseIdentifier);

    void setRankValue(int rank);
    // Fills the 120 by 160 frame, centred and clipped; nil leaves the default picture showing.
    void setHeadImage(gfx::ImagePtr image);
    void setNameStr(const std::string& name);
    void setSkillStr(const std::string& skill);
    void setGradeUnitStr(const std::string& unit);
    // Places the value 10 units before the unit's text, so set the unit first. Without a unit
    // the value ends where the unit would have started.
    void setGradeValueStr(const std::string& value);

    const std::shared_ptr<ui::View>& pictureFrameView() const { return pictureFrame_; }
    const std::shared_ptr<ui::ImageView>& defaultImageView() const { return defaultImageView_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::ImageView>& rankNumberImgView() const { return rankNumberImgView_; }
    const std::shared_ptr<ui::Label>& rankNumberLable() const { return rankNumberLable_; }
    const std::shared_ptr<ui::ImageView>& textBlockView() const { return textBlock_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& skillLabel() const { return skillLabel_; }
    const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }

  private:
    std::shared_ptr<ui::View> pictureFrame_;
    std::shared_ptr<ui::ImageView> defaultImageView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::ImageView> rankNumberImgView_;
    std::shared_ptr<ui::Label> rankNumberLable_;
    std::shared_ptr<ui::ImageView> textBlock_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> skillLabel_;
    std::shared_ptr<ui::Label> gradeLabel_;
    std::shared_ptr<ui::Label> unitLabel_;
};

}  // namespace zorvan
