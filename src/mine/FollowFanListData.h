#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// A follow or fan list: friendsType 1 follow list, 0 fan list.
class FollowFanListData : public fnd::Object {
  public:
    int friendsType() const { return friendsType_; }
    void setFriendsType(int value) { friendsType_ = value; }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

  private:
    int friendsType_{};
    std::string userId_;
};

}  // namespace zorvan
