#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan {

// One 280-unit row of a people search result: the head picture, then a text block with the
// name, the price followed by the shoot hours and five rating stars, the count text at the
// right, and a badge under the stars while the person has a tip. The setters write straight
// into the views; a reused row is fully reset by the next person's setters.
class GRSearchSortCell : public ui::TableViewCell {
  public:
    static constexpr float kRowHeight = 280;
    static constexpr int kStars = 5;

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<GRSearchSortCell> create(std::string reuseIdentifier);

    // Fills the 180 by 240 frame, centred and clipped; nil leaves the default picture showing.
    void setHeadImage(gfx::ImagePtr image);
    void setNameStr(const std::string& name);
    void setPriceStr(const std::string& price);
    // Appended to the price line as it stands, with nothing between.
    void setTimeStr(const std::string& hours);
    // Stars below n are full; n is clamped to 0..5.
    void setCommentLevelNum(int n);
    void setCommentNumStr(const std::string& text);
    // A non-empty tip grows the text block by the badge and centres it again; an empty one puts
    // the block back to its first frame and hides the badge.
    void setTipsStr(const std::string& tips);
    // Placed right after the price text; an empty remark leaves it as it was.
    void setTipsRemarkStr(const std::string& remark);

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::View>& centerBarView() const { return centerBarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::View>& commentLevelImgView() const { return commentLevelImgView_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& stars() const { return stars_; }
    const std::shared_ptr<ui::Label>& commentNumLabel() const { return commentNumLabel_; }
    const std::shared_ptr<ui::Label>& tipsRemarkLabel() const { return tipsRemarkLabel_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewLeft() const { return discountLeft_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewCenter() const { return discountCenter_; }
    const std::shared_ptr<ui::ImageView>& discountImgViewRight() const { return discountRight_; }
    const std::shared_ptr<ui::Label>& discountLabel() const { return discountLabel_; }
    // The text block's frame as first laid out, in points.
    const gfx::Rect& originRect() const { return originRect_; }

  private:
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::View> centerBarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::View> commentLevelImgView_;
    std::vector<std::shared_ptr<ui::ImageView>> stars_;
    std::shared_ptr<ui::Label> commentNumLabel_;
    std::shared_ptr<ui::Label> tipsRemarkLabel_;
    std::shared_ptr<ui::ImageView> discountLeft_;
    std::shared_ptr<ui::ImageView> discountCenter_;
    std::shared_ptr<ui::ImageView> discountRight_;
    std::shared_ptr<ui::Label> discountLabel_;
    gfx::Rect originRect_;
};

}  // namespace zorvan
