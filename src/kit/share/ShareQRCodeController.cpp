/*
 * Shows the user's QR-code card page. create builds the view at once, and showInView attaches it
 * and keeps the controller alive until clickBack releases it. viewDidLoad fills in the tile names,
 * then builds a one-row table that carries the QR card and the share tiles, with the top bar above
 * it on the page. A tap on a tile saves the card, copies the link, or makes a share channel with
 * this controller as its delegate and then sends or signs in. The channel's send results go on to
 * owner_ through share_channel_notices.
 */
#include "kit/share/ShareQRCodeController.h"

#include <array>

#include "fnd/format.h"
#include "fnd/log.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/GRUserInfoCell.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/GRImageTool.h"
#include "kit/share/QRCodeGenerator.h"
#include "kit/share/ShareIcon.h"
#include "kit/share/share_channel_notices.h"
#include "media/photo_library.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pasteboard.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

// By share tile, from tag 100: the channel's share type and the tap's click statistic.
constexpr std::array<int, 5> kCardShareTypes = {3, 4, 2, 1, 0};
// Both arrays are indexed by tag minus kFirstShareTag, so they follow the order of the first five
// titles in initData.
constexpr std::array<int, 5> kCardShareClickEvents = {1220066, 1220067, 1220068, 1220069, 1220070};

using chat_parts::units;

std::shared_ptr<ui::View> cardRule(float x, float y, float w, float h, float white) {
    auto line = fnd::make<ui::View>(units(x, y, w, h));
    // white is a grey level from 0 to 255, so 210 gives a light grey rule.
    line->setBackgroundColor(gfx::Color::white(white / 255));
    return line;
}

std::shared_ptr<ui::Label> cardLabel(const gfx::Rect& designFrame, float designFont, float white,
                                     gfx::TextAlignment align, const std::string& text) {
    auto label = chat_parts::label(
        units(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height()),
        designFont, gfx::Color::white(white / 255), align);
    label->setText(text);
    return label;
}

}  // namespace

std::shared_ptr<ShareQRCodeController> ShareQRCodeController::create(
    std::shared_ptr<ShareQRCodeData> data, std::weak_ptr<share_view_delegate> owner) {
    auto page = fnd::make<ShareQRCodeController>();
    page->data_ = std::move(data);
    page->setShare_delegate(std::move(owner));
    page->view();  // built at once
    return page;
}

void ShareQRCodeController::showInView(const std::shared_ptr<ui::View>& view) {
    // A null view leaves the controller unattached and not holding itself.
    if (!view) return;
    // Paired with letGoOfItself in clickBack: the page keeps itself alive while it is on screen.
    keepItselfWhileShown();
    view->addSubview(this->view());
}

void ShareQRCodeController::loadView() {
    setView(fnd::make<ui::View>(ui::Screen::main().bounds()));
}

void ShareQRCodeController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::whiteColor());
    // The order matters. initData fills the arrays that initShareBar reads, and initTableView must
    // come before initQrcodeBar and initShareBar because both add to tableView_.
    initData();
    initTableView();
    initTopBar();
    initQrcodeBar();
    initShareBar();
}

void ShareQRCodeController::initData() {
    shareTitleArr_ = {"微信好友", "微信朋友圈", "QQ好友",  "QQ空间",
                      "新浪微博", "保存到手机", "复制链接"};
    shareImageNormalArr_ = {"weChatFriendNormal.png", "weChatNormal.png",
                            "QQFriendNormal.png",     "QQSpaceNormal.png",
                            "SinaWeiboNormal.png",    "SaveToPhoneNormal.png",
                            "CopyLinkNormal.png"};
    shareImageHoverArr_.clear();
    // Hover names are derived from the normal ones, e.g. "CopyLinkNormal.png" gives
    // "CopyLinkHover.png".
    for (const auto& name : shareImageNormalArr_)
        shareImageHoverArr_.push_back(ShareIcon::hoverPictureOf(name));
}

void ShareQRCodeController::initTableView() {
    // The table starts below the status bar and the 88-unit top bar and fills the rest of the
    // screen.
    const float top = chat_parts::statusHeight() + design_units(88);
    tableView_ = fnd::make<ui::TableView>(
        gfx::Rect(0, top, view()->bounds().width(), view()->bounds().height() - top));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The controller is the table's data source and delegate; clickBack clears both.
    tableView_->setDataSource(
        std::static_pointer_cast<ui::TableViewDataSource>(self<ShareQRCodeController>()));
    tableView_->setDelegate(
        std::static_pointer_cast<ui::TableViewDelegate>(self<ShareQRCodeController>()));
    view()->addSubview(tableView_);
}

