#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The query of a follow or fan list, made by whoever opens the list: whose list it is and
// which one. friendsType 1 lists the user's fans, 0 the users the user follows; any other
// value loads nothing.
class FollowFanListData : public fnd::Object {
  public:
    static constexpr int kFollows = 0;
    static constexpr int kFans = 1;

    int friendsType() const { return friendsType_; }
    void setFriendsType(int value) { friendsType_ = value; }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

  private:
    int friendsType_{};
    std::string userId_;
};

}  // namespace zorvan
