#pragma once

#include <memory>
#include <vector>

#include "kit/nav_request_delegate.h"
#include "sections/lists/SearchRecommendData.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace ui {
class ImageView;
class TableView;
}  // namespace ui

namespace zorvan {

class GRHotRankTopIcon;
class GRPageControl;

// The panel of recommended people under an empty search result: a title bar with page dots and
// a sideways paged strip of top-three cards, three to a page. A tap on a card opens its person
// through the web delegate. Main thread only.
class SearchRecommendView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kFirstCardTag = 10001;
    static constexpr int kCardsPerPage = 3;

    ~SearchRecommendView() override;
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<SearchRecommendData> data);
    static std::shared_ptr<SearchRecommendView> create(const gfx::Rect& frame,
                                                       std::shared_ptr<SearchRecommendData> data);

    // An empty list is ignored: the panel keeps its people.
    void reloadDataWithUserArray(const SearchRecommendData::Users& users);
    // Reloads the strip on the main queue; callable from any thread.
    void reload_data();
    void click_person(GRHotRankTopIcon& card);
    int pageCount() const;
    // The page the strip shows now.
    int currentPage() const;

    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<SearchRecommendData>& data() const { return data_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<GRPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return pageCount(); }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

  private:
    void reloadTable();
    void initTopBar();
    void initTableView();
    void initPageControl();
    void updateDots();

    std::shared_ptr<SearchRecommendData> data_;
    nav_request_ref web_delegate_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<GRPageControl> pageControl_;
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zorvan
