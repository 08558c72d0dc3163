#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "sections/chat/GRMessageObject.h"
#include "ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

class GRMessageCard;

// Where the parts of one record go, in points; frames a kind does not use are zero.
struct GRMessageCellFrames {
    gfx::Rect headImageFrame;
    gfx::Rect bubbleFrame;
    gfx::Rect pictureFrame;
    gfx::Rect textLabelFrame;
    gfx::Rect cardFrame;
    gfx::Rect cardTopTextFrame;    // card coordinates
    gfx::Rect cardMoneyTextFrame;  // card coordinates
    gfx::Rect cardTitleFrame;      // card coordinates
    float cellHeight = 0;
    float cellWidth = 0;  // the page's width the frames were made for

    // The layout of a record in a page of the given width (points). Text records are measured
    // with their face codes turned into emoji.
    static GRMessageCellFrames forRecord(const GRMessageObject& record, float viewWidth);
};

// One row of the card records page: the time, the sender's head picture and the card (or a
// text, picture or voice bubble for other kinds). Cells are reused for any row: every part is
// reset for each record. Taps post the link of the card or of the sender's page, unchanged,
// for the navigation to open.
class GRMessageCell : public ui::TableViewCell {
  public:
    static constexpr const char* kTapCard = "notificationTapCard";
    static constexpr const char* kTapHead = "notificationTapHeadImg";
    static constexpr const char* kTapPicture = "notificationTapChatPicture";

    ~GRMessageCell() override;
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;

    // The frames first, then the record, which lays the cell out.
    void setCellIconFrameDic(const GRMessageCellFrames& frames) { frames_ = frames; }
    void setMsgObject(std::shared_ptr<GRMessageObject> record);
    void setHeadImage(gfx::ImagePtr image);

    void tapHeadImgAction();
    void tapPictureAction();
    void tapMsgCard();

    const std::shared_ptr<GRMessageObject>& msgObject() const { return record_; }
    const std::shared_ptr<ui::ImageView>& userHeadImgView() const { return head_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<ui::Button>& bubbleBgBtn() const { return bubble_; }
    const std::shared_ptr<ui::ImageView>& chatPicImgView() const { return picture_; }
    const std::shared_ptr<ui::Label>& msgContentLabel() const { return text_; }
    const std::shared_ptr<GRMessageCard>& msgCardImgView() const { return card_; }

  private:
    void initContentView();
    void initIconTapGesture();
    void resetIconsByMsg();
    void layOutPicture();
    void layOutCard();
    gfx::ImagePtr recordPicture() const;

    GRMessageCellFrames frames_;
    std::shared_ptr<GRMessageObject> record_;
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<ui::Button> bubble_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> text_;
    std::shared_ptr<GRMessageCard> card_;
    std::shared_ptr<ui::TapGestureRecognizer> headTap_;
    std::shared_ptr<ui::TapGestureRecognizer> pictureTap_;
};

}  // namespace zorvan
