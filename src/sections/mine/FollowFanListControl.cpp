/*
 * Shows one user's fans or follows as a paged grid of head pictures, three per row. viewDidLoad
 * lays out the bar, the table and the status tip, then requestData fetches one window of users on
 * a global queue. applyAnswer takes the answer over on the main queue and either replaces the list
 * or appends to it. The paging state (isReplaceAllData_, queryLimitStr_, shownLimitStr_,
 * isRequestNull_) is set by the pull, tap and answer handlers, and is read by the next request and
 * by the cell code that adds or drops the footer. Head pictures are queued for download as their
 * addresses arrive, and a picture-written notification redraws the table.
 */
#include "sections/mine/FollowFanListControl.h"

#include <algorithm>

#include "base/paging_window.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/ModelCardData.h"
#include "kit/create_active_factory.h"
#include "sections/mine/FollowFanIcon.h"
#include "service/GRRequestUtility.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

// Height of the top bar in design units; the table starts this far below the status bar.
constexpr float kFollowBarUnits = 88;
// Each icon is a 212-unit square; with the 214-unit pitch this leaves 2 units between neighbouring
// icons and under each row.
constexpr float kIconUnits = 212;
constexpr float kIconPitchUnits = 214;  // the icon and the gap under it
constexpr const char* kCellIdentifier = "cell";

// Picks the bar title from the list type; any type other than fans or follows gets an empty title,
// and requestData loads nothing for such a type.
std::string titleFor(int friendsType) {
    switch (friendsType) {
        case FollowFanListData::kFans:
            return "粉丝";
        case FollowFanListData::kFollows:
            return "关注";
        default:
            return "";
    }
}

}  // namespace

// Maps the selector name the status tip is created with to tapTipView, so a tap on the tip reaches
// this screen by name; built once and shared by every instance.
const fnd::SelectorTable& FollowFanListControl::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("tapTipView:", &FollowFanListControl::tapTipView);
    return t;
}

// Drops the picture-written observation, so no notification reaches a destroyed screen.
FollowFanListControl::~FollowFanListControl() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void FollowFanListControl::initWithFrame_data(const gfx::Rect&,
                                              std::shared_ptr<FollowFanListData> data) {
    // A null record is replaced by a default one (type 0, follows, with an empty user id), so
    // later code reads data_ without checks.
    data_ = data ? std::move(data) : fnd::make<FollowFanListData>();
    initData();
}

void FollowFanListControl::initData() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Removing first keeps a second initData from registering twice, which would reload the table
    // twice per picture.
    center.removeObserver(this);
    // Any picture that arrives may be one of ours; the table redraws on the main queue.
    center.observe(self<FollowFanListControl>(),
                   net_word_img_down_load::kPictureWrittenNotification,
                   &FollowFanListControl::reloadImageData);
    // Paging starts as a fresh list from the first window, with the end of the list not yet
    // reached.
    isRequestNull_ = false;
    isReplaceAllData_ = true;
    queryLimitStr_ = kFirstPage;
}

void FollowFanListControl::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    // A screen never given initWithFrame_data gets its default record and observer here, before
    // the title and the request read data_.
    if (!data_) initWithFrame_data({}, nullptr);
    const gfx::Rect frame = tableFrame();
    tableView()->setFrame(frame);
    // The tip covers the same rect as the table and is added before the top bar, so the bar stays
    // above it.
    msgStatusTipView_ =
        GRMsgStatusTipView::create(frame, GRMsgStatusTipView::NoContent, self(), "tapTipView:");
    view()->addSubview(msgStatusTipView_);
    initTopBar(ui::Application::shared().statusBarFrame().size.height);
    // Started last: a failed or empty first answer shows the tip, which must exist by then.
    requestData();
}

// With a status bar of 20 and a bar of 44, top is 64, and a 568-high view leaves 504 for the
// table.
gfx::Rect FollowFanListControl::tableFrame() {
    const float top =
        ui::Application::shared().statusBarFrame().size.height + design_units(kFollowBarUnits);
    const gfx::Size size = view()->bounds().size;
    return {0, top, size.width, size.height - top};
}

void FollowFanListControl::initTopBar(float statusBar) {
    // A plain strip fills the status bar area above the image bar.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, view()->bounds().width(), statusBar});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(strip);
    topBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, statusBar, design_units(640), design_units(kFollowBarUnits)});
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    // The back button lives inside this image view, so the view must take touches for the button
    // to get them.
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);

    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_->setFrame({0, 0, design_units(140), design_units(kFollowBarUnits)});
    backButton_->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    backButton_->setImage_forState(gfx::Image::named("message_back_over.png"),
                                   ui::ControlState::Highlighted);
    // The button holds the screen only weakly, so the bar does not keep a closed screen alive.
    std::weak_ptr<FollowFanListControl> weak = self<FollowFanListControl>();
    backButton_->addTarget(weak, fnd::bindWeak(weak, &FollowFanListControl::close_view),
                           ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(backButton_);
    setBackButton(backButton_);

    titleLabel_ = fnd::make<ui::Label>(
        gfx::Rect{design_units(100), 0, design_units(440), design_units(kFollowBarUnits)});
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setTextColor(gfx::Color::blackColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::systemFont(design_units(36)));
    // Reads data_, which viewDidLoad guarantees is set before initTopBar runs.
    titleLabel_->setText(titleFor(data_->friendsType()));
    topBarView_->addSubview(titleLabel_);
}

