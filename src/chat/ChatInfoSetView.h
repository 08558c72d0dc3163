/*
 * Holds the state of a peer's chat settings screen: the peer's user object and two navigation
 * request references, nav_delegate and chet_delegate. The user object is set either by
 * initWithUserObject or by its setter, and each field has a plain getter and setter.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"
#include "service/GRUserObject.h"

namespace zorvan {

// The chat settings screen of a peer.
class ChatInfoSetView : public placeholder_screen {
  public:
    void initWithUserObject(std::shared_ptr<GRUserObject> user) { userObject_ = std::move(user); }

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const std::shared_ptr<GRUserObject>& userObject() const { return userObject_; }
    void setUserObject(std::shared_ptr<GRUserObject> value) { userObject_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
    std::shared_ptr<GRUserObject> userObject_;
};

}  // namespace zorvan
