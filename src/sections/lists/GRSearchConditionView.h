#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class TableView;
}  // namespace ui

namespace zorvan {

class GRSearchConditionData;

// The people result lists' bar of three conditions (price, shooting time, order). A tap on a
// condition drops its options over the list; a choice closes the list, shows the chosen option
// on the button and posts a new condition to the whole application. The bar is 80 units high
// when closed and 1024 when open, its dimmed background covering the list below.
class GRSearchConditionView : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr const char* kNotificationName = "notificationSearchConditionCell";
    // User-info member of every posting: the serial number of the bar that posted it, so the
    // option rows of other bars alive in the application leave their check marks alone.
    static constexpr const char* kBarKey = "condition_bar";

    static constexpr int kPriceTag = 101;
    static constexpr int kTimeTag = 102;
    static constexpr int kOrderTag = 103;

    GRSearchConditionView();
    // Keeps the origin and width; the height becomes 80 units.
    void initWithFrame(const gfx::Rect& frame);
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<GRSearchConditionData> data);
    static std::shared_ptr<GRSearchConditionView> create(
        const gfx::Rect& frame, std::shared_ptr<GRSearchConditionData> data);

    void changeCondition(ui::Button& button);
    void resetConditionBarStatusWithTag(int tag);

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    bool isOpen() const;
    long long barId() const { return barId_; }
    int selectConditionTag() const { return selectConditionTag_; }
    const std::shared_ptr<GRSearchConditionData>& data() const { return data_; }
    // The chosen label of a condition (by its tag).
    std::string chosenLabel(int tag) const;
    // The options offered by a condition, in the order shown; empty for another tag.
    const std::vector<std::string>& optionsForTag(int tag) const;
    // The value the search sends for an option label; empty for an unknown label.
    std::string valueForLabel(const std::string& label) const;

    const std::shared_ptr<ui::ImageView>& conditionBarView() const { return conditionBarView_; }
    const std::shared_ptr<ui::Button>& priceBtn() const { return priceBtn_; }
    const std::shared_ptr<ui::Button>& timeBtn() const { return timeBtn_; }
    const std::shared_ptr<ui::Button>& orderBtn() const { return orderBtn_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<ui::ImageView> arrowForTag(int tag) const;

  private:
    void buildBar();
    std::shared_ptr<ui::Button> buttonForTag(int tag) const;

    long long barId_;
    int selectConditionTag_ = -1;
    std::shared_ptr<GRSearchConditionData> data_;
    std::shared_ptr<ui::ImageView> conditionBarView_;
    std::shared_ptr<ui::Button> priceBtn_;
    std::shared_ptr<ui::Button> timeBtn_;
    std::shared_ptr<ui::Button> orderBtn_;
    std::vector<std::shared_ptr<ui::ImageView>> arrows_;
    std::shared_ptr<ui::TableView> tableView_;
    std::map<int, std::string> condition_dic_;
    std::map<std::string, std::string> reflect_condition_dic_;
    std::vector<std::string> price_array_;
    std::vector<std::string> time_array_;
    std::vector<std::string> order_array_;
    std::vector<int> tag_array_;
};

}  // namespace zorvan
