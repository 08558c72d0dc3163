/*
 * Builds and runs the share panel. create stores the payload and the owner, and showInView keeps
 * the panel alive and records the bounds it will cover. On load, initData fills the title and
 * picture lists, and initContentView turns them into a white card of three bars pinned to the
 * bottom of a dimmed view. Bar and tile sizes are in design units scaled by panelUnits. A share
 * tile makes a channel with the panel as its delegate, then either sends the payload or starts
 * sign-in. The other tiles show the QR code, copy the link or pass a report to the owner. close
 * undoes showInView once and posts the back-to-webView notice.
 */
#include "kit/share/ShareViewController.h"

#include <array>

#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/create_active_factory.h"
#include "kit/share/QRCodeShowController.h"
#include "kit/share/ShareClassQQSpace.h"
#include "kit/share/ShareIcon.h"
#include "kit/share/share_channel_notices.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pasteboard.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/touch.h"

namespace zorvan {

namespace {

// By share tile, from tag 100: the channel's share type and the tap's click statistic.
constexpr std::array<int, 5> kShareTypes = {3, 4, 2, 1, 0};
// Both tables are indexed by tag minus kFirstShareTag, so their order must match shareTitleArr_ in
// initData. tapShareIcon rejects any index outside these five entries.
constexpr std::array<int, 5> kShareClickEvents = {1220055, 1220056, 1220057, 1220058, 1220059};

// Each tile is 120 units wide and 170 high. Tiles start 144 apart, which leaves 24 units between
// neighbours, and a 30-unit margin comes before the first tile and after the last.
constexpr float kTileUnits = 120;
constexpr float kTileHeightUnits = 170;
constexpr float kTileStepUnits = 144;
constexpr float kTileMarginUnits = 30;

// Turns a design-unit length into view units through create_active_factory::fit_width_to_bound;
// every bar, strip, tile and font size below goes through it.
float panelUnits(float value) {
    return create_active_factory::fit_width_to_bound(value);
}

gfx::Rect panelRect(float x, float y, float w, float h) {
    return {panelUnits(x), panelUnits(y), panelUnits(w), panelUnits(h)};
}

// A separator at a design-unit frame, with its grey given on the 0–255 scale: 210 draws the
// hairlines and 238 the light band in the bottom bar.
std::shared_ptr<ui::View> rule(const gfx::Rect& designFrame, float white) {
    auto line = std::make_shared<ui::View>(
        panelRect(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height()));
    line->setBackgroundColor(gfx::Color::white(white / 255));
    return line;
}

// Interaction is switched on so touches can reach the tiles and buttons added inside the bar.
std::shared_ptr<ui::ImageView> whiteBar(const gfx::Rect& designFrame) {
    auto bar = std::make_shared<ui::ImageView>(
        panelRect(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height()));
    bar->setBackgroundColor(gfx::Color::whiteColor());
    bar->setUserInteractionEnabled(true);
    return bar;
}

}  // namespace

// Nothing of the view is built here; the payload and owner are in place before the first access to
// view() runs viewDidLoad.
std::shared_ptr<ShareViewController> ShareViewController::create(
    std::shared_ptr<SendMessageObjectBase> message, std::weak_ptr<share_view_delegate> owner) {
    auto panel = fnd::make<ShareViewController>();
    panel->setSendMessageObject(std::move(message));
    panel->setShare_delegate(std::move(owner));
    return panel;
}

// A null view is ignored and the panel is not kept. The covered bounds are recorded only before
// the first load, because loadView reads them once; a panel that is already loaded keeps its first
// frame. view() here builds the view if needed.
void ShareViewController::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    keepItselfWhileShown();
    if (!isViewLoaded()) coveredBounds_ = view->bounds();
    view->addSubview(this->view());
}

void ShareViewController::loadView() {
    // With no showInView yet, coveredBounds_ is empty and the panel takes the main screen's
    // bounds.
    gfx::Rect frame = coveredBounds_.isEmpty() ? ui::Screen::main().bounds() : coveredBounds_;
    setView(fnd::make<ui::View>(frame));
}

void ShareViewController::viewDidLoad() {
    // A colour of white 0 at 0.6 alpha gives the dimming. initData must run before
    // initContentView, because the bars read the title and picture lists.
    view()->setBackgroundColor(gfx::Color::white(0, 0.6f));
    initData();
    initContentView();
}

