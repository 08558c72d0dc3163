#pragma once

#include <memory>
#include <string>

#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace ui {
class GestureRecognizer;
class TableView;
}  // namespace ui

namespace zorvan {

class GRPageControl;
class GRSearchSortData;
class GRStyleCategoryData;
class GRStyleIcon;

// Where the style grid hands a tapped style: a search record of that style.
class tag_style_delegate {
  public:
    virtual ~tag_style_delegate() = default;
    virtual void tag_style_icon_by_data(const std::shared_ptr<GRSearchSortData>&) {}
};

// The discover screen's style buttons: four to a line, two lines to a page, two pages swiped
// sideways (a table turned a quarter turn), with page dots below. The grid has sixteen places:
// fewer than eight styles fill page 0 from its first place and leave the rest empty, free
// places of page 1 show a "coming soon" placeholder, and styles after the sixteenth are left
// out.
class GRStyleCategoryView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kPlacesPerPage = 8;
    static constexpr int kPages = 2;

    using ui::View::View;
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<GRStyleCategoryData> data);
    static std::shared_ptr<GRStyleCategoryView> create(const gfx::Rect& frame,
                                                       std::shared_ptr<GRStyleCategoryData> data);

    void tapStyleIcon(ui::GestureRecognizer& tap);
    void setTag_delegate(std::weak_ptr<tag_style_delegate> delegate) {
        tag_delegate_ = std::move(delegate);
    }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    const std::shared_ptr<GRStyleCategoryData>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GRPageControl>& pageControl() const { return pageControl_; }
    // The page's cell as the table would build it (tests and layout checks).
    std::shared_ptr<ui::TableViewCell> customCellWithIdentify_indexPath(
        const std::string& identifier, const ui::IndexPath& path);

  private:
    int styleCount() const;
    int pageCountForDots() const;
    void updatePageDots();

    std::shared_ptr<GRStyleCategoryData> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<GRPageControl> pageControl_;
    std::weak_ptr<tag_style_delegate> tag_delegate_;
};

}  // namespace zorvan
