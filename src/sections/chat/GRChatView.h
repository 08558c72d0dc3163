#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "sections/chat/GRMessageObject.h"

namespace ui {
class ImageView;
}  // namespace ui

namespace zorvan {

// The card records page ("所有卡片记录"): the order cards exchanged with one partner, oldest
// first, in chat-bubble form. It loads when its view loads and again at each pull-down; the
// first load scrolls to the newest card. Main thread.
class GRChatView : public GRTableControlBase {
  public:
    static constexpr const char* kCellIdentifier = "chatRecord";

    void initWithUserId(const std::string& userId);

    void viewDidLoad() override;
    void queryChatRecords();
    void scrollToPageUp() override;
    void scrollToPageDown() override;
    void close_view() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const std::string& userId() const { return toUserId_; }
    const std::vector<std::shared_ptr<GRMessageObject>>& chatRecordArray() const {
        return records_;
    }
    int queryNumber() const { return queryNumber_; }
    int querySum() const { return querySum_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }

  private:
    gfx::ImagePtr headPictureOf(const std::string& userId);

    nav_request_ref delegate_;
    std::string toUserId_;
    int queryNumber_ = 10;
    int querySum_ = 10;
    std::vector<std::shared_ptr<GRMessageObject>> records_;
    std::shared_ptr<ui::ImageView> topBarView_;
    // Only two people's pictures ever show here: the user's and the partner's.
    std::map<std::string, gfx::ImagePtr> heads_;
};

}  // namespace zorvan