void ShareViewController::sendMsgToQQSpaceWithShareClass(ShareClassBase& channel) {
    if (auto* space = dynamic_cast<ShareClassQQSpace*>(&channel))
        space->sendQQSpaceMessageWithObject(*ShareClassQQSpace::testObject());
}

// Each list is reassigned or cleared before it is filled, so a repeated call still leaves five
// share entries and three other entries. The hover names are derived from the normal names one for
// one, in the same order.
void ShareViewController::initData() {
    shareTitleArr_ = {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"};
    shareImageNormalArr_ = {"weChatFriendNormal.png", "weChatNormal.png", "QQFriendNormal.png",
                            "QQSpaceNormal.png", "SinaWeiboNormal.png"};
    otherTitleArr_ = {"二维码", "复制链接", "举报"};
    otherImageNormalArr_ = {"QRCodeNormal.png", "CopyLinkNormal.png", "ReportNormal.png"};
    shareImageHoverArr_.clear();
    for (const auto& name : shareImageNormalArr_)
        shareImageHoverArr_.push_back(ShareIcon::hoverPictureOf(name));
    otherImageHoverArr_.clear();
    for (const auto& name : otherImageNormalArr_)
        otherImageHoverArr_.push_back(ShareIcon::hoverPictureOf(name));
    shareMapDic_.clear();
    for (const auto& title : shareTitleArr_)
        shareMapDic_[title] = "";
}

// The card is kCardHeight design units tall and pinned to the bottom. For example, if
// panelUnits(660) came to 330 on a view 1136 high, the card would span y 806 to 1136. The three
// bars take 310 + 230 + 112 = 652 of its 660 units, and each one adds itself to contentView_, so
// the card must exist first.
void ShareViewController::initContentView() {
    const gfx::Rect bounds = view()->bounds();
    contentView_ = std::make_shared<ui::View>(gfx::Rect(
        0, bounds.height() - panelUnits(kCardHeight), bounds.width(), panelUnits(kCardHeight)));
    contentView_->setBackgroundColor(gfx::Color::whiteColor());
    contentView_->setUserInteractionEnabled(true);
    view()->addSubview(contentView_);
    initShareBar();
    initOtherBar();
    initBottomBar();
}

// Tile i sits at x = 30 + 144·i and is tagged firstTag + i, which the tap handlers use to find its
// entry. The tap action holds the panel only through the weak pointer.
std::shared_ptr<ui::ScrollView> ShareViewController::tileStrip(
    const std::shared_ptr<ui::View>& bar, const gfx::Rect& designFrame,
    const std::vector<std::string>& titles, const std::vector<std::string>& pictures, int firstTag,
    bool other) {
    // count is a float so count - 1 cannot wrap. With no titles the content width comes out at 36
    // units. The five share tiles need 2·30 + 5·120 + 4·24 = 756 units, more than the 640-unit
    // bar, so that row scrolls. The three other tiles need 468 units and fit.
    const auto count = static_cast<float>(titles.size());
    const float contentUnits =
        2 * kTileMarginUnits + count * kTileUnits + (count - 1) * (kTileStepUnits - kTileUnits);
    auto strip = std::make_shared<ui::ScrollView>(
        panelRect(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height()));
    strip->setContentSize({panelUnits(contentUnits), panelUnits(kTileHeightUnits)});
    strip->setShowsHorizontalScrollIndicator(!other);
    strip->setBackgroundColor(gfx::Color::clearColor());
    auto weak = weakSelf<ShareViewController>();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto tile = fnd::make<ShareIcon>();
        tile->initWithFrame_target_action(
            panelRect(kTileMarginUnits + kTileStepUnits * static_cast<float>(i), 0, kTileUnits,
                      kTileHeightUnits),
            weakSelf(),
            fnd::bindWeak(weak, other ? &ShareViewController::tapOtherIcon
                                      : &ShareViewController::tapShareIcon));
        tile->setTag(firstTag + static_cast<int>(i));
        tile->setIconImage(gfx::Image::named(pictures[i]));
        tile->setTitle(titles[i]);
        strip->addSubview(tile);
    }
    bar->addSubview(strip);
    return strip;
}

