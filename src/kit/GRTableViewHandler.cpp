/*
 * Presents a list of image addresses as a horizontally paging browser. setUp builds a table turned
 * a quarter turn counter-clockwise, whose rows are pages one pageLength long, and each new cell
 * turns its content back upright; the browser is the table's data source and delegate. setImageArr
 * stores the addresses, reloads, scrolls to the model's first row and updates the indicator. After
 * that, trackPage moves the indicator when a drag or its deceleration ends, and turnTo moves it
 * for the arrow callbacks scroll_to_left and scroll_to_right. The model's pageControlType, read on
 * each call, decides whether dots, a number label or no indicator is shown.
 */
#include "kit/GRTableViewHandler.h"

#include <cmath>
#include <numbers>

#include "fnd/notification_center.h"
#include "kit/GRPageControl.h"
#include "kit/GRPageNumControl.h"
#include "kit/GRTableViewCellHandler.h"
#include "kit/create_active_factory.h"
#include "service/PixlodeImageCache.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

// Lets the browser's own tap begin only while it has no pages.
class EmptyBrowserTapGate : public ui::GestureRecognizerDelegate {
  public:
    explicit EmptyBrowserTapGate(std::weak_ptr<GRTableViewHandler> browser)
        : browser_(std::move(browser)) {}
    std::optional<bool> gestureRecognizerShouldBegin(ui::GestureRecognizer&) override {
        // A browser that has already gone never lets the tap begin.
        auto browser = browser_.lock();
        return browser && browser->imageArr().empty();
    }

  private:
    std::weak_ptr<GRTableViewHandler> browser_;
};

}  // namespace

std::shared_ptr<GRTableViewHandler> GRTableViewHandler::create(
    const gfx::Rect& frame, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
    std::shared_ptr<GRTableViewHandlerModel> data) {
    auto browser = fnd::make<GRTableViewHandler>();
    browser->setUp(frame, std::move(delegate), std::move(data));
    return browser;
}

void GRTableViewHandler::setUp(const gfx::Rect& frame,
                               std::weak_ptr<GRTableViewHandlerDelegate> delegate,
                               std::shared_ptr<GRTableViewHandlerModel> data) {
    GRTableViewHandler* browser = this;
    browser->setFrame(frame);
    browser->delegate_ = std::move(delegate);
    // A null model is replaced by a default one: first row 0, dots, cache path type 0.
    browser->data_ = data ? std::move(data) : fnd::make<GRTableViewHandlerModel>();
    auto self = std::static_pointer_cast<GRTableViewHandler>(browser->shared_from_this());
    std::weak_ptr<GRTableViewHandler> weak = self;

    fnd::NotificationCenter::defaultCenter().addObserver(
        self, GRTableViewCellHandler::kStopPreviewNotification,
        fnd::bindWeak(weak, &GRTableViewHandler::tapToStopPreview));
    PixlodeImageCache::sharedImageCache()->setImageCachePathType(
        browser->data_->imageCachePathType());

    const float W = frame.width(), H = frame.height(), gap = design_units(40);
    // Width and height are swapped because of the rotation below: after it the table is W + gap
    // wide and H tall on screen, so each row's length runs left to right.
    browser->table_ = fnd::make<ui::TableView>(gfx::Rect{0, 0, H, W + gap});
    auto& table = *browser->table_;
    table.setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi_v<float> / 2));
    // Centring at W/2 + gap/2 puts the table's left edge at the browser's left edge, so each
    // page's gap lies to the right of its picture and the last gap extends past the browser's
    // right side.
    table.setCenter({W / 2 + gap / 2, H / 2});
    table.setPagingEnabled(true);
    table.setBounces(false);
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table.setBackgroundColor(gfx::Color::clearColor());
    table.setShowsVerticalScrollIndicator(false);
    table.setDataSource(self);
    table.setDelegate(self);
    browser->addSubview(browser->table_);

    // Only an empty browser takes a tap itself; pages close through their own taps.
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    // The gate holds the browser weakly and the browser holds the gate in a member, so there is no
    // ownership cycle and the gate lives as long as the browser.
    browser->emptyTapGate_ = std::make_shared<EmptyBrowserTapGate>(weak);
    tap->setDelegate(browser->emptyTapGate_);
    tap->addAction([](ui::GestureRecognizer&) {
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.post(GRTableViewCellHandler::kStopPreviewNotification);
        center.post(GRTableViewCellHandler::kClearMemoryNotification);
    });
    browser->addGestureRecognizer(tap);

    browser->ensureIndicator();
}

