#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "gfx/image.h"
#include "sections/chat/NSBubbleDataInternal.h"
#include "sections/chat/bubble_table_protocols.h"
#include "service/chat_upload_listener.h"
#include "ui/table_view_cell.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
class GestureRecognizer;
class LongPressGestureRecognizer;
class ShapeLayer;
}  // namespace ui

namespace zorvan {

class GRMessageCard;
class UIBubbleCopyView;

// One row of the bubble table: an optional time label, the sender's head picture and one
// bubble (text or notice, picture, voice or card). The partner's bubbles stand on the left,
// the user's own on the right with their send state. Built in code; laid out from the row's
// layout record at every record and frame change, resetting what an earlier record changed.
// Main thread, except set_progress_key (see there).
class QuillanCell : public ui::TableViewCell, public chat_upload_listener {
  public:
    static constexpr int kMaskTag = 10001;
    static constexpr int kOverlayTag = 898989;

    QuillanCell();
    ~QuillanCell() override;
    // A cell with its views made (what the table uses).
    static std::shared_ptr<QuillanCell> create(const std::string& reuseIdentifier);
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;

    std::weak_ptr<bubble_cell_delegate> cell_delegate;
    std::weak_ptr<bubble_send_rec_icon_delegate> icon_delegate;

    void setFrame(const gfx::Rect& frame) override;
    void setDataInternal(std::shared_ptr<NSBubbleDataInternal> record);
    const std::shared_ptr<NSBubbleDataInternal>& dataInternal() const { return dataInternal_; }

    // Upload progress of an own picture: true (and "45%" on the label, set on the main
    // thread) when the key is this bubble's message key. Any thread.
    bool set_progress_key(float fraction, const std::string& uploadKey) override;

    // Actions of the resend buttons and covers.
    void restart_event();
    void repost_img_url_event();
    void repost_mp3_url_event();
    void tapMsgCardAction();
    void longPress();

    void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    const fnd::SelectorTable* selectors() const override;

    // The share of half the cell's width a voice bubble takes for its duration: 1/3 below
    // 2 seconds, growing to 1 at 10 seconds.
    static double voice_width_factor(double seconds);

    // Bubble pictures (drawn at scale 1 in points) and picture masks. a × b is the bubble.
    gfx::ImagePtr get_min_img_with_size(gfx::Size size) const;
    gfx::ImagePtr get_else_img_with_size(gfx::Size size) const;
    // Voice bubbles are 40 points wider than the bubble, for the duration text beside it.
    std::vector<gfx::ImagePtr> get_img_from_min_by_second(double seconds, gfx::Size size,
                                                          bool showTime) const;
    gfx::ImagePtr get_image_from_min_by_second(double seconds, gfx::Size size, bool showTime) const;
    std::vector<gfx::ImagePtr> get_img_from_else_by_second(double seconds, gfx::Size size,
                                                           bool showTime) const;
    gfx::ImagePtr get_image_from_else_by_second(double seconds, gfx::Size size,
                                                bool showTime) const;
    std::shared_ptr<ui::ShapeLayer> set_image_path_with_size(gfx::Size size) const;
    std::shared_ptr<ui::ShapeLayer> set_else_image_path_with_size(gfx::Size size) const;
    static std::shared_ptr<ui::ShapeLayer> default_path_with_size(gfx::Size size);
    // The mask outline of a picture w × h: at most 368 units wide, at the tail's side.
    gfx::Path picturePath(gfx::Size size, bool mine) const;

    // Views.
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::ImageView>& bubbleImage() const { return bubbleImage_; }
    const std::shared_ptr<ui::ImageView>& header_image_view() const { return headImage_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& act_view() const { return actView_; }
    const std::shared_ptr<ui::ImageView>& round_img_view() const { return roundImage_; }
    const std::shared_ptr<GRMessageCard>& msgCardImgView() const { return card_; }
    const std::shared_ptr<ui::Label>& progress_label() const { return progressLabel_; }
    const std::shared_ptr<UIBubbleCopyView>& copyView() const { return copyView_; }

  private:
    void longPressChanged(ui::GestureRecognizer& recognizer);
    // Main thread: the upload's progress, while the cell still shows that upload.
    void showProgress(const std::string& uploadKey, const std::string& text);
    struct Anchors {
        float x0 = 0;
        float y0 = 0;
    };
    void init_view();
    void setupInternalData();
    void layoutText(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a);
    void layoutCard(const NSBubbleDataInternal& r, const NSBubbleData& d);
    void layoutPicture(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a);
    void layoutVoice(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a);
    void showSendState(const NSBubbleData& d, int kind);
    void removeOverlays();
    // A picture of the chat media folder by local name (own file or download).
    static gfx::ImagePtr chatPicture(const std::string& localName);
    // Documents/near_collision_img_support_dir/<name> of an own message's bare file name.
    static std::optional<std::string> ownMediaPath(const NSBubbleData& d, const std::string& value);
    bool inFailedList(const std::string& url) const;
    std::vector<gfx::ImagePtr> voiceFrames(double seconds, gfx::Size size, bool showTime, bool mine,
                                           bool still) const;

    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::ImageView> bubbleImage_;
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::ActivityIndicatorView> actView_;
    std::shared_ptr<ui::ImageView> roundImage_;
    std::shared_ptr<GRMessageCard> card_;
    std::shared_ptr<ui::Label> progressLabel_;
    std::shared_ptr<UIBubbleCopyView> copyView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<NSBubbleDataInternal> dataInternal_;
    // The message key progress reports are compared with, readable from the upload's thread.
    mutable std::mutex keyMutex_;
    std::string progressKey_;
};

}  // namespace zorvan
