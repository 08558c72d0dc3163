/*
 * Runs the card screen for a model or photographer. viewDidLoad builds the top bar, the bottom bar
 * and the table frame, subscribes to refresh notices and sends the first request. requestData
 * fetches the card on a global queue and hands it to applyAnswer on the main queue, where a
 * generation number drops answers overtaken by a newer request. applyAnswer stores the card,
 * queues its pictures, decides whether the signed-in user is viewing their own card, and reshapes
 * the bars, the table frame and the rows from that. modelCardReqObj_, isSelfPreview_ and
 * generation_ are the state these steps share.
 */
#include "sections/card/ModelCardController.h"

#include <algorithm>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "kit/general_fun.h"
#include "sections/card/ModelCardLayout.h"
#include "sections/card/card_block_parts.h"
#include "service/GRRequestUtility.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

// Bar sizes and button placement in layout units, used by both bars, resetStateTopBottom and
// resetTableView.
constexpr float kTopBarUnits = 88;
constexpr float kBottomBarUnits = 100;
constexpr float kBarButtonY = 18;
constexpr float kBarButtonWidth = 245;
constexpr float kBarButtonHeight = 64;
const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);

using card_parts::rect;
using card_parts::units;

}  // namespace

ModelCardController::~ModelCardController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void ModelCardController::initWithData(std::shared_ptr<ModelCardData> data) {
    // A null argument gets an empty ModelCardData, so later reads of data_ find an object.
    data_ = data ? std::move(data) : fnd::make<ModelCardData>();
}

// Keeps what follows the last colon: "user:42" gives "42", "a:b:7" gives "7", and text without a
// colon comes back whole.
std::string ModelCardController::plainUserId(const std::string& idText) {
    const auto colon = idText.rfind(':');
    return colon == std::string::npos ? idText : idText.substr(colon + 1);
}

bool ModelCardController::isOwnCard(const std::optional<std::string>& cardUserId,
                                    const std::optional<std::string>& signedInId,
                                    const std::string& askedFor) {
    // With no signed-in id the card is never one's own. When the card has no user id, an empty
    // asked-for id, or one naming the signed-in id, counts as one's own. For example, signed in as
    // "42", a card id "user:42" is one's own.
    if (!signedInId || signedInId->empty()) return false;
    if (!cardUserId || cardUserId->empty())
        return askedFor.empty() || plainUserId(askedFor) == *signedInId;
    return plainUserId(*cardUserId) == *signedInId;
}

int ModelCardController::followTypeWithSetFollowResponse(
    const std::optional<std::string>& response) {
    // Only exact, case-sensitive matches count; any other text, or no answer, gives -1.
    if (!response) return -1;
    if (*response == "NO FOLLOW") return 0;
    if (*response == "FOLLOW") return 1;
    if (*response == "MUTUAL FOLLOW") return 2;
    return -1;
}

void ModelCardController::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    if (!data_) initWithData(nullptr);
    const float statusBar = ui::Application::shared().statusBarFrame().size.height;
    initTopBar(statusBar);
    initBottomBar();
    resetTableView();
    isShowProgress_ = true;
    isSelfPreview_ = false;
    lineArr_.clear();
    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();
    // Editors post the notice from any thread; the reload always starts on the main queue.
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), kRefreshNotification, [weak](const fnd::Notification&) {
            fnd::dispatch::async_main(fnd::bindWeak(weak, &ModelCardController::refreshUINotify));
        });
    requestData();
}

void ModelCardController::initTopBar(float statusBar) {
    // A plain strip fills the status bar area so the top bar starts just below it.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, view()->bounds().width(), statusBar});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(strip);
    topBarView_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, statusBar, units(640), units(kTopBarUnits)});
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);

    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame(rect(0, 0, 140, kTopBarUnits));
    back->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    back->setImage_forState(gfx::Image::named("message_back_over.png"),
                            ui::ControlState::Highlighted);
    back->addTarget(weak, fnd::bindWeak(weak, &ModelCardController::close_view),
                    ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(back);
    setBackButton(back);

    nameLabel_ = fnd::make<ui::Label>(rect(140, 0, 360, kTopBarUnits));
    nameLabel_->setBackgroundColor(gfx::Color::clearColor());
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setFont(gfx::Font::systemFont(units(36)));
    topBarView_->addSubview(nameLabel_);

    shareOrEditBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shareOrEditBtn_->setFrame(rect(540, 0, 100, kTopBarUnits));
    shareOrEditBtn_->setImage_forState(gfx::Image::named("ModelShareNormal.png"),
                                       ui::ControlState::Normal);
    shareOrEditBtn_->setImage_forState(gfx::Image::named("ModelShareHover.png"),
                                       ui::ControlState::Highlighted);
    shareOrEditBtn_->addTarget(weak, fnd::bindWeak(weak, &ModelCardController::clickShare),
                               ui::ControlEvent::TouchUpInside);
    // Hidden until an answer lets resetStateTopBottom know which kind of card this is.
    shareOrEditBtn_->setHidden(true);
    topBarView_->addSubview(shareOrEditBtn_);
}

