#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/GRSearchSortData.h"
#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The base of the people result lists: the hand-over record and the two delegates the
// navigation sets before pushing.
class SearchSortControllerBase : public placeholder_screen {
  public:
    void initWithData(std::shared_ptr<GRSearchSortData> data) { data_ = std::move(data); }

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<GRSearchSortData>& data() const { return data_; }
    void setData(std::shared_ptr<GRSearchSortData> value) { data_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
    std::shared_ptr<GRSearchSortData> data_;
};

}  // namespace zorvan
