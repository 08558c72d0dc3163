/*
 * Runs a people search for a condition and shows the answer as a paged table, with a condition
 * bar, an empty-result tip and a panel of recommended people. requestUserData copies the
 * condition, asks the service on a global queue and passes the answer to applyAnswer on the main
 * queue. applyAnswer either replaces or extends searchSortUserArr_, and it drops any answer whose
 * generation is older than generation_. Pull-down, tip retry and a posted bar condition all go
 * through requestFreshList or set isReplaceAllData_ themselves. Pull-up advances the paging
 * window, and a failed page rolls the window back.
 */
#include "sections/lists/SearchSortControllerBase.h"

#include <algorithm>

#include "base/paging_window.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/QVStatisticsViewBase.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRSearchConditionView.h"
#include "sections/lists/GRSearchSortCell.h"
#include "sections/lists/SearchRecommendView.h"
#include "sections/lists/person_link.h"
#include "service/GRRequestUtility.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

constexpr float kTopBarUnits = 88;
constexpr float kConditionHeaderUnits = 80;
constexpr float kTipRaiseUnits = 180;
constexpr float kPanelHeightUnits = 450;

// Copies each of the six condition strings field by field, so later edits to either object leave
// the other as it was.
std::shared_ptr<GRSearchConditionData> copyCondition(const GRSearchConditionData& from) {
    auto copy = fnd::make<GRSearchConditionData>();
    copy->setStyleStr(from.styleStr());
    copy->setPriceStr(from.priceStr());
    copy->setTimeStr(from.timeStr());
    copy->setOrderStr(from.orderStr());
    copy->setKeyStr(from.keyStr());
    copy->setLimitStr(from.limitStr());
    return copy;
}

}  // namespace

const fnd::SelectorTable& SearchSortControllerBase::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("tapTipView:", &SearchSortControllerBase::tapTipView);
    return t;
}

// The observers registered in viewDidLoad are keyed by this object, so they are removed here
// before it goes away.
SearchSortControllerBase::~SearchSortControllerBase() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SearchSortControllerBase::initWithData(std::shared_ptr<GRSearchSortData> data) {
    data_ = data ? std::move(data) : fnd::make<GRSearchSortData>();
    // requestUserData returns at once while the view is not loaded, so the view must exist before
    // initSearchBaseData starts the first search. The tip and the panel are built before the
    // answer is taken over, because that answer is queued to the main queue behind this call, and
    // applyAnswer uses both views without a check.
    view();  // builds the screen and registers the observers
    initSearchBaseData();
    initMsgStatusTipView();
    initRecommendView();
    initSearchConditionView();
    resetTableView();
    initTopBar();
}

void SearchSortControllerBase::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    tableView()->setSeparatorColor(gfx::Color::rgb255(153, 153, 153));
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<SearchSortControllerBase> weak = self<SearchSortControllerBase>();
    // A condition posted by any search bar lands here, and requestUserDataNotification filters it
    // by bar id. A written picture triggers a deferred table reload, so rows can show heads that
    // were queued for download in cellForRow.
    center.observe(self<SearchSortControllerBase>(), GRSearchConditionView::kNotificationName,
                   &SearchSortControllerBase::requestUserDataNotification);
    center.observe(self<SearchSortControllerBase>(),
                   net_word_img_down_load::kPictureWrittenNotification,
                   &SearchSortControllerBase::reload_data);
}

float SearchSortControllerBase::statusBarHeight() const {
    return ui::Application::shared().statusBarFrame().size.height;
}

void SearchSortControllerBase::initSearchBaseData() {
    isReplaceAllData_ = false;
    auto condition = fnd::make<GRSearchConditionData>();
    condition->setStyleStr(data_->foundStyleStr());
    condition->setKeyStr(data_->keyWord());
    // The first search always starts at the first window and takes the record's style and keyword.
    condition->setLimitStr(kFirstWindow);
    searchConditionData_ = condition;
    requestUserData(condition);
}

