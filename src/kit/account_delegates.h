#pragma once

#include <memory>
#include <string>

namespace zorvan {

// What the account screens ask of the sign-in navigation, and what it tells its container.
// Every member has an empty default: a delegate that does not override one does not answer it.

// The container: the flow ended with a sign-in, or was given up.
class kitrel_login_over_delegate {
  public:
    virtual ~kitrel_login_over_delegate() = default;
    virtual void kitrel_login_over() {}
    virtual void kitrel_login_cancel() {}
};

// The sign-in and password screens, and the card editors opened at the end of registration.
class login_view_trans_delegate {
  public:
    virtual ~login_view_trans_delegate() = default;
    virtual void login_success() {}
    virtual void change_to_register() {}
    virtual void change_to_password() {}
};

// Registration step 1.
class register_view_trans_delegate {
  public:
    virtual ~register_view_trans_delegate() = default;
    virtual void change_to_second_register_check_code(const std::string& /*phone*/,
                                                      const std::string& /*code*/) {}
    virtual void change_to_password() {}
};

// Registration step 2.
class second_register_trans_delegate {
  public:
    virtual ~second_register_trans_delegate() = default;
    virtual void change_to_identity_password_check_code(const std::string& /*phone*/,
                                                        const std::string& /*password*/,
                                                        const std::string& /*code*/) {}
};

// Registration steps 2 and 3: the user gave up the whole registration.
class kitrel_change_over_delegate {
  public:
    virtual ~kitrel_change_over_delegate() = default;
    virtual void kitrel_force_cancel() {}
};

// A card editor that can be opened at the end of registration: it sends login_success to this
// delegate once the card is submitted. The editors adopt it; the navigation sets the delegate
// on any editor that does.
class sign_in_entry_editor {
  public:
    virtual ~sign_in_entry_editor() = default;
    virtual void setLogin_delegate(std::weak_ptr<login_view_trans_delegate> delegate) = 0;
};

}  // namespace zorvan
