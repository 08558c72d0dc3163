/*
 * Draws one chat bubble row from a layout record measured by the table. The subviews are built
 * once in init; `setDataInternal`, or a size change in `setFrame`, runs `setupInternalData`, which
 * resets shared state and then picks the picture, voice, card or text layout. Own messages that
 * are sending or have failed get a progress overlay or a retry control through `showSendState`.
 * Upload progress comes in through `set_progress_key`, which checks the row's key under a mutex
 * and updates the label on the main loop. Taps and long presses are turned into calls on
 * `cell_delegate` or into showing the copy view.
 */
#include "sections/chat/QuillanCell.h"

#include <algorithm>

#include "base/notification_names.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "sections/chat/GRMessageCard.h"
#include "sections/chat/UIBubbleCopyView.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/activity_indicator_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/shape_layer.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

// Which bubble a send-state overlay belongs to; the overlay's position depends on it.
enum BubbleKind { kText = 0, kPicture = 1, kVoice = 2 };

constexpr const char* kResendNotification = notification_names::kKitrelResendImageWithUrlNotify;

}  // namespace

QuillanCell::QuillanCell() = default;

QuillanCell::~QuillanCell() {
    // The long-press recognizer is detached explicitly when the cell goes.
    if (longPress_) removeGestureRecognizer(longPress_.get());
}

std::shared_ptr<QuillanCell> QuillanCell::create(const std::string& reuseIdentifier) {
    auto cell = fnd::make<QuillanCell>();
    // Init runs after `make`, so the cell is owned when `init_view` binds weak references to it.
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void QuillanCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // What the interface file would hold: time label, bubble, text, head picture, spinner.
    headerLabel_ = fnd::make<ui::Label>();
    bubbleImage_ = fnd::make<ui::ImageView>();
    contentLabel_ = fnd::make<ui::Label>();
    contentLabel_->setBackgroundColor(gfx::Color::clearColor());
    headImage_ = fnd::make<ui::ImageView>();
    actView_ = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    // Later subviews draw on top: the text label lies over the bubble image, and the spinner over
    // everything else.
    for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{
             headerLabel_, bubbleImage_, contentLabel_, headImage_, actView_})
        contentView()->addSubview(v);
    init_view();
}

void QuillanCell::init_view() {
    auto mask = fnd::make<ui::ImageView>(gfx::Rect(0, 0, design_units(80), design_units(80)));
    // The tag lets `setupInternalData` find the mask again and resize it together with the head
    // picture.
    mask->setTag(kMaskTag);
    mask->setImage(gfx::Image::named("header_mask.png"));
    headImage_->addSubview(mask);
    // Square head pictures are shown round; the mask adds only the ring.
    headImage_->layer().setCornerRadius(design_units(40));
    headImage_->setClipsToBounds(true);
    headImage_->setUserInteractionEnabled(true);

    progressLabel_ = fnd::make<ui::Label>();
    progressLabel_->setTextAlignment(gfx::TextAlignment::Center);
    progressLabel_->setTextColor(gfx::Color::whiteColor());
    progressLabel_->setFont(gfx::Font::systemFont(design_units(20)));
    progressLabel_->setBackgroundColor(gfx::Color::clearColor());
    progressLabel_->setHidden(true);
    // The progress label is a subview of the cell, not of the content view; `setFrame` brings it
    // to the front.
    addSubview(progressLabel_);

    card_ = fnd::make<GRMessageCard>();
    card_->initWithFrame_target_action(
        {}, weakSelf<QuillanCell>(),
        fnd::bindWeak(weakSelf<QuillanCell>(), &QuillanCell::tapMsgCardAction));
    card_->setHidden(true);
    contentView()->addSubview(card_);

    copyView_ = UIBubbleCopyView::create({0, 0, design_units(140), design_units(70)});
    copyView_->setCenter({contentLabel_->center().x, bubbleImage_->frame().y()});
    // This is only a starting position; `layoutText` centres the copy view on the bubble.
    copyView_->setHidden(true);
    addSubview(copyView_);

    roundImage_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, design_units(20), design_units(20)));
    roundImage_->setImage(gfx::Image::named("chat_list_badge_36x36.png"));
    addSubview(roundImage_);

    longPress_ = fnd::make<ui::LongPressGestureRecognizer>();
    longPress_->addAction(fnd::bindWeak(weakSelf<QuillanCell>(), &QuillanCell::longPressChanged));
    addGestureRecognizer(longPress_);
}

