/*
 * Drives a ranked-list screen. It requests pages of people on a worker, merges each answer into
 * the held list on the main queue, and serves the table from that list. viewDidLoad lays out the
 * table, tip view and title bar and starts the first fresh request. scrollToPageUp and tapTipView
 * restart at the first window, and scrollToPageDown asks for the next one. applyAnswer is where
 * the list, the ranking flag, the empty-answer flag, the title and the readme button change,
 * followed by a table reload. For a ranking, section 0 is one row of three cards built by cardRow
 * and section 1 holds everyone from the fourth person on. Head pictures are queued for download,
 * and a written-picture notification reloads the table.
 */
#include "sections/lists/GRHotRankController.h"

#include <algorithm>

#include "base/paging_window.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/QVStatisticsViewBase.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRHotRankCell.h"
#include "sections/lists/GRHotRankTopIcon.h"
#include "sections/lists/GRTemplateData.h"
#include "sections/lists/person_link.h"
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

// Design-unit heights of the title bar, the card row, and a numbered or plain row.
constexpr float kRankBarUnits = 88;
constexpr float kCardRowUnits = 410;
constexpr float kRankRowUnits = 200;
// The shortest about link, as counted by length16, that shows the readme button.
constexpr std::size_t kReadmeMinLength = 6;

// An id that templateIdDisposeBaseId cannot reduce becomes an empty string and so never matches
// the ranking template.
bool isRankTemplate(const std::string& templateId) {
    return GRTemplateData::templateIdDisposeBaseId(templateId).value_or("") ==
           GRHotRankController::kRankTemplate;
}

}  // namespace

// Built once. It lets the tip view reach tapTipView through the selector name handed to it in
// viewDidLoad.
const fnd::SelectorTable& GRHotRankController::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("tapTipView:", &GRHotRankController::tapTipView);
    return t;
}

GRHotRankController::~GRHotRankController() {
    // Undoes the picture-written observation made in viewDidLoad.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void GRHotRankController::initWithData(std::shared_ptr<GRHotRankData> data) {
    // A null record is replaced by an empty one, so data_ is not null after this.
    data_ = data ? std::move(data) : fnd::make<GRHotRankData>();
    data_->setQueryLimitStr(kFirstWindow);
}

void GRHotRankController::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    // Covers a controller whose view loads without initWithData having been called.
    if (!data_) initWithData(nullptr);
    downloadImgUrlArr_.clear();
    const float statusBar = ui::Application::shared().statusBarFrame().size.height;
    const float top = statusBar + design_units(kRankBarUnits);
    const gfx::Size size = view()->bounds().size;
    // The frame is set before initData starts the request. Its answer comes through the main
    // queue, so it is applied only after this method has created the tip view and title bar that
    // applyAnswer writes to.
    resetTableFrame();
    initData();
    // The tip view covers the same area as the table, below the status bar and title bar. Its tap
    // reaches tapTipView through the selector table.
    msgStatusTipView_ =
        GRMsgStatusTipView::create({0, top, size.width, size.height - top},
                                   GRMsgStatusTipView::NoContent, self(), "tapTipView:");
    view()->addSubview(msgStatusTipView_);
    initTopBar(statusBar);
    std::weak_ptr<GRHotRankController> weak = self<GRHotRankController>();
    // Each written head picture triggers reload_data, so rows built before their picture arrived
    // get redrawn with it.
    fnd::NotificationCenter::defaultCenter().observe(
        self<GRHotRankController>(), net_word_img_down_load::kPictureWrittenNotification,
        &GRHotRankController::reload_data);
}

void GRHotRankController::initTopBar(float statusBar) {
    // Fills the status bar's strip above the title bar.
    auto filler = fnd::make<ui::View>(gfx::Rect{0, 0, view()->bounds().width(), statusBar});
    filler->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(filler);
    topBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, statusBar, design_units(640), design_units(kRankBarUnits)});
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);

    std::weak_ptr<GRHotRankController> weak = self<GRHotRankController>();
    // Each button receives the controller only as a weak pointer.
    auto button = [&](float x, float width, const char* normal, const char* pressed,
                      void (GRHotRankController::*action)()) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame({design_units(x), 0, design_units(width), design_units(kRankBarUnits)});
        b->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
        b->setImage_forState(gfx::Image::named(pressed), ui::ControlState::Highlighted);
        b->addTarget(weak, fnd::bindWeak(weak, action), ui::ControlEvent::TouchUpInside);
        topBarView_->addSubview(b);
        return b;
    };
    setBackButton(button(0, 140, "message_back.png", "message_back_over.png",
                         &GRHotRankController::close_view));
    // The title spans between the 140-unit back button and a matching 140-unit margin on the
    // right, so it is 360 units wide.
    topicLabel_ = fnd::make<ui::Label>(
        gfx::Rect{design_units(140), 0, design_units(640 - 2 * 140), design_units(kRankBarUnits)});
    topicLabel_->setBackgroundColor(gfx::Color::clearColor());
    topicLabel_->setTextAlignment(gfx::TextAlignment::Center);
    topicLabel_->setFont(gfx::Font::systemFont(design_units(36)));
    topBarView_->addSubview(topicLabel_);
    readmeBtn_ = button(540, 100, "RankReadmeNormal.png", "RankReadmeHover.png",
                        &GRHotRankController::clickReadme);
    // initData has just cleared the ranking flag and no answer is held yet, so the button starts
    // hidden. applyAnswer later decides from the about link's length alone.
    readmeBtn_->setHidden(!(reqUserObject_ && isKindOfRank_));
}

