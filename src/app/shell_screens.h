/*
 * Declares the shell's implementation of the section_screens interface. Each Screen-returning
 * override builds one section screen (complaint, chat, evaluations, fans and follows, cards, card
 * editors, sign-in, friend lists), and all but friend_groups take the Nav they are built for.
 * close_web_page is the only override that returns nothing and acts on an existing web page
 * controller instead.
 */
#pragma once

#include "kit/section_screens.h"

namespace zorvan {

// The shell's answer to section_screens: the sections' own screens.
class shell_screens : public section_screens {
  public:
    Screen complain(const Nav& nav, const gfx::Rect& frame, const std::string& sendId,
                    const std::string& recId) override;
    Screen chat(const Nav& nav, const std::string& sendId, const std::string& recId,
                const std::string& name) override;
    Screen evaluations(const Nav& nav, const std::string& userId, gfx::Size size) override;
    Screen fans_and_follows(const Nav& nav,
                            const std::shared_ptr<FollowFanListData>& data) override;
    Screen card(const Nav& nav, const std::shared_ptr<ModelCardData>& data) override;
    Screen chat_settings(const Nav& nav, const std::shared_ptr<GRUserObject>& user) override;
    Screen cards_exchanged(const Nav& nav, const std::string& userId) override;
    Screen model_card_editor(const Nav& nav, int entry) override;
    Screen photographer_card_editor(const Nav& nav, int entry) override;
    // The phone is optional, so a caller without a number passes std::nullopt.
    Screen sign_in(const Nav& nav, int mode, const std::optional<std::string>& phone) override;
    Screen friend_list(const Nav& nav, const std::shared_ptr<GRFriendListData>& data) override;
    // The only override without a Nav; the groups delegate arrives as a weak_ptr, which does not
    // own it.
    Screen friend_groups(const std::shared_ptr<GRFriendListData>& data,
                         std::weak_ptr<group_list_delegate> groups) override;
    // Acts on a web page controller that already exists; no Screen is built or returned.
    void close_web_page(const std::shared_ptr<my_web_view_controller>& web) override;
};

}  // namespace zorvan
