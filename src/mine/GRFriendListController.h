#pragma once

#include <memory>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"
#include "mine/GRFriendListData.h"

namespace zorvan {

// The friend list of one group. Least form: it keeps its data and the navigation that opens
// chats and closes it.
class GRFriendListController : public placeholder_screen {
  public:
    void initWithData(std::shared_ptr<GRFriendListData> data) { data_ = std::move(data); }
    const std::shared_ptr<GRFriendListData>& data() const { return data_; }
    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref d) { nav_delegate_ = std::move(d); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref d) { chet_delegate_ = std::move(d); }

  private:
    std::shared_ptr<GRFriendListData> data_;
    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
};

}  // namespace zorvan
