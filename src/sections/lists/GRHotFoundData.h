#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// Hand-over record of the hot lists and discover screens, filled by the link router: the
// delegate opens more lists and links; the controller receives the hot lists' links (the
// navigation) or is the discover screen itself.
class GRHotFoundData : public fnd::Object {
  public:
    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const std::weak_ptr<fnd::Object>& controller() const { return controller_; }
    void setController(std::weak_ptr<fnd::Object> value) { controller_ = std::move(value); }

  private:
    nav_request_ref delegate_;
    std::weak_ptr<fnd::Object> controller_;
};

}  // namespace zorvan