// Inside the bar, in design units: a 90-unit heading, then the 220-unit strip, then a hairline at
// y 309 starting 30 units in.
void ShareViewController::initShareBar() {
    shareBarView_ = whiteBar({0, 0, 640, 310});
    auto title = std::make_shared<ui::Label>(panelRect(30, 0, 300, 90));
    title->setText("分享到 :");
    title->setTextColor(gfx::Color::white(153.0f / 255));
    title->setFont(gfx::Font::systemFont(panelUnits(28)));
    title->setTextAlignment(gfx::TextAlignment::Left);
    title->setBackgroundColor(gfx::Color::clearColor());
    shareBarView_->addSubview(title);
    shareStrip_ = tileStrip(shareBarView_, {0, 90, 640, 220}, shareTitleArr_, shareImageNormalArr_,
                            kFirstShareTag, false);
    shareBarView_->addSubview(rule({30, 309, 640, 1}, 210));
    contentView_->addSubview(shareBarView_);
}

void ShareViewController::initOtherBar() {
    // Placed at y 310, directly under the share bar. Its strip sits 30 units down, and a hairline
    // at 229 closes the bar.
    otherBarView_ = whiteBar({0, 310, 640, 230});
    otherStrip_ = tileStrip(otherBarView_, {0, 30, 640, 170}, otherTitleArr_, otherImageNormalArr_,
                            kFirstOtherTag, true);
    otherBarView_->addSubview(rule({0, 229, 640, 1}, 210));
    contentView_->addSubview(otherBarView_);
}

void ShareViewController::initBottomBar() {
    // Placed at y 540 = 310 + 230. From its top come a 1-unit line, a 10-unit light band, another
    // line, and then the 100-unit 取消 label from y 12.
    bottomBarView_ = whiteBar({0, 540, 640, 112});
    bottomBarView_->addSubview(rule({0, 0, 640, 1}, 210));
    bottomBarView_->addSubview(rule({0, 1, 640, 10}, 238));
    bottomBarView_->addSubview(rule({0, 11, 640, 1}, 210));
    cancelLabel_ = std::make_shared<ui::Label>(panelRect(0, 12, 640, 100));
    cancelLabel_->setText("取消");
    cancelLabel_->setTextAlignment(gfx::TextAlignment::Center);
    cancelLabel_->setTextColor(gfx::Color::white(51.0f / 255));
    cancelLabel_->setFont(gfx::Font::systemFont(panelUnits(32)));
    cancelLabel_->setBackgroundColor(gfx::Color::clearColor());
    cancelLabel_->setUserInteractionEnabled(true);
    bottomBarView_->addSubview(cancelLabel_);

    // The button covers the label's bounds and sits inside it: the label shows the text and the
    // button catches the touches.
    cancelButton_ = std::make_shared<ui::Button>(cancelLabel_->bounds());
    auto weak = weakSelf<ShareViewController>();
    // A press shades the label, and leaving or cancelling the touch clears the shade; the bound
    // bool chooses which. A lift inside clears the shade and closes the panel.
    cancelButton_->addTarget(weakSelf(),
                             fnd::bindWeak(weak, &ShareViewController::shadeCancel, true),
                             ui::ControlEvent::TouchDown);
    cancelButton_->addTarget(weakSelf(),
                             fnd::bindWeak(weak, &ShareViewController::shadeCancel, false),
                             ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchCancel);
    cancelButton_->addTarget(weakSelf(), fnd::bindWeak(weak, &ShareViewController::cancelTapped),
                             ui::ControlEvent::TouchUpInside);
    cancelLabel_->addSubview(cancelButton_);
    contentView_->addSubview(bottomBarView_);
    // Leaving the panel (Escape on the desktop) is its 取消.
    setBackButton(cancelButton_);
}

// Searches the card's whole subtree by tag. Before the card exists the result is null. Share tags
// 100–104 and other tags 200–202 do not overlap.
std::shared_ptr<ShareIcon> ShareViewController::tileWithTag(int tag) const {
    if (!contentView_) return nullptr;
    return std::dynamic_pointer_cast<ShareIcon>(contentView_->viewWithTag(tag));
}

