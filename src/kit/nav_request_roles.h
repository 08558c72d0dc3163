#pragma once

#include "kit/nav_request_delegate.h"

namespace zorvan {

// The roles a screen sees its navigation in, by the names the screens know them by. Each is
// the whole request interface (one shared base, so one navigation object answers them all and a
// screen's weak delegate converts to any of them); the comment says what a screen sends it.

// Chats, complaints and the section switches of a list's tab bar.
class chet_list_delegate : public virtual nav_request_delegate {};
// close_view: the screen that was pushed asks to be closed.
class close_nav_from_current_view : public virtual nav_request_delegate {};
// From a card: its evaluations, fans and follows.
class model_card_trans_delegate : public virtual nav_request_delegate {};
// From a fan or follow list: a card.
class model_fans_follow_trans_delegate : public virtual nav_request_delegate {};
// From a chat: leave it, open a link, open the partner's chat settings.
class message_end_delegate : public virtual nav_request_delegate {};
// From a web page: the pages and screens its links and commands open.
class web_call_back_delegate : public virtual nav_request_delegate {};
// From chat settings: the partner's card, the cards exchanged, a complaint.
class chet_info_delegate : public virtual nav_request_delegate {};
// From a card: another card.
class model_card_trans_model_delegate : public virtual nav_request_delegate {};
// The model and photographer card editors.
class model_card_edit_delegate : public virtual nav_request_delegate {};
// login_view: the sign-in screen, for a signed-out user.
class login_view_delegate : public virtual nav_request_delegate {};
// From the sign-in screen: registration and its pages.
class register_view_delegate : public virtual nav_request_delegate {};
// qiv_relogin_cancel: a sign-in again after a forced sign-out was given up.
class qiv_relogin_delegate : public virtual nav_request_delegate {};

}  // namespace zorvan
