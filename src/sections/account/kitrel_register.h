#pragma once

#include <memory>
#include <string>

#include "kit/account_delegates.h"
#include "kit/setting_web_delegate.h"
#include "sections/account/account_screen.h"

namespace ui {
class Button;
}

namespace zorvan {

class sms_code_button;

// Registration step 1: the phone, an SMS code asked for and checked with the service, and the
// agreement to the terms. A checked code moves on with the phone and the code; a number that
// already has an account is offered back to the sign-in screen.
class kitrel_register : public account_screen {
  public:
    static constexpr int kRegisteredAlertTag = 1000;

    void viewDidLoad() override;

    const std::weak_ptr<register_view_trans_delegate>& reg_delegate() const {
        return reg_delegate_;
    }
    void setReg_delegate(std::weak_ptr<register_view_trans_delegate> value) {
        reg_delegate_ = std::move(value);
    }
    void setWeb_delegate(std::weak_ptr<setting_web_delegate> value) {
        web_delegate_ = std::move(value);
    }

    void get_check_code();
    void register_new();
    void agreeUserLicenseAgreementOrNot();
    // Opens the terms of service page.
    void forget_password();
    void login_view() { close_view(); }

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    const std::shared_ptr<ui::TextField>& phone() const { return phone_; }
    // The SMS code.
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::Button>& login_btn() const { return login_btn_; }
    const std::shared_ptr<ui::Button>& check_btn() const;
    const std::shared_ptr<sms_code_button>& code_button() const { return code_; }
    const std::shared_ptr<ui::Button>& choiseButton() const { return choise_; }
    const std::shared_ptr<ui::Button>& old_user_btn() const { return old_user_; }
    const std::shared_ptr<ui::Button>& terms_btn() const { return terms_; }

  private:
    void show_registered_notice();

    std::weak_ptr<register_view_trans_delegate> reg_delegate_;
    std::weak_ptr<setting_web_delegate> web_delegate_;
    std::shared_ptr<ui::TextField> phone_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::Button> login_btn_;
    std::shared_ptr<sms_code_button> code_;
    std::shared_ptr<ui::Button> choise_;
    std::shared_ptr<ui::Button> old_user_;
    std::shared_ptr<ui::Button> terms_;
};

}  // namespace zorvan
