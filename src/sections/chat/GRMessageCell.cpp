/*
 * Lays out and fills a reused table row for one chat record: a time pill, a head picture, and
 * either a text bubble, a picture or an order card. GRMessageCellFrames::forRecord works out every
 * frame from the record's kind and the page width. The cell must get those frames through
 * setCellIconFrameDic before setMsgObject, because resetIconsByMsg reads frames_ to clear and then
 * place each part. Taps on the head, the picture or the card look up a link and post it through
 * the default notification center under the kTap names.
 */
#include "sections/chat/GRMessageCell.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "kit/GRLabelTool.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/pictures/GRImageTool.h"
#include "sections/chat/GRMessageCard.h"
#include "service/chat/Emoji.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/shape_layer.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

enum class Kind { Text, Picture, Voice, Card };

// The checks run in order, so a record with a small picture address counts as a picture even if it
// also has an mp3 or the card type. An address needs at least 6 UTF-16 units to count.
Kind kindOf(const GRMessageObject& r) {
    if (fnd::str::length16(r.smallPicUrl) >= 6) return Kind::Picture;
    if (fnd::str::length16(r.mp3Url) >= 6) return Kind::Voice;
    if (r.msgType == "card") return Kind::Card;
    return Kind::Text;
}

gfx::Size measure(const std::string& text, float designFont, float designWidth) {
    // Height is capped at 10000 and lines are unlimited (0), so the result is the wrapped size of
    // the text at that width.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {design_units(designWidth), 10000}, text, gfx::Font::systemFont(design_units(designFont)),
        0, gfx::TextAlignment::Left);
}

bool onWifi() {
    auto unit = NetworkUnit::sharedInstance();
    // Without a shared network unit this reads as not on wifi.
    return unit && unit->isWifiEnable();
}

}  // namespace

GRMessageCellFrames GRMessageCellFrames::forRecord(const GRMessageObject& r, float viewWidth) {
    const auto u = [](float v) { return design_units(v); };
    GRMessageCellFrames f;
    f.cellWidth = viewWidth;
    // Only a time of at least 16 UTF-16 units pushes the content down by u(80) to make room for
    // the time pill.
    const float t = fnd::str::length16(r.time) >= 16 ? u(80) : 0;
    f.headImageFrame = {r.isMeSend ? viewWidth - u(100) : u(20), t, u(80), u(80)};
    switch (kindOf(r)) {
        case Kind::Card: {
            const float top = measure(r.cardTopText, r.cardStyle == 1 ? 28 : 32, 320).height;
            const float money = measure(r.cardMoneyText, 72, 320).height;
            // Style 1 stacks the top text, the amount and the title bar; other styles leave the
            // amount out. For example, if top measures 40, a non-1 card is u(30)+40+u(30)+u(70)
            // tall.
            const float height = r.cardStyle == 1 ? u(30) + top + u(40) + money + u(40) + u(70)
                                                  : u(30) + top + u(30) + u(70);
            f.cardTopTextFrame = {u(30), u(30), u(320), top};
            f.cardMoneyTextFrame = {u(30), u(30) + top + u(40), u(320), money};
            f.cardTitleFrame = {0, height - u(70), u(380), u(70)};
            // A card sent by the user hugs the right edge with a u(130) margin; a received one
            // starts u(130) from the left.
            f.cardFrame = {r.isMeSend ? viewWidth - u(130) - u(380) : u(130), t + u(20), u(380),
                           height};
            f.cellHeight = t + u(20) + height + u(60);
            break;
        }
        case Kind::Text: {
            const auto text =
                measure(Emoji::replace_content_with_face(r.content).value_or(""), 32, 368);
            // The bubble pads the text by u(26) on each side, so text 200 wide gives a bubble
            // 200+u(52) wide, and the label starts u(26) inside it.
            const float width = text.width + u(52);
            float height = text.height + u(52);
            if (height < u(100)) height = u(80);
            const float x = r.isMeSend ? viewWidth - u(120) - width : u(120);
            f.bubbleFrame = {x, t, width, height};
            f.textLabelFrame = {x + u(26), t, text.width + u(20), height};
            f.cellHeight = t + text.height + u(72);
            break;
        }
        case Kind::Picture:
            // The width is left at 0. layOutPicture sets it from the image's aspect ratio, and the
            // zero width keeps resetIconsByMsg from giving this bubble a background.
            f.pictureFrame = {0, t, 0, u(200)};
            f.bubbleFrame = {0, t, 0, u(200)};
            f.cellHeight = t + u(220);
            break;
        case Kind::Voice:
            f.pictureFrame = {0, t, 0, u(200)};
            f.bubbleFrame = {0, t, 0, u(200)};
            f.cellHeight = t + u(100);
            break;
    }
    return f;
}

