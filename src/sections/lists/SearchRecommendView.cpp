/*
 * Shows a panel of recommended people: a title bar with page dots, and below it a pager whose rows
 * are pages of kCardsPerPage cards each. Cards are made once per page cell, found again by tag,
 * and refilled from the data for the row on every reuse. A missing head picture is requested
 * through a notification, and the notice that a picture was written reloads the pager on the main
 * queue. Tapping a card opens its link through web_delegate_.
 */
#include "sections/lists/SearchRecommendView.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "gfx/affine_transform.h"
#include "kit/GRPageControl.h"
#include "kit/create_active_factory.h"
#include "kit/sideways_pager.h"
#include "sections/lists/GRHotRankTopIcon.h"
#include "sections/lists/person_link.h"
#include "service/downloaded_head_picture.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

// Both in design units: the title bar's height, and the pager strip's height, which is also each
// card's height.
constexpr float kPanelBarHeight = 90;
constexpr float kStripHeight = 330;

}  // namespace

SearchRecommendView::~SearchRecommendView() {
    // Stops the picture-written observer added in initWithFrame_data.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SearchRecommendView::initWithFrame_data(const gfx::Rect& frame,
                                             std::shared_ptr<SearchRecommendData> data) {
    setFrame(frame);
    setBackgroundColor(gfx::Color::whiteColor());
    // A null data object is replaced by an empty one, so data_ is never null afterwards.
    data_ = data ? std::move(data) : fnd::make<SearchRecommendData>();
    // The top bar is built first because the page control is added to it.
    initTopBar();
    initTableView();
    initPageControl();
    fnd::NotificationCenter::defaultCenter().observe(
        self<SearchRecommendView>(), net_word_img_down_load::kPictureWrittenNotification,
        &SearchRecommendView::reload_data);
}

std::shared_ptr<SearchRecommendView> SearchRecommendView::create(
    const gfx::Rect& frame, std::shared_ptr<SearchRecommendData> data) {
    auto view = fnd::make<SearchRecommendView>();
    view->initWithFrame_data(frame, std::move(data));
    return view;
}

void SearchRecommendView::initTopBar() {
    const float width = bounds().width();
    topBarView_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, width, design_units(kPanelBarHeight)});
    topBarView_->setUserInteractionEnabled(true);
    addSubview(topBarView_);
    auto line = fnd::make<ui::View>(gfx::Rect{0, 0, width, 1});
    line->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    topBarView_->addSubview(line);
    auto title = fnd::make<ui::Label>(
        gfx::Rect{design_units(30), 0, design_units(200), design_units(kPanelBarHeight)});
    title->setBackgroundColor(gfx::Color::clearColor());
    title->setTextColor(gfx::Color::blackColor());
    title->setFont(gfx::Font::systemFont(design_units(32)));
    title->setTextAlignment(gfx::TextAlignment::Left);
    title->setText("Zorvan热模");
    topBarView_->addSubview(title);
}

void SearchRecommendView::initTableView() {
    const float width = bounds().width();
    const float strip = design_units(kStripHeight);
    // The strip sits right under the title bar.
    tableView_ = make_sideways_pager({0, design_units(kPanelBarHeight), width, strip});
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    auto me = self<SearchRecommendView>();
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    addSubview(tableView_);
}

void SearchRecommendView::initPageControl() {
    pageControl_ = GRPageControl::create(
        {0, 0, bounds().width() - design_units(30), design_units(kPanelBarHeight)});
    pageControl_->setRadius(design_units(7));
    pageControl_->setSelectedRadius(design_units(7));
    pageControl_->setDotInterval(design_units(28));
    pageControl_->setSelectedColor(gfx::Color::rgb255(255, 164, 187));
    pageControl_->setNormalColor(gfx::Color::rgb255(238, 238, 238));
    pageControl_->setControlPosition(2);
    pageControl_->setNumberOfPages(pageCount());
    pageControl_->setCurrentPage(0);
    topBarView_->addSubview(pageControl_);
}

int SearchRecommendView::pageCount() const {
    const int count = static_cast<int>(data_->recommendUserArr().size());
    // Rounds up: a count equal to kCardsPerPage gives 1 page, one more person gives 2, and no
    // users give no pages.
    return count == 0 ? 0 : (count - 1) / kCardsPerPage + 1;
}

