#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The sign-in screen: type 0 sign-in, 2 re-login, any other type the password reset. A
// successful sign-in asks nav_delegate to close_view; a cancel asks login_delegate for
// qiv_relogin_cancel when set, else nav_delegate to close_view. The form itself comes with the
// account subsystem.
class kitrel_login_view : public placeholder_screen {
  public:
    void init_type_phone(int type, const std::optional<std::string>& phone);
    // The user signed in as the id.
    void sign_in_succeeded(const std::string& userId);
    void cancel();

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    int type() const { return type_; }
    void setType(int value) { type_ = value; }
    const std::optional<std::string>& phone() const { return phone_; }
    void setPhone(std::optional<std::string> value) { phone_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref login_delegate_;
    int type_{};
    std::optional<std::string> phone_;
};

}  // namespace zorvan
