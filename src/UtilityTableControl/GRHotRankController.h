/*
 * Screen for the rank list of one query. It holds a shared GRHotRankData record and two navigation
 * delegate references, all with accessor pairs. Its only logic is in initWithData, which resets
 * the record's query limit string. The delegates are only stored.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/GRHotRankData.h"
#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The rank list screen of one query.
class GRHotRankController : public placeholder_screen {
  public:
    // Keeps the record and starts its paging window at "0,20".
    void initWithData(std::shared_ptr<GRHotRankData> data);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<GRHotRankData>& data() const { return data_; }
    // Unlike initWithData, this stores the record without resetting its query limit, so a record
    // already paged further keeps its window.
    void setData(std::shared_ptr<GRHotRankData> value) { data_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
    std::shared_ptr<GRHotRankData> data_;
};

}  // namespace zorvan
