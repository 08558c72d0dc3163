#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sections/lists/GRStyleCategoryView.h"
#include "sections/lists/hot_found_list_base.h"

namespace ui {
class GestureRecognizer;
class TableViewCell;
}  // namespace ui

namespace zorvan {

class GRFoundRequestObject;

// The discover screen: the service's style grid, four advertisement slots and the hot topics
// with a link to all of them, each a section shown only when the answer holds its list. A
// section is built by what it holds, never by its position, so an answer lacking a list shows
// the others as they are. Every tap opens a link through the data's delegate (the router).
class GRFoundController : public hot_found_list_base, public tag_style_delegate {
  public:
    static constexpr const char* kCacheFile = "request_found_info.plist";
    static constexpr const char* kCacheKey = "request_found_info";
    enum class Section { Styles, Ads, Topics };
    static constexpr int kGridTag = 1001;
    static constexpr int kAdStripTag = 1002;
    static constexpr int kFirstAdSlotTag = 1003;
    static constexpr int kAdSlots = 4;
    static constexpr int kTopicHeaderTag = 1007;
    static constexpr int kTopicPictureTag = 200001;
    static constexpr int kViewAllTag = 200002;

    // Main thread: the answer shown, its sections' titles and kinds in table order.
    const std::shared_ptr<GRFoundRequestObject>& foundRequestObject() const { return found_; }
    const std::vector<std::string>& sectionArr() const { return sectionTitles_; }
    const std::vector<Section>& sections() const { return sections_; }

    // Taps.
    void tag_style_icon_by_data(const std::shared_ptr<GRSearchSortData>& data) override;
    void tag_found_ad_icon(ui::Button& button);
    void tap_topic(ui::GestureRecognizer& tap);
    void clickToMore(const std::string& query);
    void queryMoreTopic(ui::GestureRecognizer& tap);
    void setTopicStatistics();

    // A 640 by 110 title bar for the topics, its more button tagged with the row plus 100; the
    // screen's own cells place GRCellHeaderView instead.
    std::shared_ptr<ui::View> styleTopBarViewAtIndexPath(const ui::IndexPath& path);

    // Empties every cell, shown or waiting for reuse, so the next reload builds them anew.
    void removeAllCellViewBeforeRefresh();

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForHeaderInSection(ui::TableView&, int) override {
        return 0.f;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    std::function<Apply()> passWork() const override;
    bool showCache() override;
    std::string titleText() const override { return "发现"; }

  private:
    // One pass, on the screen's queue.
    static Apply runPass();
    void take(std::shared_ptr<GRFoundRequestObject> found);
    void fillStyles(ui::TableViewCell& cell);
    void fillAds(ui::TableViewCell& cell);
    void fillTopic(ui::TableViewCell& cell, int row);
    void openLink(const std::string& url);
    std::string identifierFor(Section kind) const;

    std::shared_ptr<GRFoundRequestObject> found_;
    std::vector<std::string> sectionTitles_;
    std::vector<Section> sections_;
};

}  // namespace zorvan