void ShareViewController::touchesBegan_withEvent(const ui::TouchSet& touches,
                                                 const ui::Event* event) {
    for (const auto& touch : touches) {
        // Only the dimmed area itself: touches on the card's bars and tiles are theirs.
        if (touch->view().get() != viewIfLoaded().get() || !contentView_) continue;
        // The check is made in the panel view's coordinates, where the card's frame y is its top
        // edge. Returning after close means no later touch in the set is looked at and nothing is
        // passed to the base class.
        if (touch->locationInView(view().get()).y < contentView_->frame().y()) {
            close();
            return;
        }
    }
    QVStatisticsViewControllerBase::touchesBegan_withEvent(touches, event);
}

void ShareViewController::shadeCancel(bool pressed) {
    cancelLabel_->setBackgroundColor(pressed ? gfx::Color::white(245.0f / 255)
                                             : gfx::Color::clearColor());
}

void ShareViewController::cancelTapped() {
    shadeCancel(false);
    close();
}

// keepsItself serves as the shown flag, so a second close, or a close before showInView, does
// nothing and posts no notice. letGoOfItself comes after the view is removed and the channel is
// dropped. Posting the notice afterwards uses no member.
void ShareViewController::close() {
    if (!keepsItself()) return;
    view()->removeFromSuperview();
    base_.reset();
    letGoOfItself();
    fnd::NotificationCenter::defaultCenter().post(kBackToWebViewNotification);
}

// The tile's tag gives its index: tag 102 gives index 2, which picks the third click event and the
// third share type. A tag outside 100–104 returns before any statistic is posted. A signed-in
// channel sends the payload at once, or nothing when there is no payload. Otherwise it starts
// sign-in, and nothing here sends afterwards.
void ShareViewController::tapShareIcon(ui::TapGestureRecognizer& tap) {
    auto* tile = dynamic_cast<ShareIcon*>(tap.view());
    if (!tile) return;
    fnd::log::info("share tile %@", tile->title());
    const int index = tile->tag() - kFirstShareTag;
    if (index < 0 || index >= static_cast<int>(kShareTypes.size())) return;
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(
        kShareClickEvents[static_cast<std::size_t>(index)], nullptr);
    base_ = ShareClassBase::concreteShareClassWithShareType_delegate(
        kShareTypes[static_cast<std::size_t>(index)],
        std::static_pointer_cast<ShareClassDelegate>(self<ShareViewController>()));
    if (!base_) return;
    auto channel = base_;  // a result reported at once may replace base_
    if (channel->isLogin()) {
        if (message_) channel->sendMessageWithObject(*message_);
    } else {
        channel->login();
    }
}

void ShareViewController::tapOtherIcon(ui::TapGestureRecognizer& tap) {
    auto* tile = dynamic_cast<ShareIcon*>(tap.view());
    if (!tile) return;
    fnd::log::info("share tile %@", tile->title());
    switch (tile->tag()) {
        // With no payload, the QR view gets an empty link.
        case kQRCodeTag:
            QRCodeShowController::create(message_ ? message_->qrUrl : std::string())
                ->showInView(view());
            break;
        case kCopyLinkTag:
            // Nothing is copied and no alert is shown when there is no payload or its link is
            // empty.
            if (message_ && !message_->tapUrl.empty()) {
                ui::Pasteboard::generalPasteboard().setString(message_->tapUrl);
                create_active_factory::showAlterWithTitle("复制完成");
            }
            break;
        case kReportTag:
            // The report goes to the owner through its weak pointer, and the panel stays open.
            fnd::withDelegate(owner_, [](share_view_delegate& d) { d.switch_complain(); });
            break;
        default:
            break;
    }
}

// The installed flag is not looked at; the notice is left to share_channel_notices.
void ShareViewController::shareClass_isInstallClient(ShareClassBase& channel, bool) {
    share_channel_notices::clientMissing(channel);
}

// Sign-in results are only logged, so after signing in, the share tile must be tapped again to
// send.
void ShareViewController::shareLoginSucceed(ShareClassBase&) {
    fnd::log::info("loginSucceed");
}

void ShareViewController::shareLoginFail(ShareClassBase&) {
    fnd::log::info("loginFail");
}

// Both send outcomes go to share_channel_notices together with the owner and a success flag.
void ShareViewController::shareSendSuccess(ShareClassBase& channel) {
    share_channel_notices::sendEnded(channel, owner_, true);
}

void ShareViewController::shareSendFail(ShareClassBase& channel) {
    share_channel_notices::sendEnded(channel, owner_, false);
}

}  // namespace zorvan
