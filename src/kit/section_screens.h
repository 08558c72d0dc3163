#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/geometry.h"
#include "kit/nav_request_delegate.h"

namespace ui {
class ViewController;
}

namespace zorvan {

class GRFriendListData;
class group_list_delegate;

// The sections' screens that the navigation base and other sections open. The kit and the
// sections know no section but their own: the shell answers this at start-up, and each answer
// creates its screen with the navigation as its delegates, ready to push.
class section_screens {
  public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using Nav = std::shared_ptr<nav_request_delegate>;

    virtual ~section_screens() = default;

    virtual Screen complain(const Nav& nav, const gfx::Rect& frame, const std::string& sendId,
                            const std::string& recId) = 0;
    virtual Screen chat(const Nav& nav, const std::string& sendId, const std::string& recId,
                        const std::string& name) = 0;
    virtual Screen evaluations(const Nav& nav, const std::string& userId, gfx::Size size) = 0;
    virtual Screen fans_and_follows(const Nav& nav,
                                    const std::shared_ptr<FollowFanListData>& data) = 0;
    virtual Screen card(const Nav& nav, const std::shared_ptr<ModelCardData>& data) = 0;
    virtual Screen chat_settings(const Nav& nav, const std::shared_ptr<GRUserObject>& user) = 0;
    virtual Screen cards_exchanged(const Nav& nav, const std::string& userId) = 0;
    // entry: the editors' setEditorEntry (0 from a card, 1 from sign-up).
    virtual Screen model_card_editor(const Nav& nav, int entry) = 0;
    virtual Screen photographer_card_editor(const Nav& nav, int entry) = 0;
    // mode: kitrel_login_view's init_type_phone (0 sign in, 1 from settings, 2 sign in again);
    // signing in again also answers to the navigation as the sign-in delegate.
    virtual Screen sign_in(const Nav& nav, int mode, const std::optional<std::string>& phone) = 0;
    virtual Screen friend_list(const Nav& nav, const std::shared_ptr<GRFriendListData>& data) = 0;
    // The friends half of the message section, telling `groups` which group was chosen.
    virtual Screen friend_groups(const std::shared_ptr<GRFriendListData>& data,
                                 std::weak_ptr<group_list_delegate> groups) = 0;
    // Stops a page the navigation is about to close.
    virtual void close_web_page(const std::shared_ptr<my_web_view_controller>& web) = 0;

    // The shell's answer, set once before main; null in a program without the shell. Any thread.
    static std::shared_ptr<section_screens> shared();
    static void set_shared(std::shared_ptr<section_screens> screens);
};

}  // namespace zorvan
