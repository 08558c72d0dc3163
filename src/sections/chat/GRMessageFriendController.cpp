/*
 * Runs the messages section's first screen: a status-bar strip and a two-way switch on top, with
 * the chosen half below. Each switch report tears down the shown half and builds the chosen one
 * anew, either a conversation list for qivId_ or the friend groups from the shared section
 * screens. The controller hands itself to the switch as delegate and to the friend groups as group
 * delegate. A group picked there is forwarded to grp_delegate_.
 */
#include "sections/chat/GRMessageFriendController.h"

#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/section_screens.h"
#include "sections/chat/grp_list_delegate.h"
#include "sections/chat/message_list_view_ctl.h"
#include "service/GRFriendListData.h"
#include "service/chat/chet_info_db.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

GRMessageFriendController::~GRMessageFriendController() {
    // The shown half's view is removed only if it was ever loaded.
    if (selected_ && selected_->isViewLoaded()) selected_->view()->removeFromSuperview();
}

void GRMessageFriendController::initWithData_qiv_id(std::shared_ptr<GRMessageFriendData> data,
                                                    const std::string& qivId) {
    data_ = std::move(data);
    qivId_ = qivId;
}

void GRMessageFriendController::viewDidLoad() {
    section_root_screen::viewDidLoad();
    // This screen is built: the placeholder's name label has no place on it.
    if (auto name = titleLabel()) name->removeFromSuperview();
    view()->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    initTopBar();
}

void GRMessageFriendController::initTopBar() {
    const float sb = chat_parts::statusHeight();
    // The strip covers the status bar, and the switch sits under it across the full screen width.
    const float width = ui::Screen::main().bounds().width();
    strip_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, width, sb});
    strip_->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(strip_);
    switch_ = GRMessageSwitch::create({0, sb, width, design_units(88)});
    // The switch holds its delegate weakly, so the screen is not kept alive by its own switch.
    switch_->setSwitchDelegate(
        std::dynamic_pointer_cast<GRMessageSwitchDelegate>(shared_from_this()));
    view()->addSubview(switch_);
}

void GRMessageFriendController::GRMessageSwitchLeft(bool left) {
    auto root = view();
    if (selected_ && selected_->isViewLoaded()) selected_->view()->removeFromSuperview();
    selected_.reset();
    // The half fills the whole root bounds and is drawn under the top bar and the bottom bar.
    const gfx::Rect frame{0, 0, root->bounds().width(), root->bounds().height()};
    if (left) {
        auto list = message_list_view_ctl::create(qivId_);
        if (data_) list->setDelegate(data_->delegate());
        selected_ = list;
    } else {
        auto friends = fnd::make<GRFriendListData>();
        friends->setController(weak_from_this());
        friends->setGroupDataObject(chet_info_db::selectGroupDataObject());
        auto screens = section_screens::shared();
        // Without section screens nothing is shown and messageListShown_ keeps its old value.
        if (!screens) return;
        selected_ = screens->friend_groups(
            friends, std::dynamic_pointer_cast<group_list_delegate>(shared_from_this()));
    }
    messageListShown_ = left;
    selected_->view()->setFrame(frame);
    root->addSubview(selected_->view());
    // Raising the strip, the switch and the bottom bar after adding the half keeps the full-size
    // view from covering them.
    if (strip_) root->bringSubviewToFront(strip_.get());
    if (switch_) root->bringSubviewToFront(switch_.get());
    if (auto bar = bottomBar()) root->bringSubviewToFront(bar.get());
}

void GRMessageFriendController::selectFriendListWithData(
    const std::shared_ptr<GRFriendListData>& data) {
    auto nav = grp_delegate_.lock();
    // Forwarded only while the navigation delegate lives and is a grp_list_delegate.
    if (auto groups = std::dynamic_pointer_cast<grp_list_delegate>(nav))
        groups->changeFriendListWithData(data);
}

}  // namespace zorvan