void QuillanCell::longPressChanged(ui::GestureRecognizer& recognizer) {
    // Only the start of the gesture counts, so one long press shows the copy view once.
    if (recognizer.state() == ui::GestureRecognizer::State::Began) longPress();
}

const fnd::SelectorTable* QuillanCell::selectors() const {
    // `showSendState` names "restart_event" as a string, and the call is looked up by name in this
    // table.
    static const fnd::SelectorTable table =
        fnd::SelectorTable()
            .add("restart_event", &QuillanCell::restart_event)
            .add("repost_img_url_event", &QuillanCell::repost_img_url_event)
            .add("repost_mp3_url_event", &QuillanCell::repost_mp3_url_event);
    return &table;
}

void QuillanCell::setFrame(const gfx::Rect& frame) {
    const gfx::Size old = this->frame().size;
    ui::TableViewCell::setFrame(frame);
    // Before init has built the subviews, only the frame is stored.
    if (!headerLabel_) return;
    const float W = frame.width();
    headerLabel_->layer().setCornerRadius(3);
    headerLabel_->setTextColor(gfx::Color::white(153.0f / 255));
    headerLabel_->setBackgroundColor(gfx::Color::white(221.0f / 255));
    headerLabel_->setFont(gfx::Font::systemFont(design_units(24)));
    headerLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // The time label is 212 units wide, centred, 20 units from the top.
    headerLabel_->setFrame(
        {(W - design_units(212)) / 2, design_units(20), design_units(212), design_units(40)});
    bringSubviewToFront(headImage_.get());
    bringSubviewToFront(progressLabel_.get());
    // Every position depends on the width only; an unchanged size needs no new layout.
    if (old != frame.size) setupInternalData();
}

void QuillanCell::setDataInternal(std::shared_ptr<NSBubbleDataInternal> record) {
    dataInternal_ = std::move(record);
    {
        std::lock_guard lock(keyMutex_);
        // The key is written under the mutex because `set_progress_key` reads it from outside the
        // main-loop dispatch. An empty key means the cell takes no progress.
        progressKey_ = dataInternal_ && dataInternal_->data ? dataInternal_->data->key : "";
    }
    setupInternalData();
}

void QuillanCell::removeOverlays() {
    // Every overlay of an earlier layout goes, however many it laid.
    while (auto overlay = viewWithTag(kOverlayTag)) {
        overlay->layer().removeAllAnimations();
        overlay->removeFromSuperview();
    }
}

void QuillanCell::setupInternalData() {
    FND_ASSERT_MAIN_THREAD();
    copyView_->setHidden(true);
    card_->setHidden(true);
    roundImage_->setHidden(true);
    if (!bubbleImage_ || !dataInternal_ || !dataInternal_->data) return;
    const NSBubbleDataInternal& r = *dataInternal_;
    const NSBubbleData& d = *r.data;
    const float W = frame().width();

    const std::size_t headerLength = r.header ? fnd::str::length16(*r.header) : 0;
    // The time label shows only for a header of at least 16 UTF-16 units, and only its first 16.
    if (headerLength < 16) {
        headerLabel_->setHidden(true);
    } else {
        headerLabel_->setHidden(false);
        headerLabel_->setText(fnd::str::substring16(*r.header, 0, 16));
    }

    removeOverlays();
    bubbleImage_->setUserInteractionEnabled(true);

    const bool theirs = d.type == NSBubbleData::kTheirs;
    // `x0` is the bubble's edge next to the head picture: 120 units from the left for their
    // messages, `W` − 120 for own ones, where own bubbles grow leftwards. `y0` drops by 80 units
    // below a header.
    Anchors a{theirs ? design_units(120) : W - design_units(120),
              headerLength >= 2 ? design_units(80) : 0};

    gfx::ImagePtr head;
    if (auto icons = icon_delegate.lock())
        head = theirs ? icons->rec_icon_image() : icons->send_icon_image();
    if (!head) head = gfx::Image::named("head_icon.png");
    headImage_->setImage(head);
    headImage_->setFrame(
        theirs ? gfx::Rect(design_units(20), a.y0, design_units(80), design_units(80))
               : gfx::Rect(W - design_units(100), a.y0, design_units(80), design_units(80)));
    if (auto mask = headImage_->viewWithTag(kMaskTag))
        mask->setFrame({0, 0, design_units(80), design_units(80)});

    // Animation, spinner and progress state from the cell's previous row are cleared before the
    // new layout.
    bubbleImage_->stopAnimating();
    bubbleImage_->setAnimationImages({});
    bubbleImage_->setAnimationDuration(0);
    actView_->stopAnimating();
    actView_->setHidden(true);
    progressLabel_->setHidden(true);

    // The same kind order as the table's `measure`: picture, voice, card, text.
    if (fnd::str::length16(d.img_url) > 5) {
        layoutPicture(r, d, a);
    } else if (fnd::str::length16(d.mp3_url) > 5) {
        layoutVoice(r, d, a);
    } else if (d.mesg_type == "card") {
        layoutCard(r, d);
    } else {
        layoutText(r, d, a);
    }
}

