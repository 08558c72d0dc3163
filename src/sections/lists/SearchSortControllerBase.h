#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/GRSearchSortData.h"
#include "service/GRRequestUserObject.h"
#include "service/GRSearchConditionData.h"

namespace fnd {
struct Notification;
}
namespace ui {
class ImageView;
}

namespace zorvan {

class GRMsgStatusTipView;
class GRSearchConditionView;
class SearchRecommendView;

// The base of the two people result lists: runs a search for a condition, shows the people
// twenty at a time with pull-down refresh and pull-up paging, carries the condition bar, and
// shows a tip with the recommended people when nobody is found.
//
// Requests run on a global queue; every answer is taken over on the main queue. A fresh list
// (first load, pull-down, tip retry, new condition, new keyword) supersedes the requests still
// running: their answers are dropped, so rows of two conditions never mix. A failed page keeps
// the list and its total. Main thread only.
class SearchSortControllerBase : public GRTableControlBase {
  public:
    static constexpr const char* kFirstWindow = "0,20";

    ~SearchSortControllerBase() override;
    // Answers "tapTipView:", the status tip's action.
    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }
    // Keeps the record, builds the screen and starts the first search.
    void initWithData(std::shared_ptr<GRSearchSortData> data);
    void viewDidLoad() override;

    // Places the table and searches the condition; the answer replaces the list when
    // isReplaceAllData is set, else it is appended.
    void requestUserData(std::shared_ptr<GRSearchConditionData> condition);
    void requestUserDataNotification(const fnd::Notification& notification);
    void scrollToPageUp() override;
    void scrollToPageDown() override;
    void tapTipView();
    void call_url_wifi_url(const std::string& url, const std::string& wifiUrl);
    void close_view() override;
    void reload_data();

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    // Also the panel's.
    void setWeb_delegate(nav_request_ref value);
    const std::shared_ptr<GRSearchSortData>& data() const { return data_; }
    const std::shared_ptr<GRSearchConditionData>& searchConditionData() const {
        return searchConditionData_;
    }
    bool isReplaceAllData() const { return isReplaceAllData_; }
    const std::vector<std::shared_ptr<GRUserObject>>& searchSortUserArr() const {
        return searchSortUserArr_;
    }
    const std::shared_ptr<GRRequestUserObject>& reqUserObject() const { return reqUserObject_; }
    // The number of matching people of the last good answer (0 without one).
    int totalCount() const;
    // Searches started that have not been answered yet.
    int requestsInFlight() const { return requestsInFlight_; }
    const std::shared_ptr<GRSearchConditionView>& searchConditionView() const {
        return searchConditionView_;
    }
    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const {
        return msgStatusTipView_;
    }
    const std::shared_ptr<SearchRecommendView>& recommendView() const { return recommendView_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    // The subclass's top bar, built after the base's views.
    virtual void initTopBar() {}
    // The strip over the status bar and the 88-unit bar under it with the back button (which
    // calls close_view); the bar becomes topBarView.
    const std::shared_ptr<ui::ImageView>& addTopBarWithBackButton();
    void setReplaceAllData(bool value) { isReplaceAllData_ = value; }
    // The status bar's height and the top of the area under the top bar, in points.
    float statusBarHeight() const;
    // Starts a fresh list of the current condition from the first window.
    void requestFreshList();

  private:
    void initSearchBaseData();
    void initMsgStatusTipView();
    void initRecommendView();
    void initSearchConditionView();
    void resetTableView();
    void applyAnswer(std::uint64_t generation, std::shared_ptr<GRRequestUserObject> answer);

    std::shared_ptr<GRSearchSortData> data_;
    std::shared_ptr<GRSearchConditionData> searchConditionData_;
    bool isReplaceAllData_ = false;
    std::vector<std::shared_ptr<GRUserObject>> searchSortUserArr_;
    std::shared_ptr<GRRequestUserObject> reqUserObject_;
    // Raised by every fresh list; an answer of an older one is dropped.
    std::uint64_t generation_ = 0;
    int requestsInFlight_ = 0;
    std::shared_ptr<GRSearchConditionView> searchConditionView_;
    std::shared_ptr<GRMsgStatusTipView> msgStatusTipView_;
    std::shared_ptr<SearchRecommendView> recommendView_;
    std::shared_ptr<ui::ImageView> topBarView_;
    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
};

}  // namespace zorvan
