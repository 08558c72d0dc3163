#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/notification_names.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/nav_request_delegate.h"
#include "service/GRUserObject.h"
#include "ui/alert_view.h"
#include "ui/table_view.h"

namespace ui {
class ImageView;
class Switch;
}  // namespace ui

namespace zorvan {

// The settings page of one conversation: the partner's card row, all cards exchanged, report,
// clear the history and block the partner. A system account (an id of at most 5 characters) has
// no block row. The block switch changes "black_list.plist" only after the service accepted the
// change; a refused change turns the switch back. Main thread; the block request runs on a
// serial queue and the page stays alive until it has finished.
class ChatInfoSetView : public base_nav_swipe_view_controller,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::AlertViewDelegate {
  public:
    static constexpr int kSwitchTag = 1103;
    static constexpr const char* kBlockListChanged = "MSG_GET_NEW_BLACK_LIST_INFO";
    static constexpr const char* kDeleteAll = notification_names::kMsgDeleteAllInfo;
    static constexpr const char* kSystemAccountNotice = "不能举报系统账号!";

    ~ChatInfoSetView() override;
    void initWithUserObject(std::shared_ptr<GRUserObject> user) { userObject_ = std::move(user); }

    void viewDidLoad() override;
    void close_view() override;
    void switchAction(ui::Switch& sender);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    // An id of at most 5 characters.
    static bool isSystemAccount(const std::string& userId);
    // The block list as stored; an empty array when the file is missing or unreadable.
    static nlohmann::json loadBlockList();
    // The list with the partner added (once) or with every entry naming it removed.
    static nlohmann::json blockListWith(nlohmann::json list, const std::string& userId, bool on);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const std::shared_ptr<GRUserObject>& userObject() const { return userObject_; }
    void setUserObject(std::shared_ptr<GRUserObject> value) { userObject_ = std::move(value); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }

  private:
    std::string partnerId() const;
    std::shared_ptr<ui::TableViewCell> userCell(ui::TableView& table, const std::string& id);
    std::shared_ptr<ui::TableViewCell> textCell(ui::TableView& table, int row,
                                                const std::string& id);
    void finishBlock(bool accepted, bool on);

    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
    std::shared_ptr<GRUserObject> userObject_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::weak_ptr<ui::Switch> switch_;
};

}  // namespace zorvan
