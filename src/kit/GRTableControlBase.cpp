/*
 * Gives a list screen pull-down refresh and pull-up paging around its table. viewDidLoad builds
 * the table and a header above the content; createScrollFooter adds a footer below the content
 * once it is known. Dragging sets isDragging_, scrolling turns the prompts and arrows, and a
 * release past the threshold calls startLoading, which shows a spinner and runs scrollToPageUp or
 * scrollToPageDown. stopLoading queues the end on the main queue: it clears isLoading_, resets the
 * header or footer chosen by isHeaderScrolling_, then points that flag back at the header.
 * Everything runs on the main thread.
 */
#include "kit/GRTableControlBase.h"

#include <algorithm>
#include <numbers>

#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/log.h"
#include "fnd/thread_check.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/activity_indicator_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

constexpr float kPullDesignUnits = 120;
constexpr double kArrowTurnSeconds = 0.5;
// The footer keeps the width of the narrowest phone, whatever the screen.
constexpr float kFooterWidth = 320;

// Half a turn points the arrow the other way to prompt release; a full turn looks the same as no
// turn, so it returns the arrow to rest.
const gfx::AffineTransform& halfTurn() {
    static const auto t = gfx::AffineTransform::makeRotation(std::numbers::pi_v<float>);
    return t;
}

const gfx::AffineTransform& fullTurn() {
    static const auto t = gfx::AffineTransform::makeRotation(2 * std::numbers::pi_v<float>);
    return t;
}

std::shared_ptr<ui::Label> promptLabel(const gfx::Rect& frame, const std::string& text) {
    auto label = fnd::make<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color::grayColor());
    label->setText(text);
    return label;
}

std::shared_ptr<ui::ImageView> arrow(const gfx::Rect& frame) {
    auto view = fnd::make<ui::ImageView>(frame);
    view->setImage(gfx::Image::named("grayArrow.png"));
    return view;
}

std::shared_ptr<ui::ActivityIndicatorView> spinner(const gfx::Rect& frame) {
    auto view = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    view->setFrame(frame);
    view->setHidesWhenStopped(true);
    return view;
}

}  // namespace

// The distance past an edge that turns a pull into a load, 120 design units through
// fit_width_to_bound; it is also the header and footer height.
float GRTableControlBase::pullThreshold() {
    return create_active_factory::fit_width_to_bound(kPullDesignUnits);
}

// ---- Set-up ------------------------------------------------------------------------------

void GRTableControlBase::viewDidLoad() {
    FND_ASSERT_MAIN_THREAD();
    base_nav_swipe_view_controller::viewDidLoad();
    view()->setFrame(ui::Screen::main().bounds());
    // The table is built before the header, since initRefreshControlHeader adds nothing without a
    // table.
    initBackgroundView();
    initRefreshControlHeader();
}

void GRTableControlBase::initBackgroundView() {
    const float grey = 230.0f / 255.0f;
    view()->setBackgroundColor(gfx::Color::rgba(grey, grey, grey, 1));
    // A second call only recolours the view; the existing table is kept.
    if (tableView_) return;
    // The toolkit never insets a scroll view for the bars by itself, so there is nothing to
    // turn off on newer systems.
    tableView_ = fnd::make<ui::TableView>(ui::Screen::main().bounds(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clearColor());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto me = self<GRTableControlBase>();
    // The table holds this controller only weakly, so the table this controller owns does not keep
    // it alive.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    view()->addSubview(tableView_);
}

void GRTableControlBase::initRefreshControlHeader() {
    if (!tableView_) return;
    const float t = pullThreshold();
    const float width = ui::Screen::main().bounds().width();
    // The header sits one threshold above the first row, so it only comes into view while the
    // content is pulled below offset 0.
    headerView_ = fnd::make<ui::View>(gfx::Rect(0, -t, width, t));
    headerView_->setBackgroundColor(gfx::Color::clearColor());
    headerLabel_ = promptLabel({0, 0, width, t}, pullDownText_);
    headerArrow_ = arrow({20, 0, 20, 60});
    headerIndicator_ = spinner({40, 20, 20, 20});
    headerView_->addSubview(headerLabel_);
    headerView_->addSubview(headerArrow_);
    headerView_->addSubview(headerIndicator_);
    tableView_->addSubview(headerView_);
}

std::shared_ptr<ui::TableViewCell> GRTableControlBase::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    FND_ASSERT_MAIN_THREAD();
    return table.dequeueReusableCellWithIdentifier("");
}

// ---- Footer ------------------------------------------------------------------------------

