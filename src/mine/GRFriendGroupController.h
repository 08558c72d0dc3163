#pragma once

#include <memory>

#include "general/placeholder_screen.h"
#include "mine/GRFriendListData.h"

namespace zorvan {

// Told which friend group was chosen.
class group_list_delegate {
  public:
    virtual ~group_list_delegate() = default;
    virtual void selectFriendListWithData(const std::shared_ptr<GRFriendListData>&) {}
};

// The friend groups shown in the message section's right half. Least form: it keeps its data
// and delegate; a chosen group goes to the delegate.
class GRFriendGroupController : public placeholder_screen {
  public:
    void initWithData(std::shared_ptr<GRFriendListData> data) { data_ = std::move(data); }
    const std::shared_ptr<GRFriendListData>& data() const { return data_; }
    void setGroup_delegate(std::weak_ptr<group_list_delegate> d) { delegate_ = std::move(d); }
    const std::weak_ptr<group_list_delegate>& group_delegate() const { return delegate_; }
    // Hands the group to the delegate.
    void selectGroup(const std::shared_ptr<GRFriendListData>& group) {
        fnd::withDelegate(delegate_,
                          [&group](group_list_delegate& d) { d.selectFriendListWithData(group); });
    }

  private:
    std::shared_ptr<GRFriendListData> data_;
    std::weak_ptr<group_list_delegate> delegate_;
};

}  // namespace zorvan