void GRHotRankController::resetTableFrame() {
    const float top =
        ui::Application::shared().statusBarFrame().size.height + design_units(kRankBarUnits);
    const gfx::Size size = view()->bounds().size;
    tableView()->setFrame({0, top, size.width, size.height - top});
}

void GRHotRankController::initData() {
    isKindOfRank_ = false;
    isRequestNull_ = false;
    data_->setQueryLimitStr(kFirstWindow);
    requestDataWithCondition(true);
}

void GRHotRankController::requestDataWithCondition(bool replace) {
    // Only a fresh list advances the generation. Every earlier answer then fails the check in
    // applyAnswer and is dropped, while page requests keep the current generation.
    if (replace) ++generation_;
    const std::uint64_t generation = generation_;
    ++requestsInFlight_;
    // The worker gets its own record, filled with the style and window as they are now, not data_
    // itself.
    auto query = fnd::make<GRHotRankData>();
    query->setQueryStyleStr(data_->queryStyleStr());
    query->setQueryLimitStr(data_->queryLimitStr());
    // The worker holds the screen weakly, so the screen is only ever released on the main
    // thread; the answer is taken over there.
    std::weak_ptr<GRHotRankController> weak = self<GRHotRankController>();
    fnd::dispatch::async_global([weak, query, generation, replace] {
        auto answer = GRRequestUtility::requestHotRankListWithQueryData(query);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &GRHotRankController::applyAnswer, generation, replace, answer));
    });
}

void GRHotRankController::applyAnswer(std::uint64_t generation, bool replace,
                                      std::shared_ptr<GRRequestUserObject> answer) {
    // Counted down for every answer, including ones dropped just below, so the count matches the
    // requests still running.
    --requestsInFlight_;
    if (generation != generation_) return;  // a fresh list superseded this request
    if (!answer && !replace) {
        // A failed page keeps the list and its kind; the next pull asks for the same window.
        data_->setQueryLimitStr(previous_paging_window(data_->queryLimitStr()));
        stopLoading();
        return;
    }
    // A failed fresh list continues with no users: the kind is cleared, the held list becomes null
    // and the tip view is shown.
    static const GRRequestUserObject::Users none;
    const auto& users = answer ? answer->userObjectArray() : none;
    // Only an unset or empty mid is filled: from the first user's template, or else from the first
    // recommended user's.
    if (!mid() || mid()->empty()) {
        if (!users.empty())
            setMid(users.front()->templateId());
        else if (answer && !answer->recommendUserObjectArray().empty())
            setMid(answer->recommendUserObjectArray().front()->templateId());
    }
    // Also true for an empty page, which tells tableView_cellForRowAtIndexPath to remove the
    // scroll footer.
    isRequestNull_ = users.empty();
    // A successful answer sets the kind from its template, and a failed fresh list ends up not
    // being a ranking.
    if (answer || replace) isKindOfRank_ = answer && isRankTemplate(answer->templateId());
    // Each non-empty head URL is queued if its file is missing and remembered once, so
    // viewDidAppear can queue it again. The list is cleared only in viewDidLoad.
    for (const auto& user : users) {
        const auto& url = user->userHeadImageName();
        if (url.empty()) continue;
        downloadImgWithUrl(url);
        if (std::find(downloadImgUrlArr_.begin(), downloadImgUrlArr_.end(), url) ==
            downloadImgUrlArr_.end())
            downloadImgUrlArr_.push_back(url);
    }
    // A fresh list replaces the held answer outright, even with null, while a page appends its
    // users. A page that arrives while no list is held is not kept.
    if (replace) {
        reqUserObject_ = answer;
        if (!users.empty()) {
            msgStatusTipView_->setHidden(true);
        } else {
            // For an empty or failed fresh list, the tip says no network when the network unit
            // reports it disabled, and no content otherwise.
            msgStatusTipView_->setTipType(NetworkUnit::sharedInstance()->isNetworkDisable()
                                              ? GRMsgStatusTipView::NoNetwork
                                              : GRMsgStatusTipView::NoContent);
            msgStatusTipView_->setHidden(false);
        }
    } else if (reqUserObject_) {
        auto& held = reqUserObject_->userObjectArray();
        held.insert(held.end(), users.begin(), users.end());
    }
    const std::string about = reqUserObject_ ? reqUserObject_->aboutTapUrlStr() : std::string();
    // Decided after every answer from the held answer's about link. For example, no held answer
    // gives an empty link of length 0, which hides the button.
    readmeBtn_->setHidden(fnd::str::length16(about) < kReadmeMinLength);
    topicLabel_->setText(reqUserObject_ ? reqUserObject_->rankName() : std::string());
    // The reload comes after the list and kind change, so section and row counts match the new
    // state.
    tableView()->reloadData();
    stopLoading();
}

