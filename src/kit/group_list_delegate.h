#pragma once

#include <memory>

namespace zorvan {

class GRFriendListData;

// Told which friend group was chosen.
class group_list_delegate {
  public:
    virtual ~group_list_delegate() = default;
    virtual void selectFriendListWithData(const std::shared_ptr<GRFriendListData>&) {}
};

}  // namespace zorvan