void SearchSortControllerBase::initMsgStatusTipView() {
    const float top = statusBarHeight() + design_units(kTopBarUnits);
    const gfx::Size size = view()->bounds().size;
    // The tip covers the whole area under the top bar and calls tapTipView when tapped.
    msgStatusTipView_ =
        GRMsgStatusTipView::create({0, top, size.width, size.height - top},
                                   GRMsgStatusTipView::NoContent, self(), "tapTipView:");
    msgStatusTipView_->setTipTitle("未找到符合该条件的模特");
    if (const auto& content = msgStatusTipView_->tipView()) {
        // The content is moved up and made taller by the same amount, so its bottom edge stays
        // fixed. For example, y 300 and height 200 become y 300−r and height 200+r, where r is 180
        // units.
        gfx::Rect frame = content->frame();
        frame.origin.y -= design_units(kTipRaiseUnits);
        frame.size.height += design_units(kTipRaiseUnits);
        content->setFrame(frame);
    }
    view()->addSubview(msgStatusTipView_);
}

void SearchSortControllerBase::initRecommendView() {
    const gfx::Size size = view()->bounds().size;
    const float height = design_units(kPanelHeightUnits);
    // The panel sits along the bottom edge, 450 units tall. It stays hidden until an answer
    // arrives with no rows but with recommended people.
    recommendView_ = SearchRecommendView::create({0, size.height - height, size.width, height},
                                                 fnd::make<SearchRecommendData>());
    recommendView_->setHidden(true);
    // This copies the delegate set so far; setWeb_delegate forwards any later one.
    recommendView_->setWeb_delegate(web_delegate_);
    view()->addSubview(recommendView_);
}

void SearchSortControllerBase::initSearchConditionView() {
    const float top = statusBarHeight() + design_units(kTopBarUnits);
    const gfx::Size size = view()->bounds().size;
    auto barData = fnd::make<GRSearchConditionData>();
    barData->setStyleStr(data_->foundStyleStr());
    barData->setKeyStr(data_->keyWord());
    searchConditionView_ =
        GRSearchConditionView::create({0, top, size.width, size.height - top}, barData);
    view()->addSubview(searchConditionView_);
}

void SearchSortControllerBase::resetTableView() {
    // The table starts below the top bar and the 80-unit condition header.
    const float top =
        statusBarHeight() + design_units(kTopBarUnits) + design_units(kConditionHeaderUnits);
    const gfx::Size size = view()->bounds().size;
    tableView()->setFrame({0, top, size.width, size.height - top});
}

const std::shared_ptr<ui::ImageView>& SearchSortControllerBase::addTopBarWithBackButton() {
    const float statusBar = statusBarHeight();
    auto filler = fnd::make<ui::View>(gfx::Rect{0, 0, view()->bounds().width(), statusBar});
    filler->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(filler);
    topBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, statusBar, design_units(640), design_units(kTopBarUnits)});
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame({0, 0, design_units(140), design_units(kTopBarUnits)});
    back->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    back->setImage_forState(gfx::Image::named("message_back_over.png"),
                            ui::ControlState::Highlighted);
    // The button holds the controller weakly, so a tap after the controller is gone does nothing.
    std::weak_ptr<SearchSortControllerBase> weak = self<SearchSortControllerBase>();
    back->addTarget(weak, fnd::bindWeak(weak, &SearchSortControllerBase::close_view),
                    ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(back);
    setBackButton(back);
    return topBarView_;
}

void SearchSortControllerBase::setWeb_delegate(nav_request_ref value) {
    web_delegate_ = std::move(value);
    // The panel may not exist yet when the delegate is set before initWithData; initRecommendView
    // then picks up the value.
    if (recommendView_) recommendView_->setWeb_delegate(web_delegate_);
}

int SearchSortControllerBase::totalCount() const {
    // The total comes as text in the answer; with no answer it is 0, so paging stops and the
    // footer is removed.
    return reqUserObject_ ? fnd::str::intValue(reqUserObject_->requestTotalLimit()) : 0;
}