GRMessageCell::~GRMessageCell() {
    // Each recognizer is detached from the view it was added to, if both exist.
    if (headTap_ && head_) head_->removeGestureRecognizer(headTap_.get());
    if (pictureTap_ && picture_) picture_->removeGestureRecognizer(pictureTap_.get());
}

void GRMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                  std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // initIconTapGesture must come after initContentView, because it attaches recognizers to head_
    // and picture_.
    initContentView();
    initIconTapGesture();
}

void GRMessageCell::initContentView() {
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));

    head_ = fnd::make<ui::ImageView>();
    head_->setUserInteractionEnabled(true);
    head_->layer().setCornerRadius(design_units(40));
    head_->setClipsToBounds(true);
    content->addSubview(head_);

    time_ =
        chat_parts::label({}, 24, gfx::Color::rgb255(153, 153, 153), gfx::TextAlignment::Center);
    time_->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    time_->layer().setCornerRadius(6);
    time_->setClipsToBounds(true);
    content->addSubview(time_);

    bubble_ = fnd::make<ui::Button>();
    content->addSubview(bubble_);
    text_ = chat_parts::label({}, 32, gfx::Color::grayColor(), gfx::TextAlignment::Left);
    text_->setNumberOfLines(0);
    text_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    content->addSubview(text_);

    picture_ = fnd::make<ui::ImageView>();
    picture_->setUserInteractionEnabled(true);
    picture_->setContentMode(ui::ContentMode::ScaleAspectFill);
    content->addSubview(picture_);

    card_ = fnd::make<GRMessageCard>();
    card_->initWithFrame_target_action(
        {}, weak_from_this(), fnd::bindWeak(self<GRMessageCell>(), &GRMessageCell::tapMsgCard));
    // An amount the layout leaves out (every style but 1) stays out of sight.
    card_->topBarView()->setClipsToBounds(true);
    card_->setHidden(true);
    content->addSubview(card_);
}

void GRMessageCell::initIconTapGesture() {
    // Each head and picture tap runs through a weak reference, so the recognizers do not keep the
    // cell alive.
    std::weak_ptr<GRMessageCell> weak = self<GRMessageCell>();
    headTap_ = fnd::make<ui::TapGestureRecognizer>();
    headTap_->addTarget(weak_from_this(), fnd::bindWeak(weak, &GRMessageCell::tapHeadImgAction));
    head_->addGestureRecognizer(headTap_);
    pictureTap_ = fnd::make<ui::TapGestureRecognizer>();
    pictureTap_->addTarget(weak_from_this(), fnd::bindWeak(weak, &GRMessageCell::tapPictureAction));
    picture_->addGestureRecognizer(pictureTap_);
}

void GRMessageCell::setHeadImage(gfx::ImagePtr image) {
    head_->setImage(std::move(image));
}

void GRMessageCell::setMsgObject(std::shared_ptr<GRMessageObject> record) {
    record_ = std::move(record);
    resetIconsByMsg();
}

void GRMessageCell::resetIconsByMsg() {
    // A reused cell starts from nothing: only the parts of this record's kind show.
    head_->setImage(nullptr);
    bubble_->setFrame({});
    bubble_->setBackgroundImage_forState(nullptr, ui::ControlState::Normal);
    text_->setFrame({});
    text_->setText("");
    picture_->setFrame({});
    picture_->setImage(nullptr);
    picture_->layer().setMask(nullptr);
    card_->setHidden(true);
    if (!record_) return;
    const GRMessageObject& r = *record_;

    // Every frame is placed against the width the frames were computed for, not the cell's current
    // bounds.
    const float width = frames_.cellWidth;
    const std::string when = fnd::str::substring16(r.time, 0, 16);
    time_->setText(when);
    // The time pill is 212 units wide, centred, and collapses to an empty frame when the first 16
    // UTF-16 units of the time hold 4 or fewer.
    time_->setFrame(fnd::str::length16(when) <= 4
                        ? gfx::Rect{}
                        : gfx::Rect{(width - design_units(212)) / 2, design_units(20),
                                    design_units(212), design_units(40)});

    head_->setFrame(frames_.headImageFrame);
    bubble_->setFrame(frames_.bubbleFrame);
    // Only frames with both sides positive get a bubble image. With forRecord frames, that is text
    // records only.
    if (frames_.bubbleFrame.width() > 0 && frames_.bubbleFrame.height() > 0) {
        const gfx::Size size = frames_.bubbleFrame.size;
        bubble_->setBackgroundImage_forState(
            r.isMeSend ? GRImageTool::chatBubbleImageOfMeWithSize(size)
                       : GRImageTool::chatBubbleImageOfOtherWithSize(size),
            ui::ControlState::Normal);
    }
    text_->setFrame(frames_.textLabelFrame);
    if (frames_.textLabelFrame.width() > 0) {
        // The record's content is overwritten with the face-converted text, so anyone else holding
        // this record sees the converted form.
        record_->content = Emoji::replace_content_with_face(r.content).value_or("");
        text_->setText(record_->content);
        text_->setTextColor(r.isMeSend ? gfx::Color::whiteColor() : gfx::Color::blackColor());
    }
    // A threshold of > 5 matches kindOf's >= 6 for pictures.
    if (fnd::str::length16(r.smallPicUrl) > 5) layOutPicture();
    if (r.msgType == "card") layOutCard();
}