void GRTableControlBase::createScrollFooter() {
    FND_ASSERT_MAIN_THREAD();
    // Any footer already present is removed first, so repeated calls leave exactly one.
    deleteScrollFooter();
    if (!tableView_) return;
    const float t = pullThreshold();
    const float contentHeight = tableView_->contentSize().height;
    // The footer starts at the end of the content, hidden until a drag reaches it. Its arrow and
    // spinner are centred in a square of the threshold's side at its left; for a threshold of 60,
    // the arrow sits at (18.5, 0) and the spinner at (20, 20).
    footerView_ = fnd::make<ui::View>(gfx::Rect(0, contentHeight, kFooterWidth, t));
    footerView_->setBackgroundColor(gfx::Color::clearColor());
    footerView_->setHidden(true);
    footerLabel_ = promptLabel({0, 0, kFooterWidth, t}, pullUpText_);
    footerArrow_ = arrow({(t - 23) / 2, (t - 60) / 2, 23, 60});
    footerIndicator_ = spinner({(t - 20) / 2, (t - 20) / 2, 20, 20});
    footerView_->addSubview(footerLabel_);
    footerView_->addSubview(footerArrow_);
    footerView_->addSubview(footerIndicator_);
    tableView_->addSubview(footerView_);
    resetFooterFrame();
}

void GRTableControlBase::deleteScrollFooter() {
    FND_ASSERT_MAIN_THREAD();
    // The pointers are cleared even when there is no view; the load cycle checks for a missing
    // footer.
    if (footerView_) footerView_->removeFromSuperview();
    footerView_.reset();
    footerLabel_.reset();
    footerArrow_.reset();
    footerIndicator_.reset();
}

void GRTableControlBase::resetFooterFrame() {
    FND_ASSERT_MAIN_THREAD();
    if (!footerView_ || !tableView_) return;
    const float t = pullThreshold();
    const float viewHeight = view()->frame().height();
    // Only a list shorter than the view less the threshold moves the footer: with a view 480 high
    // and a threshold of 60, content under 420 puts the footer at y 360.
    if (tableView_->contentSize().height < viewHeight - t) {
        gfx::Rect frame = footerView_->frame();
        frame.origin.y = viewHeight - t - 60;
        footerView_->setFrame(frame);
    }
}

// ---- Dragging ----------------------------------------------------------------------------

void GRTableControlBase::scrollViewWillBeginDragging(ui::ScrollView&) {
    FND_ASSERT_MAIN_THREAD();
    // While loading, a new drag is not recorded.
    if (isLoading_) return;
    isDragging_ = true;
}

void GRTableControlBase::scrollViewDidScroll(ui::ScrollView& scrollView) {
    FND_ASSERT_MAIN_THREAD();
    if (!tableView_) return;
    const float t = pullThreshold();
    const float y = scrollView.contentOffset().y;
    const float h = tableView_->frame().height();
    const float k = tableView_->contentSize().height;
    if (isLoading_) {
        // A footer load keeps its bottom inset until it ends, so the footer stays in reach,
        // and leaves the top alone, or a short list would bounce back onto an idle header.
        if (!isHeaderScrolling_) return;
        if (y > 0) {
            tableView_->setContentInset({});
        } else if (y >= -t) {
            // Keeps the spinning header in view.
            scrollView.setContentOffset({scrollView.contentOffset().x, -t});
        }
        // Clears the inset while the content still reaches below the view's bottom edge.
        if (k > y + h) tableView_->setContentInset({});
        return;
    }
    // Outside a load, offsets only update the prompts while a finger is on the list; a bounce
    // after release changes nothing.
    if (!isDragging_) return;
    if (y < 0 && headerView_) {
        // Released at exactly the threshold loads, so the prompt says so there too.
        const bool release = y <= -t;
        ui::View::animate(kArrowTurnSeconds, [&] {
            headerLabel_->setText(release ? pullDownReleaseText_ : pullDownText_);
            headerArrow_->setTransform(release ? halfTurn() : fullTurn());
        });
    }
    // The footer shows once the view's bottom, y plus h, reaches the content's end, and asks for
    // release one threshold further. With h 400, content 1000 and a threshold of 60, it shows from
    // y 600 and says release from y 660.
    if (footerView_ && y + h >= k) {
        footerView_->setHidden(false);
        const bool release = y + h >= k + t;
        ui::View::animate(kArrowTurnSeconds, [&] {
            footerLabel_->setText(release ? pullUpReleaseText_ : pullUpText_);
            footerArrow_->setTransform(release ? halfTurn() : fullTurn());
        });
    }
}

