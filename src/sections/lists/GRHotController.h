#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sections/lists/hot_found_list_base.h"

namespace ui {
class TapGestureRecognizer;
}

namespace zorvan {

class GRAdRequestObject;
class GRRequestUserObject;

// The hot lists screen: one row per ranked list of the chosen city, a header with the list's
// name and a link to the whole list, and the first four people as picture tiles. Tiles a list
// cannot fill stay hidden. The hot-page advertisements are fetched and cached alongside but not
// shown.
class GRHotController : public hot_found_list_base {
  public:
    static constexpr const char* kCacheFile = "ad_request_hot.plist";
    static constexpr int kHeaderTag = 10002;
    static constexpr int kFirstTileTag = 10011;
    static constexpr int kTiles = 4;
    static constexpr float kRowHeight = 1044;  // design units

    using Lists = std::vector<std::shared_ptr<GRRequestUserObject>>;
    using Ads = std::vector<std::shared_ptr<GRAdRequestObject>>;

    // Main thread: what the table shows.
    const Lists& requestRankDataArr() const { return lists_; }
    const std::vector<std::string>& rankNameArr() const { return rankNames_; }
    const Ads& adDataArr() const { return ads_; }

    // A tile's tap opens the person's link through the data's controller.
    void tapHotIcon(ui::TapGestureRecognizer& tap);
    // A header's more link opens the whole list.
    void tapToMore(const std::string& query);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    std::function<Apply()> passWork() const override;
    bool showCache() override;
    std::string titleText() const override { return "热门"; }

  private:
    // One pass, on the screen's queue.
    static Apply runPass();
    void take(std::optional<Ads> ads, std::optional<Lists> lists);

    Lists lists_;
    std::vector<std::string> rankNames_;
    Ads ads_;
};

}  // namespace zorvan
