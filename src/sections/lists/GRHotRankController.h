#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "service/GRHotRankData.h"
#include "service/GRRequestUserObject.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class GRHotRankTopIcon;
class GRMsgStatusTipView;

// One ranked list of people, twenty per page. A ranking (template "LT01003" after the prefix)
// shows its first three people as cards in a row of their own and the rest as numbered rows;
// any other list shows plain rows. The title bar carries the list's name, the back button and,
// for an about link of six characters or more, the readme button.
//
// Requests run on a global queue and every answer is taken over on the main queue. A fresh list
// (first load, pull-down, tip tap) supersedes the requests still running; their answers are
// dropped. A failed page keeps the list and whether it is a ranking. Main thread only.
class GRHotRankController : public GRTableControlBase {
  public:
    static constexpr const char* kRankTemplate = "LT01003";
    static constexpr const char* kFirstWindow = "0,20";
    static constexpr int kFirstCardTag = 10001;
    static constexpr int kCards = 3;

    ~GRHotRankController() override;
    // Keeps the record and starts its paging window at "0,20"; the first request starts when
    // the view loads.
    void initWithData(std::shared_ptr<GRHotRankData> data);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void scrollToPageUp() override;
    void scrollToPageDown() override;
    void tapTipView();
    void reload_data();
    // Queues the head picture when its file is missing.
    void downloadImgWithUrl(const std::string& url);
    void close_view() override;
    void clickReadme();
    void click_person(GRHotRankTopIcon& card);
    void call_url_wifi_url(const std::string& url, const std::string& wifiUrl);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<GRHotRankData>& data() const { return data_; }
    void setData(std::shared_ptr<GRHotRankData> value) { data_ = std::move(value); }

    const std::shared_ptr<GRRequestUserObject>& reqUserObject() const { return reqUserObject_; }
    bool isKindOfRank() const { return isKindOfRank_; }
    bool isRequestNull() const { return isRequestNull_; }
    const std::vector<std::string>& downloadImgUrlArr() const { return downloadImgUrlArr_; }
    int requestsInFlight() const { return requestsInFlight_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Label>& topicLabel() const { return topicLabel_; }
    const std::shared_ptr<ui::Button>& readmeBtn() const { return readmeBtn_; }
    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const {
        return msgStatusTipView_;
    }

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  private:
    void initData();
    void initTopBar(float statusBar);
    void resetTableFrame();
    void requestDataWithCondition(bool replace);
    void applyAnswer(std::uint64_t generation, bool replace,
                     std::shared_ptr<GRRequestUserObject> answer);
    // The user a numbered or plain row shows, or nullptr.
    std::shared_ptr<GRUserObject> userForRow(const ui::IndexPath& path) const;
    int userCount() const;
    std::shared_ptr<ui::TableViewCell> cardRow(ui::TableView& table);

    std::shared_ptr<GRHotRankData> data_;
    std::shared_ptr<GRRequestUserObject> reqUserObject_;
    bool isKindOfRank_ = false;
    bool isRequestNull_ = false;
    std::vector<std::string> downloadImgUrlArr_;
    std::uint64_t generation_ = 0;
    int requestsInFlight_ = 0;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Label> topicLabel_;
    std::shared_ptr<ui::Button> readmeBtn_;
    std::shared_ptr<GRMsgStatusTipView> msgStatusTipView_;
    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
};

}  // namespace zorvan
