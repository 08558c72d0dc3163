#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/group_list_delegate.h"
#include "kit/nav_request_delegate.h"
#include "kit/section_root_screen.h"
#include "sections/chat/GRMessageFriendData.h"
#include "sections/chat/GRMessageSwitch.h"

namespace ui {
class ImageView;
}  // namespace ui

namespace zorvan {

// The messages section's first screen: the switch at the top, the conversation list or the
// friend groups under it, the bottom bar. Each switch tap builds the chosen half anew, so the
// list re-reads the database at every return. Needs the signed-in user id.
class GRMessageFriendController : public section_root_screen,
                                  public GRMessageSwitchDelegate,
                                  public group_list_delegate {
  public:
    ~GRMessageFriendController() override;
    void initWithData_qiv_id(std::shared_ptr<GRMessageFriendData> data, const std::string& qivId);
    // Shows the conversation list.
    void initMessageList() { GRMessageSwitchLeft(true); }
    int sectionIndex() const override { return qiv_bottom_bar::Messages; }

    void viewDidLoad() override;
    void GRMessageSwitchLeft(bool left) override;
    // A group chosen in the friend groups goes to grp_delegate.
    void selectFriendListWithData(const std::shared_ptr<GRFriendListData>& data) override;

    const nav_request_ref& grp_delegate() const { return grp_delegate_; }
    void setGrp_delegate(nav_request_ref value) { grp_delegate_ = std::move(value); }
    const std::shared_ptr<GRMessageFriendData>& data() const { return data_; }
    void setData(std::shared_ptr<GRMessageFriendData> value) { data_ = std::move(value); }
    const std::string& qivId() const { return qivId_; }
    bool messageListShown() const { return messageListShown_; }
    const std::shared_ptr<GRMessageSwitch>& topBarView() const { return switch_; }
    // The controller of the half on show.
    const std::shared_ptr<ui::ViewController>& selectedView() const { return selected_; }

  protected:
    nav_request_ref sectionDelegate() const override { return grp_delegate_; }

  private:
    void initTopBar();

    nav_request_ref grp_delegate_;
    std::shared_ptr<GRMessageFriendData> data_;
    std::string qivId_;
    bool messageListShown_{};
    std::shared_ptr<ui::ImageView> strip_;
    std::shared_ptr<GRMessageSwitch> switch_;
    std::shared_ptr<ui::ViewController> selected_;
};

}  // namespace zorvan
