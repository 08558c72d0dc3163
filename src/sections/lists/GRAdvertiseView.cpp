/*
 * Runs the advertisement carousel: a sideways table with one page per ad, a row of page dots, and
 * a repeating timer that turns the pages. Pictures come from the web folder. A missing file is
 * asked for by notification, and the table reloads whenever the download service announces a
 * written picture. pictures_ caches decoded pictures per file and decodes a file again only when
 * its time or size changes. prepare_ahead fills that cache for off-screen pages one main-thread
 * task at a time, and queued_ keeps a file from being queued twice.
 */
#include "sections/lists/GRAdvertiseView.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "gfx/affine_transform.h"
#include "kit/create_active_factory.h"
#include "kit/sideways_pager.h"
#include "sections/lists/GRAdvertiseIcon.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {
// Counts each decode made through picture(), across all carousels; picturesDecodedForAPage reads
// it.
int decodedForAPage = 0;  // main thread only
}

int GRAdvertiseView::picturesDecodedForAPage() {
    return decodedForAPage;
}

GRAdvertiseView::~GRAdvertiseView() {
    // The timer is invalidated so it stops firing, and the observer is removed from the default
    // centre.
    if (timer_) timer_->invalidate();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void GRAdvertiseView::initWithFrame_data(const gfx::Rect& frame,
                                         std::shared_ptr<GRAdvertiseData> data) {
    setFrame(frame);
    scroll_idx_ = 0;
    data_ = std::move(data);
    // The table and dots are built before the observer and timer that call into them;
    // prepare_ahead(true) then asks for every missing off-screen picture.
    initTableView();
    initPageControl();
    fnd::NotificationCenter::defaultCenter().observe(
        self<GRAdvertiseView>(), net_word_img_down_load::kPictureWrittenNotification,
        &GRAdvertiseView::reload_data);
    // The timer holds the view weakly and repeats every kTurnInterval.
    timer_ = fnd::Timer::scheduled(kTurnInterval, true, weakSelf<GRAdvertiseView>(),
                                   &GRAdvertiseView::scroll_animate);
    prepare_ahead(true);
}

void GRAdvertiseView::close_timer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

int GRAdvertiseView::adCount() const {
    return data_ ? static_cast<int>(data_->adDataArray().size()) : 0;
}

int GRAdvertiseView::currentRow() const {
    const float width = bounds().width();
    if (!tableView_ || width <= 0) return 0;
    // Rounds to the nearest page: with 320-point pages, an offset of 480 gives 1.5 + 0.5 = 2.0,
    // page 2, while 479 gives 1.997, page 1.
    return static_cast<int>(tableView_->contentOffset().y / width + 0.5f);
}

void GRAdvertiseView::setData(std::shared_ptr<GRAdvertiseData> data) {
    data_ = std::move(data);
    if (tableView_) tableView_->reloadData();
    if (!pageControl_) initPageControl();
    // New data restarts the dots and the timer's index at page 0, hides the dots when there are
    // fewer than two ads, and asks again for missing pictures.
    pageControl_->setNumberOfPages(adCount());
    pageControl_->setCurrentPage(0);
    scroll_idx_ = 0;
    pageControl_->setHidden(adCount() < 2);
    prepare_ahead(true);
}

void GRAdvertiseView::reload_data() {
    // Queued, never waited for: an announcing worker must not block on a main thread that may
    // itself be waiting for that worker.
    fnd::dispatch::async_main([weak = weakSelf<GRAdvertiseView>()] {
        if (auto strong = weak.lock(); strong && strong->tableView_) {
            strong->tableView_->reloadData();
            // Any picture written announces itself: asking again for one that failed would
            // fetch it at each.
            strong->prepare_ahead(false);
        }
    });
}

void GRAdvertiseView::initTableView() {
    tableView_ = make_sideways_pager(bounds());
    auto me = self<GRAdvertiseView>();
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    addSubview(tableView_);
}

void GRAdvertiseView::initPageControl() {
    const float unit40 = create_active_factory::fit_width_to_bound(40);
    pageControl_ = GRPageControl::create({0, bounds().height() - unit40, bounds().width(), unit40});
    pageControl_->setRadius(create_active_factory::fit_width_to_bound(7));
    pageControl_->setSelectedRadius(create_active_factory::fit_width_to_bound(7));
    pageControl_->setDotInterval(create_active_factory::fit_width_to_bound(28));
    pageControl_->setSelectedColor(gfx::Color::whiteColor());
    pageControl_->setNormalColor(gfx::Color::white(1, 0.5f));
    pageControl_->setNumberOfPages(adCount());
    pageControl_->setCurrentPage(currentRow());
    addSubview(pageControl_);
    // Here the dots hide only when there is exactly one ad.
    pageControl_->setHidden(adCount() == 1);
}

int GRAdvertiseView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return adCount();
}

std::optional<float> GRAdvertiseView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath&) {
    // Row height equals the view's width, the same page length that currentRow and scroll_animate
    // use against the y offset.
    return bounds().width();
}