gfx::ImagePtr GRMessageCell::recordPicture() const {
    // Only reached from resetIconsByMsg after its null check, so record_ is set.
    const std::string& address = record_->smallPicUrl;
    const std::string local =
        general_fun::stringByReplacingOccurrencesOfString_with_str(address, ".");
    // A key made from the address is tried first with an "s" prefix, then bare. The record's own
    // address is the last resort.
    if (auto thumb = general_fun::get_img_by_key("s" + local)) return thumb;
    if (auto full = general_fun::get_img_by_key(local)) return full;
    // A file of the record itself only for own messages, and only as a bare name inside the
    // chat media folder; a received message never names a local file.
    if (record_->isMeSend && fnd::file::isSafeName(address))
        return general_fun::get_img_by_key(address);
    return nullptr;
}

void GRMessageCell::layOutPicture() {
    auto image = recordPicture();
    picture_->setImage(image);
    const float height = frames_.pictureFrame.height();
    float width = height;
    // The height is kept and the width follows the image's aspect ratio. With a u(200) height and
    // a 300 by 150 image, the width is u(400). A missing image, or one with no height, gives a
    // square.
    if (image && image->size().height > 0)
        width = height * image->size().width / image->size().height;
    const float cellWidth = frames_.cellWidth;
    // This mirrors the text bubble's u(120) margin on the sender's side.
    const float x = record_->isMeSend ? cellWidth - design_units(120) - width : design_units(120);
    picture_->setFrame({x, frames_.pictureFrame.y(), width, height});
    const gfx::Size size{width, height};
    picture_->layer().setMask(record_->isMeSend
                                  ? GRImageTool::chatImageLayerMaskOfMeWithSize(size)
                                  : GRImageTool::chatImageLayerMaskOfOtherWithSize(size));
}

void GRMessageCell::layOutCard() {
    card_->setHidden(false);
    card_->cardTopTextLabel()->setText(record_->cardTopText);
    card_->cardMoneyTextLabel()->setText(record_->cardMoneyText);
    card_->cardTitleLabel()->setText(record_->cardTitle);
    card_->cardTopTextLabel()->setFont(
        gfx::Font::systemFont(design_units(record_->cardStyle == 1 ? 28 : 32)));
    card_->setCardFrames(frames_.cardFrame, frames_.cardTopTextFrame, frames_.cardMoneyTextFrame,
                         frames_.cardTitleFrame);
    const gfx::Size size = frames_.cardFrame.size;
    // The mask is the same chat bubble outline used for pictures, sized to the whole card.
    card_->layer().setMask(record_->isMeSend
                               ? GRImageTool::chatImageLayerMaskOfMeWithSize(size)
                               : GRImageTool::chatImageLayerMaskOfOtherWithSize(size));
}

void GRMessageCell::tapMsgCard() {
    if (!record_) return;
    std::string link = record_->gprsUrl;
    // The wifi link replaces the mobile one only when wifi is on and the wifi address is longer
    // than 5 UTF-16 units. An empty result posts nothing.
    if (onWifi() && fnd::str::length16(record_->wifiUrl) > 5) link = record_->wifiUrl;
    if (link.empty()) return;
    fnd::NotificationCenter::defaultCenter().postValue(kTapCard, link);
}

void GRMessageCell::tapHeadImgAction() {
    if (!record_) return;
    const std::string own = chat_parts::ownUserId();
    const std::string partner = record_->isMeSend ? record_->receiveUserId : record_->sendUserId;
    // The cache is read under the user's own id. The entry taken is the user's own for sent
    // records and the partner's for received ones.
    const nlohmann::json cache = general_fun::return_info_with_send_id(own);
    const nlohmann::json& entry = fnd::json::member(cache, record_->isMeSend ? own : partner);
    std::string link = fnd::json::text(entry, "url");
    const std::string wifi = fnd::json::text(entry, "wifi_url");
    // As for cards, the wifi address wins only when on wifi and non-empty.
    if (onWifi() && !wifi.empty()) link = wifi;
    if (link.empty()) return;
    fnd::NotificationCenter::defaultCenter().postValue(kTapHead, link);
}

void GRMessageCell::tapPictureAction() {
    if (!record_ || record_->smallPicUrl.empty()) return;
    fnd::NotificationCenter::defaultCenter().postValue(kTapPicture, record_->smallPicUrl);
}

}  // namespace zorvan