void FollowFanListControl::requestData() {
    // Only a fresh list bumps the generation, which drops the answers of every earlier request.
    // Appends share the current generation, and each of them is applied. Example: an append starts
    // at generation 3, then a pull up moves the generation to 4; the append's answer carries 3 and
    // is dropped.
    const bool replace = isReplaceAllData_;
    if (replace) ++generation_;
    const std::uint64_t generation = generation_;
    // Counted for every request, including those whose answers are later dropped.
    ++requestsInFlight_;
    // Type, id and window are copied by value, so the worker never reads the screen's members.
    const int type = data_->friendsType();
    const std::string userId = data_->userId();
    const std::string limit = queryLimitStr_;
    // The worker holds the screen weakly, so the screen is only ever released on the main
    // thread; the answer is taken over there, where the table reads the list.
    std::weak_ptr<FollowFanListControl> weak = self<FollowFanListControl>();
    fnd::dispatch::async_global([weak, generation, replace, type, userId, limit] {
        std::optional<Users> answer;
        // Any other type sends no request and leaves the answer empty, which applyAnswer handles
        // as a failure.
        if (type == FollowFanListData::kFans || type == FollowFanListData::kFollows)
            answer = GRRequestUtility::requestFollowsOrFansWithUserId_limitStr_isFans(
                userId, limit, type == FollowFanListData::kFans);
        fnd::dispatch::async_main(fnd::bindWeak(weak, &FollowFanListControl::applyAnswer,
                                                generation, replace, limit, std::move(answer)));
    });
}

void FollowFanListControl::applyAnswer(std::uint64_t generation, bool replace,
                                       const std::string& limit, std::optional<Users> answer) {
    // Decremented before the generation check, so dropped answers still leave the count.
    --requestsInFlight_;
    if (generation != generation_) return;  // a fresh list superseded this request
    if (!answer) {
        // No answer is not the end of the list: the footer stays and the next page asked is
        // the one after what is shown, so a failed page is asked again.
        queryLimitStr_ = shownLimitStr_;
        // Only a fresh list shows the tip; a failed or empty next page keeps the rows already
        // shown.
        if (replace) {
            msgStatusTipView_->setTipType(NetworkUnit::sharedInstance()->isNetworkDisable()
                                              ? GRMsgStatusTipView::NoNetwork
                                              : GRMsgStatusTipView::NoContent);
            msgStatusTipView_->setHidden(false);
        }
    } else if (answer->empty()) {
        // The end of the list: what is shown stays.
        isRequestNull_ = true;
        if (replace) {
            msgStatusTipView_->setTipType(NetworkUnit::sharedInstance()->isNetworkDisable()
                                              ? GRMsgStatusTipView::NoNetwork
                                              : GRMsgStatusTipView::NoContent);
            msgStatusTipView_->setHidden(false);
        }
    } else {
        isRequestNull_ = false;
        // Remembered only when rows arrive, so a later failure rolls queryLimitStr_ back to the
        // last window that produced rows.
        shownLimitStr_ = limit;
        for (const auto& user : *answer) {
            const std::string& url = user->userHeadImageName();
            if (url.empty()) continue;
            // Each address enters array_ once, but every address in the answer is checked for
            // download on every answer.
            if (std::find(array_.begin(), array_.end(), url) == array_.end()) array_.push_back(url);
            downloadImageWithUrl(url);
        }
        if (replace) {
            // A fresh list replaces the rows and hides the tip; an append leaves the tip as it is.
            reqUserObjArr_ = std::move(*answer);
            msgStatusTipView_->setHidden(true);
        } else {
            reqUserObjArr_.insert(reqUserObjArr_.end(), answer->begin(), answer->end());
        }
    }
    // Reset on every answer, so the table follows the view's current bounds.
    tableView()->setFrame(tableFrame());
    tableView()->reloadData();
    // Ends the pull indicator for every outcome, including empty and failed answers.
    stopLoading();
}

// A pull down refetches from the first window as a fresh list, superseding the requests still
// running.
void FollowFanListControl::scrollToPageUp() {
    isReplaceAllData_ = true;
    queryLimitStr_ = kFirstPage;
    requestData();
}