void GRTableControlBase::scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) {
    FND_ASSERT_MAIN_THREAD();
    if (isLoading_ || !tableView_) return;
    // Holds this controller until the method returns, through the load cycle that startLoading
    // runs.
    auto keep = self<GRTableControlBase>();
    isDragging_ = false;
    const float t = pullThreshold();
    const float y = scrollView.contentOffset().y;
    const float h = tableView_->frame().height();
    const float k = tableView_->contentSize().height;
    bool headerStarted = false;
    if (y <= -t) {
        // Set before startLoading, which reads it to choose the header prompt and the page-up
        // path.
        isHeaderScrolling_ = true;
        startLoading();
        headerStarted = true;
    }
    if (!footerView_ || footerView_->isHidden()) return;
    // On a short list the footer sits on screen, so a pull-down past the header's threshold
    // is past the footer's too; one release starts one load.
    if (!headerStarted && y + h >= k + t) {
        // The loading footer rests at the bottom of the view: it becomes the bottom inset and
        // the content scrolls until the footer's bottom meets the view's.
        const float footerHeight = footerView_->frame().height();
        gfx::EdgeInsets inset = tableView_->contentInset();
        inset.bottom = footerHeight;
        tableView_->setContentInset(inset);
        // The offset is the content's end plus the footer, less the view height, never below 0.
        // Content 1000, footer 60 and view 400 give 660; a list 200 high gives 0.
        scrollView.setContentOffset(
            {scrollView.contentOffset().x, std::max(0.0f, k + footerHeight - h)});
        isHeaderScrolling_ = false;
        startLoading();
    } else {
        // A footer that was shown but not pulled far enough hides again on release.
        footerView_->setHidden(true);
    }
}

// ---- Load cycle --------------------------------------------------------------------------

void GRTableControlBase::startLoading() {
    FND_ASSERT_MAIN_THREAD();
    // Set first, so the drag and scroll handlers stand aside until stopLoading's queued step
    // clears it.
    isLoading_ = true;
    showLoading();
    if (isHeaderScrolling_)
        scrollToPageUp();
    else
        scrollToPageDown();
}

void GRTableControlBase::showLoading() {
    FND_ASSERT_MAIN_THREAD();
    if (isHeaderScrolling_) {
        if (headerLabel_) headerLabel_->setText(pullDownLoadingText_);
        if (headerIndicator_) headerIndicator_->startAnimating();
    } else if (footerView_) {
        footerLabel_->setText(pullUpLoadingText_);
        // The footer's arrow and spinner share one square: the spinner shows alone.
        footerArrow_->setHidden(true);
        footerIndicator_->startAnimating();
    }
}

void GRTableControlBase::stopLoading() {
    auto me = self<GRTableControlBase>();
    // The reset is queued holding the controller strongly, so it still runs if every other owner
    // lets go. resetRefreshControl runs before isHeaderScrolling_ goes back to true, because it
    // reads the flag to know which end loaded.
    fnd::dispatch::async_main([me] {
        me->isLoading_ = false;
        me->resetRefreshControl();
        me->isHeaderScrolling_ = true;
    });
}

void GRTableControlBase::reloadTableSoon() {
    // Queues reloadTable on the main queue, bound to a weak reference to the controller rather
    // than a strong one.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<GRTableControlBase>(), &GRTableControlBase::reloadTable));
}

void GRTableControlBase::reloadTable() {
    tableView_->reloadData();
}

void GRTableControlBase::resetRefreshControl() {
    FND_ASSERT_MAIN_THREAD();
    if (!tableView_) return;
    // isHeaderScrolling_ still names the end that loaded here, because stopLoading resets it only
    // afterwards.
    if (isHeaderScrolling_) {
        tableView_->setContentInset({});
        // Also stops a bounce still carrying the content towards the header.
        tableView_->setContentOffset_animated({tableView_->contentOffset().x, 0}, false);
        if (!headerView_) return;
        headerLabel_->setText(pullDownText_);
        headerIndicator_->stopAnimating();
        if (!headerView_->isHidden()) headerArrow_->setTransform(fullTurn());
    } else {
        // The footer's inset goes even when the footer was deleted during the load, and the
        // content comes back within its end if no new rows were added below it.
        tableView_->setContentInset({});
        const gfx::Point offset = tableView_->contentOffset();
        const float bottom = tableView_->maximumContentOffset().y;
        // Only an offset beyond the largest allowed one is pulled back, with animation; an offset
        // within range stays.
        if (offset.y > bottom) tableView_->setContentOffset_animated({offset.x, bottom}, true);
        if (!footerView_) return;
        footerView_->setHidden(true);
        footerLabel_->setText(pullUpText_);
        footerIndicator_->stopAnimating();
        // Shows again the arrow that showLoading hid for the spinner.
        footerArrow_->setHidden(false);
    }
}

void GRTableControlBase::scrollToPageUp() {
    FND_ASSERT_MAIN_THREAD();
    // A refresh from the top restarts paging at page 0 and logs the time.
    page_ = 0;
    fnd::log::debug("list refresh at %f", fnd::Clock::nowSeconds());
    stopLoading();
}

void GRTableControlBase::scrollToPageDown() {
    FND_ASSERT_MAIN_THREAD();
    stopLoading();
    if (!isLoading_) ++page_;
}

}  // namespace zorvan
