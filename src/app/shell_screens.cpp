/*
 * Builds each section screen on request for `section_screens`. Every builder creates the
 * controller, initialises it with the given data, and points its delegate slots at the one
 * navigation object passed in. Most builders set all of these slots to `nav`. `friend_groups` sets
 * only a group delegate and `close_web_page` clears one. An instance is registered as the shared
 * provider during static initialisation, so it is in place before `main` and before any section
 * asks for a screen.
 */
#include "app/shell_screens.h"

#include "fnd/object.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/card/ModelCardController.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/PhotographerEditorController.h"
#include "sections/chat/ChatInfoSetView.h"
#include "sections/chat/GRChatView.h"
#include "sections/chat/message_view_ctl_new.h"
#include "sections/mine/FollowFanListControl.h"
#include "sections/mine/GRFriendGroupController.h"
#include "sections/mine/GRFriendListController.h"
#include "sections/mine/complain_view_controller.h"
#include "sections/mine/qiv_model_pj_ctl.h"
#include "sections/web/my_web_view_controller.h"
#include "ui/screen.h"

namespace zorvan {

// Handed over before main runs, in every program that links the application: the link pulls
// this object in by the name below (src/CMakeLists.txt).
extern "C" {
// `extern "C"` keeps the symbol name unmangled, so the build can refer to it by that exact name.
extern bool zorvan_shell_screens_registered;
// The lambda runs once during static initialisation; the flag only exists so the registration has
// something to initialise.
bool zorvan_shell_screens_registered = [] {
    section_screens::set_shared(std::make_shared<shell_screens>());
    return true;
}();
}

namespace {

// Shared by both card editors: fresh data is created with the entry set before the controller is
// initialised with it.
template <class Editor, class Data>
std::shared_ptr<Editor> editor(const section_screens::Nav& nav, int entry) {
    auto data = std::make_shared<Data>();
    data->setEditorEntry(entry);
    auto screen = std::make_shared<Editor>();
    screen->initWithData(data);
    screen->setNav_delegate(nav);
    return screen;
}

}  // namespace

section_screens::Screen shell_screens::complain(const Nav& nav, const gfx::Rect& frame,
                                                const std::string& sendId,
                                                const std::string& recId) {
    auto screen = std::make_shared<complain_view_controller>();
    // Both ids pass through in sender, then receiver order, while the chat builder's init takes
    // the receiver first.
    screen->init_with_frame_send_id_rec_id(frame, sendId, recId);
    screen->setComplain_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::chat(const Nav& nav, const std::string& sendId,
                                            const std::string& recId, const std::string& name) {
    auto screen = std::make_shared<message_view_ctl_new>();
    screen->init_with_rec_id_with_send_id_with_name(recId, sendId, name);
    // The same navigation object serves as the chat's general delegate and its navigation
    // delegate.
    screen->setDelegate(nav);
    screen->setNav_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::evaluations(const Nav& nav, const std::string& userId,
                                                   gfx::Size size) {
    auto screen = std::make_shared<qiv_model_pj_ctl>();
    // The frame is placed at the origin with the requested size.
    screen->init_with_id_with_frame(userId, {{0, 0}, size});
    screen->setModel_pj_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::fans_and_follows(
    const Nav& nav, const std::shared_ptr<FollowFanListData>& data) {
    auto screen = std::make_shared<FollowFanListControl>();
    // Always full screen, taken from the main screen's bounds at build time.
    screen->initWithFrame_data(ui::Screen::main().bounds(), data);
    screen->setNav_delegate(nav);
    screen->setTrans_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::card(const Nav& nav,
                                            const std::shared_ptr<ModelCardData>& data) {
    // A card can lead to chat, web, sign-in, editing and transitions, so every one of those
    // delegate slots points at `nav`.
    auto screen = std::make_shared<ModelCardController>();
    screen->initWithData(data);
    screen->setNav_delegate(nav);
    screen->setModel_card_delegate(nav);
    screen->setWeb_delegate(nav);
    screen->setChet_delegate(nav);
    screen->setModel_trans_delegate(nav);
    screen->setLogin_delegate(nav);
    screen->setEditor_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::chat_settings(const Nav& nav,
                                                     const std::shared_ptr<GRUserObject>& user) {
    auto screen = std::make_shared<ChatInfoSetView>();
    screen->initWithUserObject(user);
    screen->setNav_delegate(nav);
    screen->setChet_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::cards_exchanged(const Nav& nav, const std::string& userId) {
    // Only the general delegate is set; this screen gets no navigation delegate.
    auto screen = std::make_shared<GRChatView>();
    screen->initWithUserId(userId);
    screen->setDelegate(nav);
    return screen;
}

section_screens::Screen shell_screens::model_card_editor(const Nav& nav, int entry) {
    return editor<ModelCardEditorController, ModelCardEditorData>(nav, entry);
}

section_screens::Screen shell_screens::photographer_card_editor(const Nav& nav, int entry) {
    return editor<PhotographerEditorController, PhotographerEditorData>(nav, entry);
}

section_screens::Screen shell_screens::sign_in(const Nav& nav, int mode,
                                               const std::optional<std::string>& phone) {
    // Built with `fnd::make` instead of `std::make_shared`, like the friend screens below.
    auto screen = fnd::make<kitrel_login_view>();
    screen->init_type_phone(mode, phone);
    screen->setNav_delegate(nav);
    // Only mode 2 also receives the login delegate; other modes get navigation alone.
    if (mode == 2) screen->setLogin_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::friend_list(const Nav& nav,
                                                   const std::shared_ptr<GRFriendListData>& data) {
    auto screen = fnd::make<GRFriendListController>();
    screen->initWithData(data);
    screen->setNav_delegate(nav);
    screen->setChet_delegate(nav);
    return screen;
}

section_screens::Screen shell_screens::friend_groups(const std::shared_ptr<GRFriendListData>& data,
                                                     std::weak_ptr<group_list_delegate> groups) {
    auto screen = fnd::make<GRFriendGroupController>();
    screen->initWithData(data);
    // Holds the group delegate weakly, so this screen does not keep it alive.
    screen->setGroup_delegate(std::move(groups));
    return screen;
}

void shell_screens::close_web_page(const std::shared_ptr<my_web_view_controller>& web) {
    // The delegate is cleared before the timer is stopped; afterwards the controller has neither.
    web->setDelegate({});
    web->close_timer();
}

}  // namespace zorvan
