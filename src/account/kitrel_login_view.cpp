/*
 * Records the form's type and phone, and turns a sign-in or a cancel into calls on the session and
 * the delegates.
 */
#include "account/kitrel_login_view.h"

#include "service/net_work_fun.h"

namespace zorvan {

void kitrel_login_view::init_type_phone(int type, const std::optional<std::string>& phone) {
    type_ = type;
    phone_ = phone;
}

void kitrel_login_view::sign_in_succeeded(const std::string& userId) {
    // The session learns the signed-in id before the screen asks to be closed.
    net_work_fun::net_fun_instance()->login_with_id(userId);
    // Keeps the screen alive while close_view runs, since closing may drop the last other
    // reference to it.
    auto keep = shared_from_this();
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

void kitrel_login_view::cancel() {
    auto keep = shared_from_this();
    // A set login_delegate handles the cancel alone, and close_view is then not requested.
    if (auto login = login_delegate_.lock()) {
        login->qiv_relogin_cancel();
        return;
    }
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

}  // namespace zorvan
