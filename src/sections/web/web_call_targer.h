#pragma once

#include <memory>

#include "fnd/object.h"

namespace zorvan {

// Holds the object page commands are performed on; with none they are dropped.
class web_call_targer : public fnd::Object {
  public:
    std::shared_ptr<fnd::Object> _back_target() const { return backTarget_.lock(); }
    void set_back_target(std::weak_ptr<fnd::Object> target) { backTarget_ = std::move(target); }

  private:
    std::weak_ptr<fnd::Object> backTarget_;
};

}  // namespace zorvan
