#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "kit/base_nav_swipe_view_controller.h"
#include "ui/table_view.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The list screen: a full-screen plain table with a pull-down header that reloads the first
// page and a pull-up footer that loads the next one. A pull released past the threshold (120
// design units) starts a load and calls scrollToPageUp or scrollToPageDown; the subclass ends
// it with stopLoading. A load starts only when none runs, so a subclass that never calls
// stopLoading keeps ignoring pulls. The footer exists only between createScrollFooter and
// deleteScrollFooter; while it loads it rests at the bottom of the view as the table's bottom
// inset.
//
// The screen is its table's data source and delegate; a subclass overrides the table methods
// and, for the scroll callbacks, calls these ones as well. Main thread only (checked),
// except stopLoading.
class GRTableControlBase : public base_nav_swipe_view_controller,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    GRTableControlBase() = default;

    // The pull threshold T in points: 120 design units at the screen's width.
    static float pullThreshold();

    void viewDidLoad() override;

    // Template hooks. The base's pull-down sets page to 0 and ends the load; its pull-up ends
    // the load and then adds 1 to page only when the load is already over (it never is, as
    // the end takes effect later).
    virtual void scrollToPageUp();
    virtual void scrollToPageDown();
    // Ends the running load: queued on the main queue, so callable from any thread.
    void stopLoading();
    // Reloads the table on the main queue, so callable from any thread; nothing once the screen
    // has gone.
    void reloadTableSoon();
    // (Re)creates the hidden footer below the current content; call it after a load when
    // another page exists.
    void createScrollFooter();
    // Removes the footer once the last page is loaded.
    void deleteScrollFooter();
    // Moves the footer up to the visible part of the screen when the content is short.
    void resetFooterFrame();
    // The load cycle.
    void startLoading();
    void showLoading();
    void resetRefreshControl();

    // The table: made by the base unless a subclass sets one before the view loads.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<ui::TableView> table) { tableView_ = std::move(table); }
    std::shared_ptr<ui::ViewController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<ui::ViewController> c) { controller_ = std::move(c); }

    bool isLoading() const { return isLoading_; }
    bool isDragging() const { return isDragging_; }
    // Whether the running or last load came from the header (else from the footer).
    bool isHeaderScrolling() const { return isHeaderScrolling_; }
    int page() const { return page_; }
    void setPage(int page) { page_ = page; }
    int refreshCount() const { return refreshCount_; }
    void setRefreshCount(int count) { refreshCount_ = count; }
    float topBarHeight() const { return topBarHeight_; }
    void setTopBarHeight(float height) { topBarHeight_ = height; }
    float bottomBarHeight() const { return bottomBarHeight_; }
    void setBottomBarHeight(float height) { bottomBarHeight_ = height; }

    const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<ui::ImageView>& headerArrowImgView() const { return headerArrow_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& headerActivityIndicatiorView() const {
        return headerIndicator_;
    }
    // Null while the screen has no further page.
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    const std::shared_ptr<ui::Label>& footerLabel() const { return footerLabel_; }
    const std::shared_ptr<ui::ImageView>& footerArrowImgView() const { return footerArrow_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& footerActivityIndicatiorView() const {
        return footerIndicator_;
    }

    // The prompts; subclasses may replace them.
    const std::string& pullDownText() const { return pullDownText_; }
    void setPullDownText(std::string text) { pullDownText_ = std::move(text); }
    const std::string& pullDownReleaseText() const { return pullDownReleaseText_; }
    void setPullDownReleaseText(std::string text) { pullDownReleaseText_ = std::move(text); }
    const std::string& pullDownLoadingText() const { return pullDownLoadingText_; }
    void setPullDownLoadingText(std::string text) { pullDownLoadingText_ = std::move(text); }
    const std::string& pullUpText() const { return pullUpText_; }
    void setPullUpText(std::string text) { pullUpText_ = std::move(text); }
    const std::string& pullUpReleaseText() const { return pullUpReleaseText_; }
    void setPullUpReleaseText(std::string text) { pullUpReleaseText_ = std::move(text); }
    const std::string& pullUpLoadingText() const { return pullUpLoadingText_; }
    void setPullUpLoadingText(std::string text) { pullUpLoadingText_ = std::move(text); }

    // Table defaults: one section, no rows, cells of the empty identifier.
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath&) override;

    // The pull state machine.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView,
                                                 bool decelerate) override;

  protected:
    virtual void initBackgroundView();
    virtual void initRefreshControlHeader();

  private:
    void reloadTable();

    std::shared_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::ViewController> controller_;
    std::atomic<bool> isLoading_{false};
    bool isDragging_ = false;
    bool isHeaderScrolling_ = false;
    int page_ = 0;
    int refreshCount_ = 0;
    float topBarHeight_ = 0;
    float bottomBarHeight_ = 0;

    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::ImageView> headerArrow_;
    std::shared_ptr<ui::ActivityIndicatorView> headerIndicator_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Label> footerLabel_;
    std::shared_ptr<ui::ImageView> footerArrow_;
    std::shared_ptr<ui::ActivityIndicatorView> footerIndicator_;

    std::string pullDownText_ = "下拉刷新...";
    std::string pullDownReleaseText_ = "松开刷新...";
    std::string pullDownLoadingText_ = "正在刷新...";
    std::string pullUpText_ = "上拉翻页...";
    std::string pullUpReleaseText_ = "松开翻页...";
    std::string pullUpLoadingText_ = "正在翻页...";
};

}  // namespace zorvan
