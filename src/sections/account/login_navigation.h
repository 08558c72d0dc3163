#pragma once

#include <memory>
#include <string>

#include "base/notification_names.h"
#include "kit/account_delegates.h"
#include "kit/base_model_nav_ctl.h"

namespace zorvan {

// The navigation inside the sign-in container. The account screens ask it for the next step;
// it pushes them (animated), ends the flow with login_success, and tells the container when the
// flow is over or given up. Its back on the root screen cancels the container. Main thread.
class login_navigation : public base_model_nav_ctl,
                         public login_view_trans_delegate,
                         public register_view_trans_delegate,
                         public second_register_trans_delegate,
                         public kitrel_change_over_delegate {
  public:
    static constexpr const char* kLoginSuccessNotification =
        notification_names::kLoginSuccessNotify;

    const std::weak_ptr<kitrel_login_over_delegate>& login_over_delegate() const {
        return login_over_delegate_;
    }
    void setLogin_over_delegate(std::weak_ptr<kitrel_login_over_delegate> value) {
        login_over_delegate_ = std::move(value);
    }

    // The end of a successful flow: the sign-in end sequence, the container closes, then
    // kLoginSuccessNotification.
    void login_success() override;
    void change_to_register() override;
    void change_to_password() override;
    void change_to_second_register_check_code(const std::string& phone,
                                              const std::string& code) override;
    void change_to_identity_password_check_code(const std::string& phone,
                                                const std::string& password,
                                                const std::string& code) override;
    void kitrel_force_cancel() override;
    void close_view() override;
    // The card editors with the sign-in entry.
    void model_card_trans_model() override;
    void model_card_trans_photographer() override;
    void login_to_view_ctl(std::shared_ptr<ui::ViewController> screen);

  private:
    void open_editor(bool photographer);

    std::weak_ptr<kitrel_login_over_delegate> login_over_delegate_;
};

}  // namespace zorvan
