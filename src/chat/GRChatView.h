/*
 * Holds the state of the screen listing cards exchanged with one user: that user's id, set by
 * initWithUserId or setUserId, and the navigation request reference kept as its delegate.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The cards exchanged with a user.
class GRChatView : public placeholder_screen {
  public:
    void initWithUserId(const std::string& userId) { userId_ = userId; }

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

  private:
    nav_request_ref delegate_;
    std::string userId_;
};

}  // namespace zorvan
