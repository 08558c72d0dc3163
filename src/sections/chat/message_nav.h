#pragma once

#include <memory>

#include "base/notification_names.h"
#include "kit/base_model_nav_ctl.h"
#include "sections/chat/grp_list_delegate.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

// The messages section's navigation. Besides the base's transitions it opens a chosen friend
// group's list, pops to its root instead of switching to the list section, and opens the links
// that the chat parts post when a card, a head picture or an awaiting order is tapped. Those
// notices may come from any thread; the link goes to the router on the main thread, unchanged.
class message_nav : public base_model_nav_ctl, public grp_list_delegate {
  public:
    static constexpr const char* kTapConfirm = notification_names::kNotificationTapConfirmMsg;
    static constexpr const char* kTapCard = "notificationTapCard";
    static constexpr const char* kTapHead = "notificationTapHeadImg";

    void initWithRootViewController(std::shared_ptr<ui::ViewController> root);
    static std::shared_ptr<message_nav> create(std::shared_ptr<ui::ViewController> root);

    void tapLinkNotification(const fnd::Notification& notification);
    void show_list_view() override;
    void changeFriendListWithData(const std::shared_ptr<GRFriendListData>& data) override;
};

}  // namespace zorvan
