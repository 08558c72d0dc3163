/*
 * Builds the card header: a round head picture, the name with a badge after it, id and city on the
 * next line, a follow button and a bottom row of three tappable columns. initWithFrame_data builds
 * every view once; the setters then fill and resize them. Later frames are read from earlier ones,
 * so setNameStr must run before setIdStr, setIdStr before setCityStr, and the name before either
 * badge setter. Each picture-written announcement redraws the head from headImgStr_. Taps reach
 * the delegate with toUserId_.
 */
#include "sections/card/UserInfoView.h"

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "kit/GRLabelTool.h"
#include "sections/card/card_block_parts.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

gfx::Size headerTextSize(const std::string& text, const gfx::Font& font) {
    // Measured in a 300 by 60 unit box with unlimited lines; the result becomes the label's frame
    // size.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {card_parts::units(300), card_parts::units(60)}, text, font, 0, gfx::TextAlignment::Left);
}

}  // namespace

UserInfoView::~UserInfoView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void UserInfoView::initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<UserInfoData> data) {
    setFrame(frame);
    data_ = std::move(data);
    // No data counts as a photographer card, so setIsMan then does nothing.
    isModelCard_ = data_ && data_->isModelCard();
    // Announcements come from any thread; the address is read and the head drawn on the main
    // queue, where the setters run.
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), net_word_img_down_load::kPictureWrittenNotification,
        [weak = weakSelf<UserInfoView>()](const fnd::Notification& n) {
            card_parts::redrawAfterAnnouncement(
                n, fnd::bindWeak(weak, &UserInfoView::reloadHeadImage));
        });
    buildUpperPart();
    buildBottomRow();
}

void UserInfoView::buildUpperPart() {
    using namespace card_parts;
    auto headFrame = fnd::make<ui::View>(rect(30, 30, 160, 160));
    headFrame->setBackgroundColor(gfx::Color::whiteColor());
    headFrame->setClipsToBounds(true);
    addSubview(headFrame);
    // The default head is the grey person on a light disc that every other round head shows,
    // clipped to the head's circle; a head picture replaces it, so no grey shows at its rim.
    defaultHead_ = picture(rect(0, 0, 160, 160), "head_icon_large.png");
    // A radius of half the 160-unit side makes both head views circles.
    defaultHead_->layer().setCornerRadius(units(80));
    defaultHead_->setClipsToBounds(true);
    headFrame->addSubview(defaultHead_);
    // Added after the default head so a head picture covers it.
    headImgView_ = fnd::make<ui::ImageView>(rect(0, 0, 160, 160));
    headImgView_->layer().setCornerRadius(units(80));
    headImgView_->setClipsToBounds(true);
    headFrame->addSubview(headImgView_);

    // Starts zero-sized; setNameStr sizes it to the text, and the badge is placed from its right
    // edge.
    nameLabel_ = label(rect(250, 36, 0, 0), 32, gfx::Color::blackColor(), gfx::TextAlignment::Left);
    addSubview(nameLabel_);
    gradeImgView_ = fnd::make<ui::ImageView>(gfx::Rect{});
    addSubview(gradeImgView_);
    idLabel_ = label(rect(250, 100, 100, 30), 24, gfx::Color::rgb255(51, 51, 51),
                     gfx::TextAlignment::Left);
    addSubview(idLabel_);
    // Placed by setCityStr between the id and the city.
    idCityLine_ = picture(rect(0, 0, 1, 23), "UserInfoLine.png");
    addSubview(idCityLine_);
    cityLabel_ = label(rect(390, 100, 250, 30), 24, gfx::Color::rgb255(153, 153, 153),
                       gfx::TextAlignment::Left);
    addSubview(cityLabel_);
    followBtn_ = fnd::make<ui::Button>(rect(250, 130, 120, 50));
    followBtn_->addTarget(self<UserInfoView>(), &UserInfoView::clickToSetFollow,
                          ui::ControlEvent::TouchUpInside);
    addSubview(followBtn_);
}

void UserInfoView::buildBottomRow() {
    using namespace card_parts;
    auto row = fnd::make<ui::View>(rect(0, 220, 640, 108));
    row->setUserInteractionEnabled(true);
    addSubview(row);
    row->addSubview(line(rect(0, 0, 640, 1)));
    for (int c = 0; c < 3; ++c) {
        // Columns are 212 units wide at a 214-unit pitch; the value sits at y 25 and its key at
        // 69.
        bottomLabels_[c] = label(rect(214 * c, 25, 212, 30), 32, gfx::Color::blackColor(),
                                 gfx::TextAlignment::Center);
        row->addSubview(bottomLabels_[c]);
        bottomUnitLabels_[c] = label(rect(214 * c, 69, 212, 30), 24,
                                     gfx::Color::rgb255(153, 153, 153), gfx::TextAlignment::Center);
        row->addSubview(bottomUnitLabels_[c]);
        // Covers the whole column and is added after its labels, so it takes the tap; the tag
        // tells clickBottomIcon which column was tapped.
        auto button = fnd::make<ui::Button>(rect(214 * c, 0, 212, 108));
        button->setBackgroundColor(gfx::Color::clearColor());
        button->setTag(kBottomTag + c);
        button->addTarget(self<UserInfoView>(), &UserInfoView::clickBottomIcon,
                          ui::ControlEvent::TouchUpInside);
        row->addSubview(button);
    }
    row->addSubview(picture(rect(214, 30, 1, 48), "FanFollowLine.png"));
    row->addSubview(picture(rect(428, 30, 1, 48), "FanFollowLine.png"));
}

