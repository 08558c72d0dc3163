#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/group_list_delegate.h"
#include "service/GRFriendListData.h"

namespace zorvan {

class GRMsgStatusTipView;

// The friends half of the message section: two groups, the shoot partners ("date") and the
// followed users ("follow"), each with its member count. The counts shown first are the ones
// cached in the chat database; the totals are asked of the service when the view loads and on
// every pull down, and a fresh answer replaces the cache. A failed request shows the network
// tip and keeps the counts. Tapping a group reads its members from the chat database, sections
// them and hands the record to group_delegate.
//
// Requests, database work and sorting run on the global queue holding the screen weakly; the
// table, the tip, the overlay and the delegate call happen on the main queue.
class GRFriendGroupController : public GRTableControlBase {
  public:
    static constexpr const char* kPartnersTitle = "约拍伙伴";
    static constexpr const char* kFollowedTitle = "我关注的";
    static constexpr const char* kPartnersType = "date";
    static constexpr const char* kFollowedType = "follow";

    // Keeps the record; its totals are the counts shown until the service answers.
    void initWithData(std::shared_ptr<GRFriendListData> data);
    const std::shared_ptr<GRFriendListData>& data() const { return data_; }
    void setGroup_delegate(std::weak_ptr<group_list_delegate> d) { delegate_ = std::move(d); }
    const std::weak_ptr<group_list_delegate>& group_delegate() const { return delegate_; }
    // Hands a group record to the delegate.
    void selectGroup(const std::shared_ptr<GRFriendListData>& group);

    void viewDidLoad() override;
    void scrollToPageUp() override;
    void scrollToPageDown() override;
    // Asks the service for the totals, unless a request already runs.
    void requestGroupTotal();
    // Reads the group of the row (0 partners, else followed) from the chat database and hands
    // it on.
    void openGroupAtRow(int row);
    void tapTipView();

    const std::vector<std::string>& groupsArr() const { return groupsArr_; }
    const std::shared_ptr<GRGroupDataObject>& groupDataObject() const { return groupDataObject_; }
    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const {
        return msgStatusTipView_;
    }
    bool requestingTotals() const { return requestingTotals_; }

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  private:
    void applyTotals(std::shared_ptr<GRGroupDataObject> totals);

    std::shared_ptr<GRFriendListData> data_;
    std::weak_ptr<group_list_delegate> delegate_;
    std::vector<std::string> groupsArr_;
    std::shared_ptr<GRGroupDataObject> groupDataObject_;
    std::shared_ptr<GRMsgStatusTipView> msgStatusTipView_;
    bool requestingTotals_ = false;
};

}  // namespace zorvan
