/*
 * Declares the follow or fan list screen, which holds its list data and two navigation references
 * that callers set through setters after initWithFrame_data.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"
#include "gfx/geometry.h"
#include "mine/FollowFanListData.h"

namespace zorvan {

// The follow or fan list screen.
class FollowFanListControl : public placeholder_screen {
  public:
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<FollowFanListData> data);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& trans_delegate() const { return trans_delegate_; }
    void setTrans_delegate(nav_request_ref value) { trans_delegate_ = std::move(value); }
    const std::shared_ptr<FollowFanListData>& data() const { return data_; }
    void setData(std::shared_ptr<FollowFanListData> value) { data_ = std::move(value); }

  private:
    // Stored as given and returned by reference; nothing in this class calls either of them.
    nav_request_ref nav_delegate_;
    nav_request_ref trans_delegate_;
    // Shared with whoever built it; setData replaces it.
    std::shared_ptr<FollowFanListData> data_;
};

}  // namespace zorvan