std::shared_ptr<ui::TableViewCell> GRAdvertiseView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Each row has its own reuse identifier, so a dequeued cell was built for this same row and
    // already holds its icon under kIconTag.
    const auto identifier = fnd::format("ad_%d", path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    std::shared_ptr<GRAdvertiseIcon> icon;
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        turn_upright(*cell);
        icon = fnd::make<GRAdvertiseIcon>();
        icon->initWithFrame({0, 0, bounds().width(), bounds().height()});
        icon->setTag(kIconTag);
        cell->contentView()->addSubview(icon);
    } else {
        icon = std::dynamic_pointer_cast<GRAdvertiseIcon>(cell->viewWithTag(kIconTag));
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Rows outside the ad list, cells with no icon and null ads all come back without a picture.
    if (path.row < 0 || path.row >= adCount() || !icon) return cell;
    const auto& ad = data_->adDataArray()[path.row];
    if (!ad) return cell;
    const auto file = local_picture::path(local_picture::web_folder(), ad->adImageStr());
    // A file on disk is shown at once through the cache. Otherwise a download is requested, and
    // the page fills on the reload that the written-picture notice triggers.
    if (file && fnd::file::exists(*file)) {
        icon->setIconImage(picture(*file));
    } else {
        request_picture(*ad);
    }
    icon->setStatisticsDataWithObject(ad);
    return cell;
}

bool GRAdvertiseView::Picture::isCurrent(const std::string& file) const {
    // By time and size, not by a picture: a damaged file is decoded once, not at every turn,
    // until it is written anew.
    return decoded && written == fnd::file::modificationTime(file) && size == fnd::file::size(file);
}

bool GRAdvertiseView::Picture::refresh(const std::string& file) {
    // Returns true only when it decoded. All four fields are replaced together, so a new time or
    // size always leads to a fresh decode.
    if (isCurrent(file)) return false;
    *this = {fnd::file::modificationTime(file), fnd::file::size(file), gfx::Image::fromFile(file),
             true};
    return true;
}

gfx::ImagePtr GRAdvertiseView::picture(const std::string& file) {
    // Pages come back into view on every turn: decode each file once, again only when it
    // was written anew.
    auto& kept = pictures_[file];
    // operator[] adds an entry the first time a file is seen; each decode it triggers raises the
    // shared count.
    if (kept.refresh(file)) ++decodedForAPage;
    return kept.image;
}

void GRAdvertiseView::request_picture(const GRAdRequestObject& ad) {
    // An empty address asks for nothing. The request names the web folder as its destination, the
    // same folder local_picture::path reads from.
    if (ad.adImageStr().empty()) return;
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        {{"data_url", ad.adImageStr()},
         {"never_down", false},
         {"down_and_write_dir", local_picture::web_folder()}});
}

// Skips the page on show, null ads, files already queued and files decoded and still current.
// Missing files are asked for only when ask_for_missing is set; reload_data passes false.
void GRAdvertiseView::prepare_ahead(bool ask_for_missing) {
    const int showing = currentRow();
    for (int row = 0; row < adCount(); ++row) {
        const auto& ad = data_->adDataArray()[row];
        // The page showing is built now and fetches or decodes its own.
        if (row == showing || !ad) continue;
        const auto file = local_picture::path(local_picture::web_folder(), ad->adImageStr());
        if (!file || queued_.contains(*file)) continue;
        if (!fnd::file::exists(*file)) {
            if (ask_for_missing) request_picture(*ad);
            continue;
        }
        if (auto kept = pictures_.find(*file);
            kept != pictures_.end() && kept->second.isCurrent(*file))
            continue;
        // On the main thread, one picture a task, between frames: the pictures are small, and
        // a worker would be one more thread started while the home is made.
        queued_.insert(*file);
        // The task holds the view weakly and clears the queued mark before refreshing. Decodes
        // made here do not raise decodedForAPage, since refresh's result is not counted.
        fnd::dispatch::async_main([weak = weakSelf<GRAdvertiseView>(), file = *file] {
            auto strong = weak.lock();
            if (!strong) return;
            strong->queued_.erase(file);
            // A page built meanwhile decoded its own.
            strong->pictures_[file].refresh(file);
        });
    }
}

void GRAdvertiseView::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                        const ui::IndexPath& path) {
    // A tap records the icon's statistics, then hands the ad's address to the web delegate; a null
    // ad hands an empty address.
    if (!data_ || path.row < 0 || path.row >= adCount()) return;  // gone meanwhile
    const auto url =
        data_->adDataArray()[path.row] ? data_->adDataArray()[path.row]->adUrlStr() : std::string();
    if (auto cell = table.cellForRowAtIndexPath(path))
        if (auto icon = std::dynamic_pointer_cast<GRAdvertiseIcon>(cell->viewWithTag(kIconTag)))
            icon->setStatisticsInfo();
    fnd::withDelegate(data_->web_delegate(),
                      [&url](auto& d) { d.open_web_from_set_with_url(url); });
}

void GRAdvertiseView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (!pageControl_) initPageControl();
    pageControl_->setNumberOfPages(adCount());
    const int row = currentRow();
    pageControl_->setCurrentPage(row);
    // After a user drag settles, the dots and scroll_idx_ follow the page on show. The timer's
    // next tick stays on that page, and the tick after moves on.
    scroll_idx_ = row;
}

// scroll_idx_ names the page to show now and then advances with wrap-around: with three ads it
// runs 0, 1, 2, 0. With no ads it resets to 0 and nothing scrolls.
void GRAdvertiseView::scroll_animate() {
    const int count = adCount();
    if (count == 0) {
        scroll_idx_ = 0;
        return;
    }
    if (tableView_)
        tableView_->setContentOffset_animated({0, scroll_idx_ * bounds().width()}, true);
    if (pageControl_) pageControl_->setCurrentPage(scroll_idx_);
    scroll_idx_ = (scroll_idx_ + 1) % count;
}

}  // namespace zorvan