void QuillanCell::layoutText(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a) {
    const bool theirs = d.type == NSBubbleData::kTheirs;
    contentLabel_->setFont(gfx::Font::systemFont(design_units(32)));
    contentLabel_->setText(d.text);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    contentLabel_->setNumberOfLines(0);
    float h = r.labelSize.height + design_units(52);
    // Short bubbles get a fixed height: a 30-unit label gives 82, which is below 100, so 80; a
    // 60-unit label gives 112.
    if (h < design_units(100)) h = design_units(80);
    const float w = r.labelSize.width + design_units(52);
    // Own bubbles end at `x0` and extend left by the width.
    gfx::Rect bubble = theirs ? gfx::Rect(a.x0, a.y0, w, h) : gfx::Rect(a.x0 - w, a.y0, w, h);
    bubbleImage_->setFrame(bubble);
    bubbleImage_->setImage(theirs ? get_else_img_with_size({w, h}) : get_min_img_with_size({w, h}));
    contentLabel_->setTextColor(theirs ? gfx::Color::blackColor() : gfx::Color::whiteColor());
    // The text is inset 26 units from the bubble's edge and given 10 extra points of width.
    contentLabel_->setFrame({bubble.x() + design_units(26), bubble.y(), r.labelSize.width + 10, h});
    // A notice is blue whichever side it is on, because this comes after the side colour.
    if (d.mesg_type == "notify") contentLabel_->setTextColor(gfx::Color::blueColor());
    copyView_->setCenter({bubble.midX(), bubble.y() + copyView_->frame().height() / 2});
    bubbleImage_->layer().setMask(default_path_with_size({w, h}));
    showSendState(d, kText);
}

void QuillanCell::layoutCard(const NSBubbleDataInternal& r, const NSBubbleData& d) {
    // The text label is emptied, so a long press on a card row copies nothing.
    contentLabel_->setText("");
    bubbleImage_->setImage(nullptr);
    bubbleImage_->setFrame({});
    card_->setHidden(false);
    card_->cardTopTextLabel()->setText(d.card_text1);
    card_->cardMoneyTextLabel()->setText(d.card_text2);
    card_->cardTitleLabel()->setText(d.card_title);
    card_->setCardFrames(r.cardFrame, r.cardTopFrame, r.cardMoneyFrame, r.cardTitleFrame);
    const gfx::Size size = r.cardFrame.size;
    card_->layer().setMask(d.type == NSBubbleData::kMine
                               ? GRImageTool::chatImageLayerMaskOfMeWithSize(size)
                               : GRImageTool::chatImageLayerMaskOfOtherWithSize(size));
}

void QuillanCell::showSendState(const NSBubbleData& d, int kind) {
    if (d.type != NSBubbleData::kMine) return;
    // Only own messages with state 1 (failed: a retry control) or 2 (sending: progress) get an
    // overlay.
    if (d.down_type != 1 && d.down_type != 2) return;
    const bool sending = d.down_type == 2;
    const gfx::Rect b = bubbleImage_->frame();
    auto self = std::static_pointer_cast<fnd::Object>(shared_from_this());
    std::shared_ptr<ui::View> cellView = std::static_pointer_cast<ui::View>(self);
    switch (kind) {
        case kText: {
            // The text overlay is a 60-unit square to the left of the bubble, centred on it
            // vertically.
            gfx::Rect frame(b.x() - design_units(60), b.midY() - design_units(30), design_units(60),
                            design_units(60));
            if (sending)
                general_fun::show_progress_in_view_with_frame_with_bg_color(
                    cellView, frame, gfx::Color::clearColor());
            else
                general_fun::show_fun_in_view_with_frame_with_target_with_select(
                    cellView, frame, self, "restart_event");
            break;
        }
        case kPicture: {
            // Over the part of the picture the mask leaves visible: the right end of an own one.
            const float w = std::min(b.width(), design_units(368));
            gfx::Rect frame(b.width() - w, 0, w, b.height());
            if (sending) {
                progressLabel_->setFrame(b);
                progressLabel_->setHidden(false);
                general_fun::show_progress_in_view_with_frame_with_bg_color(
                    bubbleImage_, frame, gfx::Color::white(0, 0.5f));
            } else {
                general_fun::show_fun_in_img_view_with_frame_with_target_with_select(
                    bubbleImage_, frame, self, "restart_event");
            }
            break;
        }
        case kVoice:
            if (sending)
                general_fun::show_progress_in_view_with_frame_with_bg_color(
                    cellView,
                    {b.x() - design_units(20), b.y() + (b.height() - design_units(60)) / 2,
                     design_units(60), design_units(60)},
                    gfx::Color::clearColor());
            else
                general_fun::show_fun_in_view_with_frame_with_target_with_select(
                    cellView,
                    {b.x(), b.midY() - design_units(30), design_units(60), design_units(60)}, self,
                    "restart_event");
            break;
    }
}