void ShareQRCodeController::initTopBar() {
    const gfx::Rect bar = units(0, 0, 640, 88);
    topBarView_ =
        fnd::make<ui::View>(gfx::Rect(0, chat_parts::statusHeight(), bar.width(), bar.height()));
    topBarView_->setBackgroundColor(gfx::Color::whiteColor());
    topBarView_->setUserInteractionEnabled(true);
    topBarView_->addSubview(cardLabel({40, 0, 560, 88}, 36, 0, gfx::TextAlignment::Center, kTitle));

    backButton_ = fnd::make<ui::Button>();
    backButton_->setFrame(units(0, 0, 140, 88));
    backButton_->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    backButton_->setImage_forState(gfx::Image::named("message_back_over.png"),
                                   ui::ControlState::Highlighted);
    // Bound weakly, so a tap after the controller is gone does nothing.
    backButton_->addTarget(
        weakSelf(),
        fnd::bindWeak(weakSelf<ShareQRCodeController>(), &ShareQRCodeController::clickBack),
        ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(backButton_);
    setBackButton(backButton_);
    // A one-unit rule on the bar's last design row, row 87 of 88.
    topBarView_->addSubview(cardRule(0, 87, 640, 1, 210));
    view()->addSubview(topBarView_);
}

void ShareQRCodeController::initQrcodeBar() {
    // The card is 650 design units tall, and the share bar starts at 670, which leaves a 20-unit
    // gap.
    qrBarView_ = fnd::make<ui::View>(units(0, 0, 640, 650));
    qrBarView_->setBackgroundColor(gfx::Color::whiteColor());

    infoBarView_ = fnd::make<ui::View>(units(120, 0, 520, 160));
    headImageView_ = fnd::make<ui::ImageView>(units(0, 30, 100, 100));
    // A radius of half the 100-unit side makes the picture a circle.
    headImageView_->layer().setCornerRadius(design_units(50));
    headImageView_->setClipsToBounds(true);
    // Only ids of digits name a file, so a stray id never reaches another path.
    const std::string userId = chat_parts::ownUserId();
    if (auto file = chat_parts::headPictureFile(userId))
        headImageView_->setImage(gfx::Image::fromFile(*file));
    infoBarView_->addSubview(headImageView_);
    nameLabel_ = cardLabel({120, 30, 300, 60}, 32, 0, gfx::TextAlignment::Left,
                           data_ ? data_->name : std::string());
    infoBarView_->addSubview(nameLabel_);
    // Signed out there is no id to show: the line stays empty rather than "ID : ".
    idLabel_ = cardLabel({120, 80, 300, 60}, 28, 102, gfx::TextAlignment::Left,
                         userId.empty() ? std::string() : fnd::format("ID : %@", userId));
    infoBarView_->addSubview(idLabel_);
    qrBarView_->addSubview(infoBarView_);

    // At x 85 the 470-unit square is centred in 640 (85 + 470 + 85); the code is drawn at the
    // view's actual width.
    qrImageView_ = fnd::make<ui::ImageView>(units(85, 125, 470, 470));
    // Without data_ or a message object, the square stays blank.
    if (data_ && data_->sendMessageObject)
        qrImageView_->setImage(QRCodeGenerator::qrImageForString_imageSize(
            data_->sendMessageObject->qrUrl, qrImageView_->frame().width()));
    qrBarView_->addSubview(qrImageView_);
    qrBarView_->addSubview(
        cardLabel({0, 560, 640, 90}, 24, 102, gfx::TextAlignment::Center, "扫一扫二维码，约我"));
    // The bars are placed on the table itself, not inside its one cell.
    tableView_->addSubview(qrBarView_);
}

void ShareQRCodeController::initInfoBar() {
    // Swaps the info bar for a GRUserInfoCell with fixed placeholder texts. The old bar is removed
    // first, so the card holds only one. Before the card exists, the cell is only stored and not
    // shown.
    auto cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, "infoBar");
    cell->setFrame(units(0, 0, 640, 160));
    cell->setCellHeight(design_units(160));
    cell->setTitle("昵称");
    cell->setSubTitle("ID : 000000");
    if (infoBarView_) infoBarView_->removeFromSuperview();
    infoBarView_ = cell;
    if (qrBarView_) qrBarView_->addSubview(infoBarView_);
}

void ShareQRCodeController::initShareBar() {
    shareBarView_ = fnd::make<ui::View>(units(0, 670, 640, 510));
    shareBarView_->setBackgroundColor(gfx::Color::whiteColor());
    shareBarView_->setUserInteractionEnabled(true);
    shareBarView_->addSubview(cardRule(0, 0, 640, 1, 210));
    // Two light rules around a 20-unit grey band separate the share bar from the card above.
    shareBarView_->addSubview(cardRule(0, 1, 640, 20, 238));
    shareBarView_->addSubview(cardRule(0, 21, 640, 1, 210));
    shareBarView_->addSubview(
        cardLabel({30, 20, 300, 90}, 28, 153, gfx::TextAlignment::Left, "分享到 :"));
    auto weak = weakSelf<ShareQRCodeController>();
    for (std::size_t j = 0; j < shareTitleArr_.size(); ++j) {
        // Four tiles per row, 144 units apart: tile 5 has column 1 and row 1, so its frame starts
        // at x 174, y 320.
        const auto column = static_cast<float>(j % 4);
        const auto row = static_cast<float>(j / 4);
        auto tile = fnd::make<ShareIcon>();
        tile->initWithFrame_target_action(
            units(30 + 144 * column, 110 + 210 * row, 120, 170), weakSelf(),
            fnd::bindWeak(weak, &ShareQRCodeController::tapShareIcon));
        // Tags run from kFirstShareTag in the order of shareTitleArr_.
        tile->setTag(kFirstShareTag + static_cast<int>(j));
        tile->setIconImage(gfx::Image::named(shareImageNormalArr_[j]));
        tile->setTitle(shareTitleArr_[j]);
        shareBarView_->addSubview(tile);
    }
    tableView_->addSubview(shareBarView_);
}