void UserInfoView::setHeadImage(gfx::ImagePtr image) {
    defaultHead_->setHidden(image != nullptr);
    headImgView_->setImage(std::move(image));
}

void UserInfoView::setNameStr(const std::string& name) {
    nameLabel_->setText(name);
    const auto size = headerTextSize(name, nameLabel_->font());
    const auto f = nameLabel_->frame();
    nameLabel_->setFrame({f.x(), f.y(), size.width, size.height});
}

void UserInfoView::setIdStr(const std::string& id) {
    idStr_ = id;
    // An empty id is stored, but the label, its frame and toUserId_ stay as they were.
    if (id.empty()) return;
    const auto colon = id.rfind(':');
    // "ID:12345" gives 12345, "a:b:7" gives 7, and an id with no colon is used whole.
    toUserId_ = colon == std::string::npos ? id : id.substr(colon + 1);
    idLabel_->setText(id);
    const auto size = headerTextSize(id, idLabel_->font());
    // Puts the id 10 units under the name, so the name must be set first. At unit 0.5 with a
    // 20-point name, y = 18 + 20 + 5 = 43.
    idLabel_->setFrame(
        {idLabel_->frame().x(),
         card_parts::units(36) + nameLabel_->frame().height() + card_parts::units(10), size.width,
         size.height});
}

void UserInfoView::setCityStr(const std::string& city) {
    cityLabel_->setText(city);
    // Reads the id's right edge, so setIdStr must run first. At unit 0.5 with the id ending at
    // 165, the line goes at 175 and the city at 185.5, with the line centred on the city's height.
    const float idRight = idLabel_->frame().maxX();
    const auto f = cityLabel_->frame();
    cityLabel_->setFrame({idRight + card_parts::units(41), f.y(), f.width(), f.height()});
    const auto line = idCityLine_->frame();
    idCityLine_->setFrame({idRight + card_parts::units(20),
                           f.y() + (f.height() - line.height()) / 2, line.width(), line.height()});
}

void UserInfoView::placeBadge(float width, float height) {
    const auto name = nameLabel_->frame();
    const float h = card_parts::units(height);
    // Without a name yet the badge sits on the name's first line.
    const float nameHeight =
        name.height() > 0 ? name.height() : nameLabel_->font().pointSize() * 1.2f;
    gradeImgView_->setFrame({name.maxX() + card_parts::units(10), name.y() + (nameHeight - h) / 2,
                             card_parts::units(width), h});
}

void UserInfoView::setIsMan(bool isMan) {
    // Photographer cards show no sex badge. This setter and setCreditGradeStr share one image view
    // and its frame, so the later call's size wins.
    if (!isModelCard_) return;
    placeBadge(26, 26);
    gradeImgView_->setImage(gfx::Image::named(isMan ? "IsMan.png" : "IsWomen.png"));
}

void UserInfoView::setCreditGradeStr(const std::string& grade) {
    placeBadge(125, 32);
    if (auto name = card_parts::gradePicture("UserinfoGradeV", grade))
        gradeImgView_->setImage(gfx::Image::named(*name));
}

void UserInfoView::setFollowType(int type) {
    static const char* const pictures[][2] = {
        {"NoFollowNormal.png", "NoFollowHover.png"},
        {"BeFollowNormal.png", "BeFollowHover.png"},
        {"EachOtherFollowNormal.png", "EachOtherFollowHover.png"}};
    // Types 0 to 2 pick a row of the table; any other type clears the images of both states.
    const bool known = type >= 0 && type <= 2;
    followBtn_->setImage_forState(known ? gfx::Image::named(pictures[type][0]) : nullptr,
                                  ui::ControlState::Normal);
    followBtn_->setImage_forState(known ? gfx::Image::named(pictures[type][1]) : nullptr,
                                  ui::ControlState::Highlighted);
}

void UserInfoView::setBottomValue(int column, const std::string& value) {
    bottomLabels_.at(column)->setText(value);
}

void UserInfoView::setBottomKey(int column, const std::string& key) {
    bottomUnitLabels_.at(column)->setText(key);
}

void UserInfoView::clickToSetFollow() {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    auto keep = self<UserInfoView>();
    delegate->setFollowWithUserInfoView_userId(*this, toUserId_);
}

void UserInfoView::clickBottomIcon(ui::Button& button) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    auto keep = self<UserInfoView>();
    // The button's tag picks the column; other tags do nothing.
    switch (button.tag()) {
        case kBottomTag:
            delegate->tapBottomIconLeftWithView_userId(*this, toUserId_);
            break;
        case kBottomTag + 1:
            delegate->tapBottomIconCenterWithView_userId(*this, toUserId_);
            break;
        case kBottomTag + 2:
            delegate->tapBottomIconRightWithView_userId(*this, toUserId_);
            break;
        default:
            break;
    }
}

void UserInfoView::reloadHeadImage() {
    // Runs after every picture written, not only this head's; a null result brings the default
    // head back.
    setHeadImage(downloaded_head_picture(headImgStr_));
}

}  // namespace zorvan