bool QuillanCell::set_progress_key(float fraction, const std::string& uploadKey) {
    {
        std::lock_guard lock(keyMutex_);
        // False tells the caller that this cell does not show that upload; the check runs under
        // the lock, so a row change cannot interleave.
        if (progressKey_.empty() || progressKey_ != uploadKey) return false;
    }
    // The fraction is truncated: 0.456 gives "45%".
    std::string text = fnd::format("%d%%", static_cast<int>(fraction * 100));
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<QuillanCell>(), &QuillanCell::showProgress, uploadKey, text));
    return true;
}

void QuillanCell::showProgress(const std::string& uploadKey, const std::string& text) {
    // The cell may have been given another message meanwhile.
    std::lock_guard lock(keyMutex_);
    // The key is checked again on the main loop, and the label is set while the lock is held.
    if (progressKey_ == uploadKey) progressLabel_->setText(text);
}

void QuillanCell::restart_event() {
    if (!dataInternal_ || !dataInternal_->data) return;
    // The state is set to sending before the key is posted, so the row shows progress on its next
    // layout.
    dataInternal_->data->down_type = 2;
    fnd::NotificationCenter::defaultCenter().postValue(kResendNotification,
                                                       dataInternal_->data->key);
}

void QuillanCell::tapMsgCardAction() {
    if (!dataInternal_ || !dataInternal_->data) return;
    const NSBubbleData& d = *dataInternal_->data;
    // A Wi-Fi address of more than 5 units is preferred over `url`.
    std::string link = fnd::str::length16(d.wifi_url) > 5 ? d.wifi_url : d.url;
    if (auto delegate = cell_delegate.lock()) delegate->select_web_with_url(link);
}

void QuillanCell::longPress() {
    if (contentLabel_->text().empty()) return;
    copyView_->copyStr = contentLabel_->text();
    copyView_->show();
}

void QuillanCell::touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    // This keeps the cell alive while delegate callbacks run, even if they reload the table.
    auto keep = shared_from_this();
    auto delegate = cell_delegate.lock();
    if (!delegate || touches.empty() || !dataInternal_ || !dataInternal_->data) return;
    NSBubbleData& d = *dataInternal_->data;
    const auto& touched = touches.front()->view();
    if (touched == headImage_) {
        if (d.type == NSBubbleData::kTheirs)
            delegate->select_header_with_else();
        else
            delegate->select_header_with_mine();
        return;
    }
    // Taps on the bubble are ignored while the spinner is showing.
    if (touched == bubbleImage_ && actView_->isHidden()) {
        if (d.mesg_type == "notify") {
            delegate->select_web_with_url(fnd::str::length16(d.wifi_url) >= 6 ? d.wifi_url : d.url);
        } else if (fnd::str::length16(d.big_img_url) >= 6) {
            delegate->select_img_path(d.big_img_url);
        } else if (fnd::str::length16(d.mp3_url) >= 6) {
            auto path = local_picture::path(local_picture::chat_folder(), d.mp3_url);
            // Voice plays only from a local file that exists; playing marks the message as heard
            // and hides the unread badge.
            if (path && fnd::file::exists(*path)) {
                d.mp3_read = 1;
                roundImage_->setHidden(true);
                delegate->select_mp3_path_withAnimation_with_key(*path, bubbleImage_, d.key);
            }
        }
        return;
    }
    // A touch outside the head and the bubble, or a bubble touch that was ignored because the
    // spinner was showing, asks the table for a delayed reload.
    delegate->refresh_tbl();
}

}  // namespace zorvan
