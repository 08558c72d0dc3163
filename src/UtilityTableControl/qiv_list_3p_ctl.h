#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/qiv_list_ctl.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The three-person shoot list, an event list titled "三人小外拍".
class qiv_list_3p_ctl : public qiv_list_ctl {
  public:
    void viewDidLoad() override;

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
};

}  // namespace zorvan
