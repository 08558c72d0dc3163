#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "service/GRFriendListData.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class GRMsgStatusTipView;

// The members of one friend group in sections by the first letter of their name's pinyin, with
// the letters down the side. It opens with the members the record brought from the chat
// database and asks the service for the list only when the group's time stamp differs from
// the one stored at the last fetch of that group (or none is known), and on every pull down.
// A fetched list replaces the group in the chat database. Tapping a member asks the service
// whether the signed-in user may chat with them: allowed opens the chat through
// chet_delegate, refused shows the service's tip.
//
// Fetching and sorting run on the global queue, permission checks on their own serial queue;
// both hold the screen weakly and hand their results to the main queue, where the table reads
// them. Main thread only otherwise.
class GRFriendListController : public GRTableControlBase {
  public:
    static constexpr const char* kDateLastTimeKey = "dateLastTime";
    static constexpr const char* kFollowLastTimeKey = "followLastTime";
    static constexpr float kRowUnits = 140;
    static constexpr float kHeaderUnits = 40;

    using Sections = std::vector<GRFriendListData::Users>;

    // Keeps the record and shows the status bar.
    void initWithData(std::shared_ptr<GRFriendListData> data);
    const std::shared_ptr<GRFriendListData>& data() const { return data_; }
    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref d) { nav_delegate_ = std::move(d); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref d) { chet_delegate_ = std::move(d); }

    // The user-defaults key of a group type's time stamp as it was kept before stamps were
    // per account; none for an unknown type.
    static std::optional<std::string> lastTimeKey(const std::string& type);
    // The key of one account's stamp of a group type; none for an unknown type or no user.
    static std::optional<std::string> userLastTimeKey(const std::string& type,
                                                      const std::string& userId);
    // The stamp of the account's last fetch of a group type. A stamp stored under the shared
    // key is moved to the account that reads it first, so it is read once.
    static std::optional<std::string> storedLastTime(const std::string& type,
                                                     const std::string& userId);
    // Whether a record's members must be fetched: its type has a key and the signed-in
    // account's stamp is missing or differs from the record's (an unknown stamp always
    // fetches).
    static bool needsFetch(const GRFriendListData& record);
    // The users of each name group of sortNameArray, in order.
    Sections sort_info(const GRFriendListData::Users& users) const;

    void viewDidLoad() override;
    void close_view() override;
    void scrollToPageUp() override;
    void scrollToPageDown() override;
    // Fetches the group's members, unless a fetch already runs.
    void requestUserList();
    void tapTipView();
    // Asks whether the member may be chatted with, then opens the chat or shows the tip.
    void checkChatPermission(const std::shared_ptr<GRUserObject>& member);

    const std::vector<std::string>& sortFirstLetterArray() const { return sortFirstLetterArray_; }
    const std::vector<GRFriendListData::Texts>& sortNameArray() const { return sortNameArray_; }
    const Sections& queryUserArr() const { return queryUserArr_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Label>& topBarLabel() const { return topBarLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const {
        return msgStatusTipView_;
    }
    bool fetching() const { return fetching_; }

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::optional<float> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&,
                                                               int section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&,
                                                                 int section) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  private:
    struct Fetched;
    void initTopBar(float statusBar);
    void applyFetch(std::shared_ptr<Fetched> fetched);
    std::shared_ptr<GRUserObject> memberAt(const ui::IndexPath& path) const;
    void fetchHeadPicture(const std::string& url);
    static std::string currentUserId();

    std::shared_ptr<GRFriendListData> data_;
    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
    std::vector<std::string> sortFirstLetterArray_;
    std::vector<GRFriendListData::Texts> sortNameArray_;
    Sections queryUserArr_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Label> topBarLabel_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<GRMsgStatusTipView> msgStatusTipView_;
    bool fetching_ = false;
    // Head pictures on their way, so a reload does not ask for one twice.
    std::set<std::string> picturesComing_;
    // Head pictures that did not come; asked for again after the next fetch of the list.
    std::set<std::string> picturesMissing_;
};

}  // namespace zorvan
