/*
 * Declares the messages section's root screen, which reports the Messages tab as its section index
 * and gives grp_delegate_ to section_root_screen as the section delegate. It holds the shared
 * friend data, the qiv id and a flag set by initMessageList, each also settable directly.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/section_root_screen.h"
#include "chat/GRMessageFriendData.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The messages section's first screen; needs the signed-in user id.
class GRMessageFriendController : public section_root_screen {
  public:
    void initWithData_qiv_id(std::shared_ptr<GRMessageFriendData> data, const std::string& qivId);
    // Shows the conversation list.
    void initMessageList() { messageListShown_ = true; }
    int sectionIndex() const override { return qiv_bottom_bar::Messages; }

  protected:
    // Returns whatever setGrp_delegate last set, so changing it changes the delegate the base
    // class gets.
    nav_request_ref sectionDelegate() const override { return grp_delegate_; }

  public:
    const nav_request_ref& grp_delegate() const { return grp_delegate_; }
    void setGrp_delegate(nav_request_ref value) { grp_delegate_ = std::move(value); }
    const std::shared_ptr<GRMessageFriendData>& data() const { return data_; }
    void setData(std::shared_ptr<GRMessageFriendData> value) { data_ = std::move(value); }
    const std::string& qivId() const { return qivId_; }
    void setQivId(std::string value) { qivId_ = std::move(value); }
    bool messageListShown() const { return messageListShown_; }
    void setMessageListShown(bool value) { messageListShown_ = value; }

  private:
    nav_request_ref grp_delegate_;
    std::shared_ptr<GRMessageFriendData> data_;
    std::string qivId_;
    // False until initMessageList or setMessageListShown(true) runs.
    bool messageListShown_{};
};

}  // namespace zorvan
