#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/geometry.h"
#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "sections/mine/FollowFanListData.h"
#include "service/GRUserObject.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class FollowFanIcon;
class GRMsgStatusTipView;

// The users a given user follows, or that user's fans, as a grid of head pictures three to a
// row, twenty users a page. A tap on a head asks the navigation to open that user's card.
//
// Pages are "offset,count" windows: "0,20" for a fresh list (first load, pull-down, tap on
// the tip), then 20,20, 40,20 and so on. An answer without users ends the list: the paging
// footer goes away and what is shown stays. A failed request ends nothing: the footer stays
// and the same page is asked again next time. Requests run on a global queue and every answer
// is taken over on the main queue; a fresh list supersedes the requests still running, whose
// answers are dropped. Main thread only.
class FollowFanListControl : public GRTableControlBase {
  public:
    static constexpr const char* kFirstPage = "0,20";
    static constexpr int kPageSize = 20;
    static constexpr int kColumns = 3;
    static constexpr int kFirstIconTag = 201;

    ~FollowFanListControl() override;
    // Keeps the record and sets up the first page and the picture observer; the frame is not
    // used (the screen fills its navigation). The first request starts when the view loads.
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<FollowFanListData> data);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void scrollToPageUp() override;
    void scrollToPageDown() override;
    void tapTipView();
    // Queues the head picture when its file is missing.
    void downloadImageWithUrl(const std::string& url);
    void tapIconToModelCard(FollowFanIcon& icon);
    void close_view() override;

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& trans_delegate() const { return trans_delegate_; }
    void setTrans_delegate(nav_request_ref value) { trans_delegate_ = std::move(value); }
    const std::shared_ptr<FollowFanListData>& data() const { return data_; }
    void setData(std::shared_ptr<FollowFanListData> value) { data_ = std::move(value); }

    const std::vector<std::shared_ptr<GRUserObject>>& reqUserObjArr() const {
        return reqUserObjArr_;
    }
    // Every head picture address met so far, each once.
    const std::vector<std::string>& array() const { return array_; }
    const std::string& queryLimitStr() const { return queryLimitStr_; }
    bool isReplaceAllData() const { return isReplaceAllData_; }
    bool isRequestNull() const { return isRequestNull_; }
    int requestsInFlight() const { return requestsInFlight_; }
    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const {
        return msgStatusTipView_;
    }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

  private:
    using Users = std::vector<std::shared_ptr<GRUserObject>>;

    void initData();
    void initTopBar(float statusBar);
    gfx::Rect tableFrame();
    void requestData();
    void applyAnswer(std::uint64_t generation, bool replace, const std::string& limit,
                     std::optional<Users> answer);
    void reloadImageData();

    std::shared_ptr<FollowFanListData> data_;
    Users reqUserObjArr_;
    std::vector<std::string> array_;
    std::string queryLimitStr_ = kFirstPage;
    // The window of the last page shown; a failed request goes back to it.
    std::string shownLimitStr_ = kFirstPage;
    bool isReplaceAllData_ = true;
    bool isRequestNull_ = false;
    std::uint64_t generation_ = 0;
    int requestsInFlight_ = 0;
    std::shared_ptr<GRMsgStatusTipView> msgStatusTipView_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_;
    nav_request_ref nav_delegate_;
    nav_request_ref trans_delegate_;
};

}  // namespace zorvan
