#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The messages section's record; its delegate is the section's navigation.
class GRMessageFriendData : public fnd::Object {
  public:
    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }

  private:
    nav_request_ref delegate_;
};

}  // namespace zorvan
