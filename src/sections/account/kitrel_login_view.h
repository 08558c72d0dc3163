#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/account_delegates.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

class login_navigation;

// The full-screen container of the account screens, pushed by another navigation. Type 0
// signs in and type 2 signs in again after a forced sign-out (both start on the sign-in
// screen); any other type changes the password of the phone given (the password screen with
// the phone locked). The flow ends in kitrel_login_over (nav_delegate closes the container) or
// kitrel_login_cancel (login_delegate's qiv_relogin_cancel when set, else nav_delegate's
// close_view); either way the container then gives up its navigation.
class kitrel_login_view : public QVStatisticsViewControllerBase, public kitrel_login_over_delegate {
  public:
    void init_type_phone(int type, const std::optional<std::string>& phone);

    void kitrel_login_over() override;
    void kitrel_login_cancel() override;
    // As a back on the root screen.
    void cancel() { kitrel_login_cancel(); }
    // The user signed in as the id elsewhere (a page, a test): the flow ends as after a sign-in.
    void sign_in_succeeded(const std::string& userId);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    int type() const { return type_; }
    const std::optional<std::string>& phone() const { return phone_; }
    // Null once the flow has ended.
    const std::shared_ptr<login_navigation>& nav() const { return nav_; }

  private:
    void init_view_phone(int type, const std::optional<std::string>& phone);
    void release_nav();

    nav_request_ref nav_delegate_;
    nav_request_ref login_delegate_;
    int type_ = 0;
    std::optional<std::string> phone_;
    std::shared_ptr<login_navigation> nav_;
};

}  // namespace zorvan