// Takes the window after the one last asked for; after a failure that is the one after the last
// window shown, since applyAnswer rolled queryLimitStr_ back.
void FollowFanListControl::scrollToPageDown() {
    isReplaceAllData_ = false;
    queryLimitStr_ = next_paging_window(queryLimitStr_);
    requestData();
}

// Hides the tip and starts over from the first window as a fresh list.
void FollowFanListControl::tapTipView() {
    msgStatusTipView_->setHidden(true);
    isReplaceAllData_ = true;
    queryLimitStr_ = kFirstPage;
    requestData();
}

void FollowFanListControl::reloadImageData() {
    // Picture arrivals are posted on the download worker; the table is only touched on the
    // main queue.
    fnd::dispatch::async_main([weak = weakSelf<FollowFanListControl>()] {
        if (auto list = weak.lock(); list && list->tableView()) list->tableView()->reloadData();
    });
}

void FollowFanListControl::viewDidAppear(bool animated) {
    GRTableControlBase::viewDidAppear(animated);
    // Checks every address met so far again, so pictures whose files are still missing are queued
    // again when the screen comes back.
    for (const auto& url : array_)
        downloadImageWithUrl(url);
}

void FollowFanListControl::downloadImageWithUrl(const std::string& url) {
    // Only addresses whose file is reported missing are queued; pictures already on disk cost no
    // request.
    if (head_picture_missing(url))
        net_word_img_down_load::share_instance()->add_run_queue_by_url(url);
}

// Empty ids come from the empty slots filled in cellForRow, so a tap on such a slot does nothing.
void FollowFanListControl::tapIconToModelCard(FollowFanIcon& icon) {
    // A user without an id has no card to open.
    if (icon.userIdStr().empty()) return;
    auto card = fnd::make<ModelCardData>();
    card->setToUserId(icon.userIdStr());
    fnd::withDelegate(trans_delegate_,
                      [&card](auto& d) { d.model_fans_follow_trans_model_card(card); });
}

void FollowFanListControl::close_view() {
    // Empties the picture download queue before asking the navigation to close the screen.
    net_word_img_down_load::share_instance()->clear_queue();
    fnd::withDelegate(nav_delegate_, [](auto& d) { d.close_view(); });
}

int FollowFanListControl::tableView_numberOfRowsInSection(ui::TableView&, int) {
    const int users = static_cast<int>(reqUserObjArr_.size());
    // Rounds up to whole rows: 7 users give (7-1)/3+1 = 3 rows. Zero users are handled apart,
    // because the formula would give 1.
    return users == 0 ? 0 : (users - 1) / kColumns + 1;
}

std::optional<float> FollowFanListControl::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath&) {
    // Every row is one icon pitch high.
    return reqUserObjArr_.empty() ? 0.0f : design_units(kIconPitchUnits);
}

std::shared_ptr<ui::TableViewCell> FollowFanListControl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The three icons are made only for a new cell; a reused cell already holds them under tags
    // 201 to 203.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(gfx::Color::clearColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        std::weak_ptr<FollowFanListControl> weak = self<FollowFanListControl>();
        for (int i = 0; i < kColumns; ++i) {
            // Icon i sits at x = 214*i units (0, 214, 428) and 2 units from the top of the row.
            auto icon = FollowFanIcon::create(
                {design_units(kIconPitchUnits * i), design_units(2), design_units(kIconUnits),
                 design_units(kIconUnits)},
                weak, fnd::bindWeak(weak, &FollowFanListControl::tapIconToModelCard));
            icon->setTag(kFirstIconTag + i);
            cell->contentView()->addSubview(icon);
        }
    }
    const int users = static_cast<int>(reqUserObjArr_.size());
    for (int i = 0; i < kColumns; ++i) {
        auto icon = std::dynamic_pointer_cast<FollowFanIcon>(
            cell->contentView()->viewWithTag(kFirstIconTag + i));
        // A cell with no icon at a tag is left as it is.
        if (!icon) continue;
        // Row 2, column 1 shows user 2*3+1 = 7; an index past the count, or a null user, gives an
        // empty slot.
        const int index = path.row * kColumns + i;
        if (index < users && reqUserObjArr_[index]) {
            const auto& user = reqUserObjArr_[index];
            icon->setHeadImage(downloaded_head_picture(user->userHeadImageName()));
            icon->setUserIdStr(user->userId());
        } else {
            // No user: a plain slot, not a person whose picture is still coming.
            icon->setHeadImage(nullptr);
            icon->setIsShowDefaultImg(false);
            icon->setUserIdStr("");
        }
    }
    // Once a page came back empty the list is over, and no row brings the footer back.
    if (isRequestNull_)
        deleteScrollFooter();
    else if (path.row + 1 == users / kColumns && users >= kPageSize)
        createScrollFooter();
    return cell;
}

}  // namespace zorvan