int SearchRecommendView::currentPage() const {
    const float width = bounds().width();
    if (!tableView_ || width <= 0) return 0;
    // Each row is as tall as the view is wide, so the offset divided by the width and rounded to
    // nearest is the page; an offset of 1.6 widths gives page 2.
    return static_cast<int>(tableView_->contentOffset().y / width + 0.5f);
}

void SearchRecommendView::updateDots() {
    // Builds the control first if it does not exist yet.
    if (!pageControl_) initPageControl();
    pageControl_->setNumberOfPages(pageCount());
    pageControl_->setCurrentPage(currentPage());
    pageControl_->setControlPosition(2);
}

void SearchRecommendView::reloadDataWithUserArray(const SearchRecommendData::Users& users) {
    // An empty list is ignored, so the panel keeps the people it had.
    if (users.empty()) return;
    data_->setRecommendUserArr(users);
    tableView_->reloadData();
    updateDots();
}

void SearchRecommendView::reload_data() {
    // Queued, never waited for: an announcing worker must not block on a main thread that may
    // itself be waiting for that worker.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<SearchRecommendView>(), &SearchRecommendView::reloadTable));
}

void SearchRecommendView::reloadTable() {
    tableView_->reloadData();
}

std::optional<float> SearchRecommendView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) {
    // One row height per view width, which currentPage relies on.
    return bounds().width();
}

std::shared_ptr<ui::TableViewCell> SearchRecommendView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    static const std::string identifier = "recommend_identify";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        auto page = fnd::make<ui::TableViewCell>();
        page->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, identifier);
        cell = page;
        // turn_upright is applied only to newly made cells.
        turn_upright(*cell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    const auto& users = data_->recommendUserArr();
    for (int i = 0; i < kCardsPerPage; ++i) {
        auto card = std::dynamic_pointer_cast<GRHotRankTopIcon>(
            cell->contentView()->viewWithTag(kFirstCardTag + i));
        if (!card) {
            std::weak_ptr<SearchRecommendView> weak = self<SearchRecommendView>();
            card = GRHotRankTopIcon::create(
                {design_units(30 + 200.0f * i), 0, design_units(180), design_units(kStripHeight)},
                weak, fnd::bindWeak(weak, &SearchRecommendView::click_person));
            card->setTag(kFirstCardTag + i);
            cell->contentView()->addSubview(card);
        }
        // Card i of row r shows person r·kCardsPerPage + i.
        const std::size_t k = static_cast<std::size_t>(path.row) * kCardsPerPage + i;
        // Slots past the end or holding no person are hidden rather than removed, so the cell can
        // be reused for a fuller page.
        if (k >= users.size() || !users[k]) {
            card->setHidden(true);
            continue;
        }
        const auto& person = *users[k];
        card->setUrl(person.gprsUrl());
        card->setWifi_url(person.wifiUrl());
        card->setNameStr(person.userName());
        card->setSkillStr(person.styleStr());
        card->setGradeValueStr(person.gradeValueStr());
        card->setGradeUnitStr(person.gradeUnitStr());
        card->setStatisticsDataWithObject(users[k]);
        // A card reused from another page never keeps that page's picture.
        card->setHeadImage(downloaded_head_picture(person.userHeadImageName()));
        // Only a missing picture is requested; once it is written, the notification reloads the
        // table and this cell shows it.
        if (head_picture_missing(person.userHeadImageName()))
            fnd::NotificationCenter::defaultCenter().postValue(
                net_word_img_down_load::kPictureRequestNotification,
                {{"data_url", person.userHeadImageName()},
                 {"never_down", false},
                 {"down_and_write_dir", local_picture::web_folder()}});
        // A card hidden on a shorter page is shown again here.
        card->setHidden(false);
    }
    return cell;
}

void SearchRecommendView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    // Dots follow the page the pager settled on.
    updateDots();
}

void SearchRecommendView::click_person(GRHotRankTopIcon& card) {
    auto delegate = web_delegate_.lock();
    if (!delegate) return;
    // Nothing opens when the delegate is gone or no link can be made from the card's two URLs.
    if (auto link = person_link_for_network(card.url(), card.wifi_url()))
        delegate->open_web_from_set_with_url(*link);
}

}  // namespace zorvan
