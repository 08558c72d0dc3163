/*
 * Adds behaviour to the messages section's navigation. After the base setup it observes the three
 * tap notices with tapLinkNotification. The list view pops to the root, and a chosen group's
 * friend list is pushed as a screen built from the section's requests and that group's data.
 */
#include "sections/chat/message_nav.h"

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "kit/section_screens.h"

namespace zorvan {

void message_nav::initWithRootViewController(std::shared_ptr<ui::ViewController> root) {
    base_model_nav_ctl::initWithRootViewController(std::move(root));
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = std::static_pointer_cast<message_nav>(shared_from_this());
    for (const char* name : {kTapConfirm, kTapCard, kTapHead})
        center.observe(me, name, &message_nav::tapLinkNotification);
}

std::shared_ptr<message_nav> message_nav::create(std::shared_ptr<ui::ViewController> root) {
    return createWithRoot<message_nav>(std::move(root));
}

void message_nav::tapLinkNotification(const fnd::Notification& notification) {
    // Only a non-empty string opens anything. The link is copied into the task, so the task keeps
    // no reference to the notification.
    if (!notification.value.is_string()) return;
    std::string link = notification.value.get<std::string>();
    if (link.empty()) return;
    onMain([link](base_model_nav_ctl& nav) { nav.open_new_web_view_with_url(link); });
}

void message_nav::show_list_view() {
    popToRootViewControllerAnimated(true);
}

void message_nav::changeFriendListWithData(const std::shared_ptr<GRFriendListData>& data) {
    // The screen is made from the section's requests together with the group data handed in.
    pushMade([&](section_screens& s) { return s.friend_list(requests(), data); });
}

}  // namespace zorvan
