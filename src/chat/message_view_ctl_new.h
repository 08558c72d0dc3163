/*
 * Holds the state of one conversation's chat screen, built on placeholder_screen: the receiver id,
 * sender id and peer name, which init_with_rec_id_with_send_id_with_name sets together, and two
 * separate navigation request references. Each setter takes its value by copy and moves it into
 * the field, so a temporary passed in is not copied a second time.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The chat screen of one conversation.
class message_view_ctl_new : public placeholder_screen {
  public:
    void init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                 const std::string& sendId,
                                                 const std::string& name);

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const std::string& recId() const { return recId_; }
    void setRecId(std::string value) { recId_ = std::move(value); }
    const std::string& sendId() const { return sendId_; }
    void setSendId(std::string value) { sendId_ = std::move(value); }
    const std::string& peerName() const { return peerName_; }
    void setPeerName(std::string value) { peerName_ = std::move(value); }

  private:
    nav_request_ref delegate_;
    nav_request_ref nav_delegate_;
    // The init method sets this together with sendId_ and peerName_; the setters change one at a
    // time.
    std::string recId_;
    std::string sendId_;
    std::string peerName_;
};

}  // namespace zorvan