GRTableViewHandler::~GRTableViewHandler() {
    // Ends the stop-notification observation registered in setUp.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

float GRTableViewHandler::pageLength() const {
    return bounds().width() + design_units(40);
}

void GRTableViewHandler::ensureIndicator() {
    const float W = bounds().width(), H = bounds().height(), u100 = design_units(100);
    const int type = data_->pageControlType();
    // Each indicator is made at most once, and types other than 0 and 1 get none. The dots span
    // the bottom 100 units; the number label is a 100-unit square centred at the bottom.
    if (type == 0 && !pageControl_) {
        pageControl_ = GRPageControl::create({0, H - u100, W, u100});
        addSubview(pageControl_);
    } else if (type == 1 && !pageNumControl_) {
        pageNumControl_ = GRPageNumControl::create({(W - u100) / 2, H - u100, u100, u100});
        addSubview(pageNumControl_);
    }
}

void GRTableViewHandler::showPage(int page) {
    const int type = data_->pageControlType();
    if (type != 0 && type != 1) return;
    // The type is read again here, so an indicator for a type set after setUp is created on first
    // use.
    ensureIndicator();
    const int pages = int(urls_.size());
    if (pageControl_) {
        pageControl_->setNumberOfPages(pages);
        pageControl_->setCurrentPage(page);
    }
    if (pageNumControl_) {
        pageNumControl_->setNumberOfPages(pages);
        pageNumControl_->setCurrentPage(page);
    }
}

int GRTableViewHandler::currentPage() const {
    // Without an indicator this returns -1, which makes scroll_to_left and scroll_to_right do
    // nothing.
    if (data_->pageControlType() == 0 && pageControl_) return pageControl_->currentPage();
    if (data_->pageControlType() == 1 && pageNumControl_) return pageNumControl_->currentPage();
    return -1;
}

void GRTableViewHandler::setImageArr(std::vector<std::string> urls) {
    urls_ = std::move(urls);
    table_->reloadData();
    if (urls_.empty()) {
        // Nothing to scroll to; the indicator shows no page.
        showPage(0);
        return;
    }
    const int last = int(urls_.size()) - 1;
    // The clamp is written back into the model: with 3 addresses and a first row of 5, the model's
    // first row becomes 2 and the browser opens on the last picture.
    if (data_->tableViewFirstShowRow() > last) data_->setTableViewFirstShowRow(last);
    const int first = data_->tableViewFirstShowRow();
    table_->scrollToRowAtIndexPath_atScrollPosition_animated(
        ui::IndexPath::indexPathForRow_inSection(first, 0), ui::TableViewScrollPosition::Top,
        false);
    // A number label made under an earlier type is hidden when the type is now 2.
    if (data_->pageControlType() == 2 && pageNumControl_) pageNumControl_->setHidden(true);
    showPage(first);
}

int GRTableViewHandler::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return int(urls_.size());
}

std::optional<float> GRTableViewHandler::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath&) {
    return pageLength();
}

std::shared_ptr<ui::TableViewCell> GRTableViewHandler::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<GRTableViewCellHandler>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = fnd::make<GRTableViewCellHandler>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
        auto& content = *cell->contentView();
        // Only new cells are turned: a quarter turn clockwise cancels the table's
        // counter-clockwise turn, and reused cells keep their turn.
        content.setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    }
    const int row = path.row;
    // A row outside the addresses gets the cell unchanged, still showing whatever it showed
    // before.
    if (row < 0 || row >= int(urls_.size())) return cell;
    cell->set_image_zoom_delegate(std::static_pointer_cast<GRTableViewHandler>(shared_from_this()));
    cell->setSize(bounds().size);
    cell->setImageName(urls_[std::size_t(row)]);
    // Tags start at 100, so row 0 has tag 100.
    cell->setTag(row + 100);
    return cell;
}

void GRTableViewHandler::trackPage(ui::ScrollView& scroll) {
    const int type = data_->pageControlType();
    if ((type != 0 && type != 1) || urls_.empty()) return;
    // The small addition absorbs float error at page boundaries. With a page length of 340, an
    // offset of 679.99 gives 1.99997, which becomes 2.00097 and floors to page 2 rather than 1.
    // The clamp keeps an overscrolled offset within the pages.
    int row = int(std::floor(scroll.contentOffset().y / pageLength() + 0.001f));
    row = std::clamp(row, 0, int(urls_.size()) - 1);
    showPage(row);
}

void GRTableViewHandler::scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scroll, bool) {
    trackPage(scroll);
}

void GRTableViewHandler::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    trackPage(scroll);
}

void GRTableViewHandler::turnTo(int page) {
    // The x offset is kept, and the indicator is set at once, before the animation ends.
    table_->setContentOffset_animated({table_->contentOffset().x, page * pageLength()}, true);
    showPage(page);
}

void GRTableViewHandler::scroll_to_left() {
    const int page = currentPage();
    if (page < 1) return;
    turnTo(page - 1);
}

void GRTableViewHandler::scroll_to_right() {
    const int page = currentPage();
    // Returns on the last page and when there is no indicator (-1).
    if (page < 0 || page + 1 > int(urls_.size()) - 1) return;
    turnTo(page + 1);
}

void GRTableViewHandler::tapToStopPreview() {
    auto self = shared_from_this();  // the owner removes and may release us
    // Each browser that receives the stop notification clears the memory cache before telling its
    // owner.
    PixlodeImageCache::sharedImageCache()->clearMemory();
    if (auto delegate = delegate_.lock()) delegate->imagePreviewStop(*this);
}

}  // namespace zorvan