void SearchSortControllerBase::requestUserData(std::shared_ptr<GRSearchConditionData> condition) {
    if (!isViewLoaded()) return;
    resetTableView();
    const bool replace = isReplaceAllData_;
    // Only a replacing request, or the first one into an empty list, starts a new generation. A
    // page request shares the generation of the list it extends. For example, a page asked at
    // generation 4 and answered after a pull-down has raised it to 5 is dropped.
    if (replace || searchSortUserArr_.empty()) ++generation_;
    const std::uint64_t generation = generation_;
    // This is decremented in applyAnswer even when the answer is dropped. If the controller is
    // gone, bindWeak skips applyAnswer, and the count goes with the object.
    ++requestsInFlight_;
    // The request works on its own copy, so a later change of the condition never alters a
    // request under way. The worker holds the screen weakly: it is released on the main thread.
    auto sent = copyCondition(*condition);
    std::weak_ptr<SearchSortControllerBase> weak = self<SearchSortControllerBase>();
    fnd::dispatch::async_global([weak, sent, generation] {
        auto answer = GRRequestUtility::requestSearchSortDataArrWithCondition(sent);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &SearchSortControllerBase::applyAnswer, generation, answer));
    });
}

void SearchSortControllerBase::applyAnswer(std::uint64_t generation,
                                           std::shared_ptr<GRRequestUserObject> answer) {
    // Counted down before the generation check, so stale answers also leave the in-flight count.
    --requestsInFlight_;
    if (generation != generation_) return;  // a fresh list superseded this request
    // An empty list counts as a replace, so a failed first load still clears the list and shows
    // the tip instead of taking the failed-page path.
    const bool replace = isReplaceAllData_ || searchSortUserArr_.empty();
    if (!answer && !replace) {
        // A failed page keeps the list and its total; the next pull asks for the same window.
        searchConditionData_->setLimitStr(previous_paging_window(searchConditionData_->limitStr()));
        stopLoading();
        return;
    }
    // On a failed replace this becomes null, and totalCount drops to 0.
    reqUserObject_ = answer;
    static const GRRequestUserObject::Users none;
    const auto& page = answer ? answer->userObjectArray() : none;
    const auto& recommended = answer ? answer->recommendUserObjectArray() : none;

    // The first person found sets mid only while none is set: the first row of the page, else the
    // first recommended person. dmid is kept when that person has none.
    if (!mid() || mid()->empty()) {
        std::shared_ptr<GRUserObject> first;
        if (!page.empty())
            first = page.front();
        else if (!recommended.empty())
            first = recommended.front();
        if (first) {
            setMid(first->templateId());
            if (!first->dmId().empty()) setDmid(first->dmId());
        }
    }

    if (replace) searchSortUserArr_.clear();
    searchSortUserArr_.insert(searchSortUserArr_.end(), page.begin(), page.end());

    if (!searchSortUserArr_.empty()) {
        msgStatusTipView_->setHidden(true);
        recommendView_->setHidden(true);
    } else {
        msgStatusTipView_->setTipType(NetworkUnit::sharedInstance()->isNetworkDisable()
                                          ? GRMsgStatusTipView::NoNetwork
                                          : GRMsgStatusTipView::NoContent);
        msgStatusTipView_->setHidden(false);
        recommendView_->setHidden(recommended.empty());
        recommendView_->reloadDataWithUserArray(recommended);
    }
    isReplaceAllData_ = false;
    // The footer goes once every matching person is listed. For example, with a total of 45,
    // windows of 20, 20 and 5 reach 45.
    if (static_cast<int>(searchSortUserArr_.size()) >= totalCount()) deleteScrollFooter();
    tableView()->reloadData();
    stopLoading();
}

void SearchSortControllerBase::requestFreshList() {
    isReplaceAllData_ = true;
    // The window is reset so the replacing answer starts from the top, whatever page was reached.
    searchConditionData_->setLimitStr(kFirstWindow);
    requestUserData(searchConditionData_);
}

void SearchSortControllerBase::scrollToPageUp() {
    requestFreshList();
}

void SearchSortControllerBase::scrollToPageDown() {
    // Nothing more to page, or a fresh list is still coming.
    if (static_cast<int>(searchSortUserArr_.size()) >= totalCount() || isReplaceAllData_) {
        stopLoading();
        return;
    }
    searchConditionData_->setLimitStr(next_paging_window(searchConditionData_->limitStr()));
    requestUserData(searchConditionData_);
}

void SearchSortControllerBase::tapTipView() {
    // The tip is hidden at once; applyAnswer shows it again if the retry finds nobody.
    msgStatusTipView_->setHidden(true);
    requestFreshList();
}

