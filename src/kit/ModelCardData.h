#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The card screen's record: whose card is shown.
class ModelCardData : public fnd::Object {
  public:
    const std::string& toUserId() const { return toUserId_; }
    void setToUserId(std::string value) { toUserId_ = std::move(value); }

  private:
    std::string toUserId_;
};

}  // namespace zorvan
