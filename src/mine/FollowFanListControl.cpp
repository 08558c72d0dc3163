#include "mine/FollowFanListControl.h"

#include "ui/view.h"

namespace zorvan {

// Sizes the screen's view to frame and keeps the list data; the delegates are set separately.
void FollowFanListControl::initWithFrame_data(const gfx::Rect& frame,
                                              std::shared_ptr<FollowFanListData> data) {
    view()->setFrame(frame);
    data_ = std::move(data);
}

}  // namespace zorvan