void SearchSortControllerBase::requestUserDataNotification(const fnd::Notification& notification) {
    auto posted = std::dynamic_pointer_cast<GRSearchConditionData>(notification.object);
    if (!posted || !searchConditionView_) return;
    // Only the postings of this list's own bar: a list deeper in the stack keeps its condition.
    const auto& bar = notification.userInfo;
    // The posting must carry an integer bar id equal to this list's own bar. A posting from any
    // other bar, or one without an id, is ignored.
    if (!bar.is_object() || !bar.contains(GRSearchConditionView::kBarKey) ||
        !bar[GRSearchConditionView::kBarKey].is_number_integer() ||
        bar[GRSearchConditionView::kBarKey].get<long long>() != searchConditionView_->barId())
        return;
    auto condition = copyCondition(*posted);
    // The bar's condition has no keyword, so the list's own keyword is kept, and the search starts
    // again from the first window as a replace.
    condition->setKeyStr(searchConditionData_->keyStr());
    condition->setLimitStr(kFirstWindow);
    searchConditionData_ = condition;
    isReplaceAllData_ = true;
    requestUserData(searchConditionData_);
}

void SearchSortControllerBase::call_url_wifi_url(const std::string& url,
                                                 const std::string& wifiUrl) {
    // If no link can be built for the current network, nothing is opened.
    auto link = person_link_for_network(url, wifiUrl);
    if (!link) return;
    fnd::withDelegate(web_delegate_, [&link](auto& d) { d.open_web_from_set_with_url(*link); });
}

void SearchSortControllerBase::close_view() {
    // Pending head downloads are dropped before the screen is closed.
    net_word_img_down_load::share_instance()->clear_queue();
    fnd::withDelegate(nav_delegate_, [](auto& d) { d.close_view(); });
}

void SearchSortControllerBase::reload_data() {
    // Picture arrivals may come from a worker.
    reloadTableSoon();
}

int SearchSortControllerBase::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(searchSortUserArr_.size());
}

std::optional<float> SearchSortControllerBase::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(GRSearchSortCell::kRowHeight);
}

std::shared_ptr<ui::TableViewCell> SearchSortControllerBase::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    static const std::string identifier = "rank_identify";
    // Cells are reused by identifier and created only when none is free.
    auto cell = table.dequeueReusableCell<GRSearchSortCell>(identifier);
    if (!cell) cell = GRSearchSortCell::create(identifier);
    const int count = static_cast<int>(searchSortUserArr_.size());
    // An out-of-range row or a null person gets a cell with no content set, so a stale index never
    // reads past the list.
    if (path.row < 0 || path.row >= count || !searchSortUserArr_[path.row]) return cell;
    const auto& person = *searchSortUserArr_[path.row];
    cell->setHeadImage(downloaded_head_picture(person.userHeadImageName()));
    cell->setNameStr(person.userName());
    cell->setPriceStr(person.priceStr());
    cell->setTimeStr(person.timeStr());
    cell->setCommentNumStr(person.dateNumStr());
    cell->setCommentLevelNum(fnd::str::intValue(person.creditStr()));
    cell->setTipsStr(person.tipsStr());
    // The last row asks for the footer only while the total says more people remain; that footer
    // drives the pull-up paging.
    if (path.row == count - 1 && count < totalCount()) createScrollFooter();
    // A head that is not on disk yet is queued for download. Its arrival posts the picture
    // notification, and that reloads the table.
    if (head_picture_missing(person.userHeadImageName()))
        net_word_img_down_load::share_instance()->add_run_queue_by_url(person.userHeadImageName());
    return cell;
}

void SearchSortControllerBase::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                 const ui::IndexPath& path) {
    // Bounds and null are checked as in cellForRow. The statistics are recorded before the
    // person's page is opened.
    if (path.row < 0 || path.row >= static_cast<int>(searchSortUserArr_.size())) return;
    const auto person = searchSortUserArr_[path.row];
    if (!person) return;
    QVStatisticsViewBase::setStatisticsInfoWithObj(person);
    call_url_wifi_url(person->gprsUrl(), person->wifiUrl());
}

}  // namespace zorvan
