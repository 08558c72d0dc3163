#pragma once

#include <memory>

namespace zorvan {

class GRFriendListData;

// Opens the friend list of a chosen group (the messages navigation answers it).
class grp_list_delegate {
  public:
    virtual ~grp_list_delegate() = default;
    virtual void changeFriendListWithData(const std::shared_ptr<GRFriendListData>&) {}
};

}  // namespace zorvan