void GRHotRankController::scrollToPageUp() {
    // Pull-down restarts as a fresh list at the first window.
    resetTableFrame();
    data_->setQueryLimitStr(kFirstWindow);
    requestDataWithCondition(true);
}

void GRHotRankController::scrollToPageDown() {
    resetTableFrame();
    // The next window is requested as a page, and a failure rolls it back in applyAnswer.
    data_->setQueryLimitStr(next_paging_window(data_->queryLimitStr()));
    requestDataWithCondition(false);
}

void GRHotRankController::tapTipView() {
    // Hides the tip and reloads as a fresh list from the first window.
    msgStatusTipView_->setHidden(true);
    data_->setQueryLimitStr(kFirstWindow);
    requestDataWithCondition(true);
}

void GRHotRankController::reload_data() {
    // Picture arrivals may come from a worker.
    reloadTableSoon();
}

void GRHotRankController::viewDidAppear(bool animated) {
    // Queues again every remembered head URL whose file is still missing, such as ones left when
    // close_view cleared the queue.
    GRTableControlBase::viewDidAppear(animated);
    for (const auto& url : downloadImgUrlArr_)
        downloadImgWithUrl(url);
}

void GRHotRankController::downloadImgWithUrl(const std::string& url) {
    if (head_picture_missing(url))
        net_word_img_down_load::share_instance()->add_run_queue_by_url(url);
}

void GRHotRankController::close_view() {
    // The shared download queue is emptied before the navigation delegate closes the screen.
    net_word_img_down_load::share_instance()->clear_queue();
    fnd::withDelegate(nav_delegate_, [](auto& d) { d.close_view(); });
}

void GRHotRankController::clickReadme() {
    // Nothing opens without a held answer or with an empty link.
    if (!reqUserObject_ || reqUserObject_->aboutTapUrlStr().empty()) return;
    const std::string about = reqUserObject_->aboutTapUrlStr();
    fnd::withDelegate(web_delegate_, [&about](auto& d) { d.open_web_from_set_with_url(about); });
}

void GRHotRankController::click_person(GRHotRankTopIcon& card) {
    // Records the card's statistics, then opens the person's page from the two links the card
    // holds.
    card.setStatisticsInfo();
    call_url_wifi_url(card.url(), card.wifi_url());
}

void GRHotRankController::call_url_wifi_url(const std::string& url, const std::string& wifiUrl) {
    // The link is built from both URLs, and an empty result opens nothing.
    auto link = rank_person_link(url, wifiUrl);
    if (!link) return;
    fnd::withDelegate(web_delegate_, [&link](auto& d) { d.open_web_from_set_with_url(*link); });
}

int GRHotRankController::userCount() const {
    // Returns 0 while no answer is held.
    return reqUserObject_ ? static_cast<int>(reqUserObject_->userObjectArray().size()) : 0;
}

std::optional<int> GRHotRankController::numberOfSectionsInTableView(ui::TableView&) {
    return isKindOfRank_ ? 2 : 1;
}

int GRHotRankController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (!isKindOfRank_) return userCount();
    // With 25 users a ranking has one card row and 22 numbered rows. With 2 users it has the card
    // row and no numbered rows, and the third card is hidden.
    return section == 0 ? 1 : std::max(0, userCount() - kCards);
}

std::optional<float> GRHotRankController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    return design_units(isKindOfRank_ && path.section == 0 ? kCardRowUnits : kRankRowUnits);
}

std::shared_ptr<GRUserObject> GRHotRankController::userForRow(const ui::IndexPath& path) const {
    // The card row stands for three users, so it maps to none here.
    if (isKindOfRank_ && path.section == 0) return nullptr;
    // In a ranking, section 1 row 0 is user index 3, the fourth person.
    const int index = path.row + (isKindOfRank_ ? kCards : 0);
    if (index < 0 || index >= userCount()) return nullptr;
    return reqUserObject_->userObjectArray()[index];
}