void ModelCardController::initBottomBar() {
    const gfx::Size size = view()->bounds().size;
    bottomBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, size.height - units(kBottomBarUnits), units(640), units(kBottomBarUnits)});
    bottomBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    bottomBarView_->setUserInteractionEnabled(true);
    view()->addSubview(bottomBarView_);

    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();
    // Each bar button is made hidden and bound weakly to the screen; resetStateTopBottom decides
    // which ones show.
    auto button = [&](const gfx::Rect& frame, const char* normal, const char* pressed,
                      void (ModelCardController::*action)()) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame(frame);
        b->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
        b->setImage_forState(gfx::Image::named(pressed), ui::ControlState::Highlighted);
        b->addTarget(weak, fnd::bindWeak(weak, action), ui::ControlEvent::TouchUpInside);
        b->setHidden(true);
        return b;
    };
    kitrelBtn_ =
        button(rect(50, kBarButtonY, kBarButtonWidth, kBarButtonHeight), "ModelKitrelNormal.png",
               "ModelKitrelHover.png", &ModelCardController::tapToKitrel);
    bottomBarView_->addSubview(kitrelBtn_);
    chatBtn_ = button(rect(345, kBarButtonY, kBarButtonWidth, kBarButtonHeight),
                      "ModelChatNormal.png", "ModelChatHover.png", &ModelCardController::tapToChat);
    bottomBarView_->addSubview(chatBtn_);
    // The bubble sits over the book button's top right corner and books as well.
    tipsBtn_ = button(rect(203, -16, 32, 32), "KitrelTips.png", "KitrelTips.png",
                      &ModelCardController::tapToKitrel);
    // Placed at y -16 inside the book button, the bubble pokes above the button's top edge and
    // moves with it.
    kitrelBtn_->addSubview(tipsBtn_);
}

void ModelCardController::resetStateTopBottom() {
    // Nothing changes until a card has arrived.
    if (!modelCardReqObj_) return;
    const bool model = modelCardReqObj_->isModelCard();
    kitrelBtn_->setHidden(!model);
    chatBtn_->setHidden(false);
    // A photographer card has no book button, so chat is centred at (640 − 245) / 2 = 197.5 units.
    const float chatX = model ? 345 : (640 - kBarButtonWidth) / 2;
    chatBtn_->setFrame(rect(chatX, kBarButtonY, kBarButtonWidth, kBarButtonHeight));
    // Share shows on model cards. On one's own card of either kind, the same button becomes a text
    // edit button instead.
    shareOrEditBtn_->setHidden(!model && !isSelfPreview_);
    if (isSelfPreview_) {
        shareOrEditBtn_->setImage_forState(nullptr, ui::ControlState::Normal);
        shareOrEditBtn_->setImage_forState(nullptr, ui::ControlState::Highlighted);
        shareOrEditBtn_->setTitle_forState("编辑", ui::ControlState::Normal);
        shareOrEditBtn_->setTitleColor_forState(kAccent, ui::ControlState::Normal);
    } else {
        shareOrEditBtn_->setImage_forState(gfx::Image::named("ModelShareNormal.png"),
                                           ui::ControlState::Normal);
        shareOrEditBtn_->setImage_forState(gfx::Image::named("ModelShareHover.png"),
                                           ui::ControlState::Highlighted);
        shareOrEditBtn_->setTitle_forState(std::nullopt, ui::ControlState::Normal);
    }
    // The own-card preview drops the bottom bar, and resetTableView then lets the table run to the
    // screen's bottom.
    bottomBarView_->setHidden(isSelfPreview_);
    tipsBtn_->setHidden(!(model && modelCardReqObj_->isShowTips()));
}

void ModelCardController::resetTableView() {
    const float top = ui::Application::shared().statusBarFrame().size.height + units(kTopBarUnits);
    const gfx::Size size = view()->bounds().size;
    // Clamped at zero, so a view shorter than both bars gives an empty table rather than a
    // negative height.
    const float bottom = isSelfPreview_ ? size.height : size.height - units(kBottomBarUnits);
    tableView()->setFrame({0, top, size.width, std::max(0.0f, bottom - top)});
}

void ModelCardController::requestData() {
    // Each request takes the next generation number, and only the answer carrying the latest one
    // is applied. For example, with requests 3 and 4 sent, answer 3 arriving after request 4 was
    // sent is dropped.
    const std::uint64_t generation = ++generation_;
    ++requestsInFlight_;
    if (isShowProgress_) general_fun::showProgressView_in_view(tableView());
    const std::string asked = data_->toUserId();
    std::optional<std::string> userId;
    // An empty asked-for id is sent as no id at all.
    if (!asked.empty()) userId = asked;
    // The worker holds the screen weakly, so the screen is only ever released on the main
    // thread; the answer is taken over there.
    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();
    fnd::dispatch::async_global([weak, userId, generation] {
        auto answer = GRRequestUtility::requestModelCardInfoWithUserId(userId);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &ModelCardController::applyAnswer, generation, answer));
    });
}

