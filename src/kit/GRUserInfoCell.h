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

// A 160-unit row with a round head picture, a title over a subtitle that size themselves to
// their text and stay centred in the row, a disclosure arrow and a separator. Taps on the head
// picture or the whole row perform the actions set on the target.
class GRUserInfoCell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    void initWithStyle_reuseIdentifier_target(ui::TableViewCellStyle style,
                                              std::string reuseIdentifier,
                                              const std::shared_ptr<fnd::Object>& target);
    static std::shared_ptr<GRUserInfoCell> create(ui::TableViewCellStyle style,
                                                  std::string reuseIdentifier,
                                                  const std::shared_ptr<fnd::Object>& target = {});

    void setHeadImage(gfx::ImagePtr image);
    // Sizes the title to its text and centres the title block; set it before the subtitle.
    void setTitle(const std::string& title);
    // Sizes the subtitle, places it under the title and centres the title block.
    void setSubTitle(const std::string& subTitle);
    // Each call adds another tap recogniser performing the selector on the target.
    void setTapHeadImageAction(const std::string& selector);
    void setTapUserInfoAction(const std::string& selector);
    void setTarget(const std::shared_ptr<fnd::Object>& target) { target_ = target; }
    float cellHeight() const { return cellHeight_; }
    void setCellHeight(float height) { cellHeight_ = height; }

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }

  private:
    gfx::Size measure(const ui::Label& label) const;
    void centreTitleView();

    float cellHeight_ = 0;
    std::weak_ptr<fnd::Object> target_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
};

}  // namespace zorvan