std::shared_ptr<ui::TableViewCell> GRHotRankController::cardRow(ui::TableView& table) {
    // The card row has its own identifier, so it is never reused as a person's row.
    static const std::string identifier = "rank_top";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(gfx::Color::clearColor());
        // A grey 20-unit band fills the bottom of the 410-unit row, with 2-unit lines at its top
        // and near its bottom, under the cards.
        auto band = fnd::make<ui::View>(
            gfx::Rect{0, design_units(390), design_units(640), design_units(20)});
        band->setBackgroundColor(gfx::Color::rgb255(0xEE, 0xEE, 0xEE));
        for (float y : {0.0f, 18.0f}) {
            auto line = fnd::make<ui::ImageView>(
                gfx::Rect{0, design_units(y), design_units(640), design_units(2)});
            line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
            band->addSubview(line);
        }
        cell->contentView()->addSubview(band);
    }
    // Before any answer the row stays clear, showing only the band.
    if (!reqUserObject_) return cell;
    cell->setBackgroundColor(gfx::Color::whiteColor());
    const auto& users = reqUserObject_->userObjectArray();
    std::weak_ptr<GRHotRankController> weak = self<GRHotRankController>();
    for (int i = 0; i < kCards; ++i) {
        // Cards are found by tag, so a reused row keeps its three cards and only refreshes their
        // content.
        auto card = std::dynamic_pointer_cast<GRHotRankTopIcon>(
            cell->contentView()->viewWithTag(kFirstCardTag + i));
        if (!card) {
            // Cards sit 30 units in and 200 apart, at x 30, 230 and 430, each 180 wide.
            card = GRHotRankTopIcon::create(
                {design_units(30 + 200.0f * i), design_units(30), design_units(180),
                 design_units(390)},
                weak, fnd::bindWeak(weak, &GRHotRankController::click_person));
            card->setTag(kFirstCardTag + i);
            cell->contentView()->addSubview(card);
        }
        // A ranking of fewer than three shows only the cards it has.
        if (i >= static_cast<int>(users.size()) || !users[i]) {
            card->setHidden(true);
            continue;
        }
        const auto& user = users[i];
        card->setHidden(false);
        card->setUrl(user->gprsUrl());
        card->setWifi_url(user->wifiUrl());
        card->setHeadImage(downloaded_head_picture(user->userHeadImageName()));
        card->setNameStr(user->userName());
        card->setSkillStr(user->styleStr());
        // The value is set before the unit because the card centres the grade from the value text
        // when the unit arrives.
        card->setGradeValueStr(user->gradeValueStr());
        card->setGradeUnitStr(user->gradeUnitStr());
        card->setStatisticsDataWithObject(user);
        // Sets mid from a card user only if it is still unset or empty.
        if (!mid() || mid()->empty()) setMid(user->templateId());
        card->setRankValue(i + 1);
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> GRHotRankController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (isKindOfRank_ && path.section == 0) return cardRow(table);
    // The identifier carries the section, so plain rows ("rank_0") never reuse a numbered ranking
    // row ("rank_1") and never show a badge left by one.
    const std::string identifier = "rank_" + std::to_string(path.section);
    auto cell = table.dequeueReusableCell<GRHotRankCell>(identifier);
    if (!cell) {
        cell = GRHotRankCell::create(identifier);
        cell->setBackgroundColor(gfx::Color::clearColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    auto user = userForRow(path);
    if (!user) return cell;
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->setHeadImage(downloaded_head_picture(user->userHeadImageName()));
    cell->setNameStr(user->userName());
    cell->setSkillStr(user->styleStr());
    cell->setGradeUnitStr(user->gradeUnitStr());
    cell->setGradeValueStr(user->gradeValueStr());
    // Numbered rows start at 4, so section 1 row 0 shows rank 4.
    if (isKindOfRank_) cell->setRankValue(path.row + kCards + 1);
    // After an empty answer the scroll footer is removed. Showing the last user's row creates it.
    // For example, with 25 users in a ranking that is section 1 row 21, index 24.
    if (isRequestNull_) deleteScrollFooter();
    const int index = path.row + (isKindOfRank_ ? kCards : 0);
    if (index == userCount() - 1) createScrollFooter();
    return cell;
}

void GRHotRankController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& path) {
    // The card row yields no user, so tapping it does nothing here, because the cards take their
    // own taps.
    auto user = userForRow(path);
    if (!user) return;
    // Statistics are recorded before the person's page opens.
    QVStatisticsViewBase::setStatisticsInfoWithObj(user);
    call_url_wifi_url(user->gprsUrl(), user->wifiUrl());
}

}  // namespace zorvan
