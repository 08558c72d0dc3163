/*
 * Declares the complaint screen, a placeholder screen that keeps one navigation request reference
 * and two id strings, sendId and recId. Each has a getter that returns a const reference and a
 * setter that takes its value by copy and moves it into the member. An init method takes a frame
 * together with both ids.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"
#include "gfx/geometry.h"

namespace zorvan {

// The complaint screen about a peer.
class complain_view_controller : public placeholder_screen {
  public:
    void init_with_frame_send_id_rec_id(const gfx::Rect& frame, const std::string& sendId,
                                        const std::string& recId);

    const nav_request_ref& complain_delegate() const { return complain_delegate_; }
    void setComplain_delegate(nav_request_ref value) { complain_delegate_ = std::move(value); }
    const std::string& sendId() const { return sendId_; }
    void setSendId(std::string value) { sendId_ = std::move(value); }
    const std::string& recId() const { return recId_; }
    void setRecId(std::string value) { recId_ = std::move(value); }

  private:
    nav_request_ref complain_delegate_;
    std::string sendId_;
    std::string recId_;
};

}  // namespace zorvan