void ModelCardController::applyAnswer(std::uint64_t generation,
                                      std::shared_ptr<GRModelCardRequestObject> answer) {
    // Counted down even for a dropped answer, so requestsInFlight_ stays the number of unanswered
    // requests.
    --requestsInFlight_;
    if (generation != generation_) return;  // a later request superseded this one
    general_fun::dismissProgressionAlter();
    // A failed request with a null answer keeps the card already shown, but the name line below is
    // still emptied.
    if (answer) {
        modelCardReqObj_ = answer;
        // The pid follows the card kind, and mid falls back to an empty string.
        setPid(std::string(answer->isModelCard() ? kModelPid : kPhotographerPid));
        setMid(answer->mid().value_or(""));
        for (const auto& picture : answer->picShowObjArray())
            if (picture) rememberPicture(picture->smallImageUrl());
        if (const auto& booked = answer->dateFriendsObj())
            for (const auto& user : booked->userObjectArray())
                if (user) rememberPicture(user->userHeadImageName());
        if (const auto& user = answer->userInfoObj()) rememberPicture(user->headImageUrl());
    }
    if (modelCardReqObj_) {
        const auto& user = modelCardReqObj_->userInfoObj();
        // Recomputed from the kept card on every answer, so a failed request still settles the
        // own-card state.
        isSelfPreview_ =
            isOwnCard(user ? user->userId() : std::nullopt,
                      net_work_fun::net_fun_instance()->_send_client_id(), data_->toUserId());
    }
    nameLabel_->setText(answer ? answer->nickNameStr().value_or("") : std::string());
    // isSelfPreview_ must be settled above before these calls read it for the bars and the table
    // frame.
    resetStateTopBottom();
    resetTableView();
    stopLoading();
    tableView()->reloadData();
}

void ModelCardController::showCardAnswer(std::shared_ptr<GRModelCardRequestObject> answer) {
    ++requestsInFlight_;
    // Counts as a fresh request, so applyAnswer's counting stays balanced and any request still in
    // flight is overtaken by this answer.
    applyAnswer(++generation_, std::move(answer));
}

void ModelCardController::rememberPicture(const std::optional<std::string>& url) {
    // Missing or empty links are skipped. Others are queued for download when needed and listed
    // once for viewDidAppear.
    if (!url || url->empty()) return;
    downloadImageWithUrl(*url);
    if (std::find(downloadImgUrlArr_.begin(), downloadImgUrlArr_.end(), *url) ==
        downloadImgUrlArr_.end())
        downloadImgUrlArr_.push_back(*url);
}

void ModelCardController::downloadImageWithUrl(const std::string& url) {
    // A picture is queued only when head_picture_missing reports it.
    if (!url.empty() && head_picture_missing(url))
        net_word_img_down_load::share_instance()->add_run_queue_by_url(url);
}

void ModelCardController::viewDidAppear(bool animated) {
    GRTableControlBase::viewDidAppear(animated);
    // Offers again every picture this screen has seen, so any still missing when the screen shows
    // again are queued again.
    for (const auto& url : downloadImgUrlArr_)
        downloadImageWithUrl(url);
}

void ModelCardController::scrollToPageUp() {
    // Reloads without the progress view; isShowProgress_ stays false for later requests too.
    isShowProgress_ = false;
    requestData();
}

void ModelCardController::refreshUINotify() {
    requestData();
}

void ModelCardController::close_view() {
    general_fun::dismissProgressionAlter();
    // Pending picture downloads are dropped before the navigation delegate closes the screen.
    net_word_img_down_load::share_instance()->clear_queue();
    fnd::withDelegate(nav_delegate_, [](auto& d) { d.close_view(); });
}

bool ModelCardController::signedIn() const {
    const auto id = net_work_fun::net_fun_instance()->_send_client_id();
    return id && !id->empty();
}

std::string ModelCardController::cardUserIdText() const {
    if (!modelCardReqObj_ || !modelCardReqObj_->userInfoObj()) return "";
    // Empty when no card, or no user info, has arrived.
    return modelCardReqObj_->userInfoObj()->userId().value_or("");
}

std::optional<float> ModelCardController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) {
    // Before any card arrives, the row is as tall as the view less the top bar; after that,
    // ModelCardLayout sets the height from the card.
    if (!modelCardReqObj_) return view()->bounds().height() - units(kTopBarUnits);
    return ModelCardLayout::forCard(*modelCardReqObj_).rowHeight;
}

}  // namespace zorvan