std::shared_ptr<ShareIcon> ShareQRCodeController::tileWithTag(int tag) const {
    if (!shareBarView_) return nullptr;
    // Null before initShareBar has run, and also when the tagged view is not a ShareIcon.
    return std::dynamic_pointer_cast<ShareIcon>(shareBarView_->viewWithTag(tag));
}

int ShareQRCodeController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // A single empty row; its height comes from tableView_heightForRowAtIndexPath.
    return 1;
}

std::shared_ptr<ui::TableViewCell> ShareQRCodeController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    // The cell is reused when the table offers one; a new cell gets no selection highlight.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

std::optional<float> ShareQRCodeController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(kRowUnits);
}

void ShareQRCodeController::tapShareIcon(ui::TapGestureRecognizer& tap) {
    auto* tile = dynamic_cast<ShareIcon*>(tap.view());
    if (!tile) return;
    fnd::log::info("share tile %@", tile->title());
    switch (tile->tag()) {
        // Save and copy are handled before the channel lookup, which covers only the first five
        // tags.
        case kSaveTag:
            saveQRArea();
            return;
        case kCopyLinkTag:
            copyLink();
            return;
        default:
            break;
    }
    const int index = tile->tag() - kFirstShareTag;
    // Any tag outside the five channel tiles stops here, before a statistic is posted.
    if (index < 0 || index >= static_cast<int>(kCardShareTypes.size())) return;
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(
        kCardShareClickEvents[static_cast<std::size_t>(index)], nullptr);
    // The channel keeps this controller as its delegate, and base_ keeps the channel alive for its
    // later results.
    base_ = ShareClassBase::concreteShareClassWithShareType_delegate(
        kCardShareTypes[static_cast<std::size_t>(index)],
        std::static_pointer_cast<ShareClassDelegate>(self<ShareQRCodeController>()));
    // If there is no channel for the type, the tap ends after its statistic has been posted.
    if (!base_) return;
    auto channel = base_;  // a result reported at once may replace base_
    // A channel that is not signed in starts its sign-in instead; sending happens only from a
    // later tap.
    if (channel->isLogin()) {
        // Without a message object the channel is made, but nothing is sent.
        if (data_ && data_->sendMessageObject)
            channel->sendMessageWithObject(*data_->sendMessageObject);
    } else {
        channel->login();
    }
}

void ShareQRCodeController::saveQRArea() {
    // The picture is taken from qrBarView_ alone, so the share bar is not in it.
    const auto picture = GRImageTool::cropImageTo640ByUsingView(qrBarView_);
    // An empty result from the photo library counts as a failure.
    const bool saved = !media::PhotoLibrary::saveToSavedPhotosAlbum(picture).empty();
    // The alert has no delegate and only informs the user.
    ui::AlertView::create("", saved ? kSavedMessage : kSaveFailedMessage, {}, "OK.", {})->show();
}

void ShareQRCodeController::copyLink() {
    // With no link, nothing is copied and no alert is shown.
    if (!data_ || !data_->sendMessageObject || data_->sendMessageObject->tapUrl.empty()) return;
    ui::Pasteboard::generalPasteboard().setString(data_->sendMessageObject->tapUrl);
    create_active_factory::showAlterWithTitle("复制完成");
}

void ShareQRCodeController::clickBack() {
    if (tableView_) {
        // Cleared first, so the table no longer calls back into a controller that is leaving.
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
    // Releases the share channel kept since the last tap.
    base_.reset();
    if (isViewLoaded()) view()->removeFromSuperview();
    // This comes last because it may release the controller, so no member is touched after it.
    letGoOfItself();
}

void ShareQRCodeController::shareClass_isInstallClient(ShareClassBase& channel, bool) {
    // The flag from the channel is ignored; the notice is shown either way.
    share_channel_notices::clientMissing(channel);
}

// Sign-in results change nothing on this page.
void ShareQRCodeController::shareLoginSucceed(ShareClassBase&) {}

void ShareQRCodeController::shareLoginFail(ShareClassBase&) {}

void ShareQRCodeController::shareSendSuccess(ShareClassBase& channel) {
    // owner_ is passed along with the outcome, so the notices can reach the page's owner.
    share_channel_notices::sendEnded(channel, owner_, true);
}

void ShareQRCodeController::shareSendFail(ShareClassBase& channel) {
    share_channel_notices::sendEnded(channel, owner_, false);
}

}  // namespace zorvan
