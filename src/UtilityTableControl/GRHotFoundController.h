/*
 * Base screen for the hot lists and discover screens. It holds a shared GRHotFoundData record and
 * two navigation delegate references with accessor pairs. Its only behaviour of its own is
 * select_city, which writes the name to the user defaults and touches neither the record nor the
 * delegates. initWithData and setData both simply replace the record.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/GRHotFoundData.h"
#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The base of the hot lists and discover screens.
class GRHotFoundController : public placeholder_screen {
  public:
    void initWithData(std::shared_ptr<GRHotFoundData> data) { data_ = std::move(data); }
    // The city choice's answer: stores the name under "hot_ctl_city".
    void select_city(const std::string& name);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<GRHotFoundData>& data() const { return data_; }
    void setData(std::shared_ptr<GRHotFoundData> value) { data_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
    std::shared_ptr<GRHotFoundData> data_;
};

}  // namespace zorvan
