#pragma once

#include <memory>
#include <string>

#include "kit/account_delegates.h"
#include "kit/setting_web_delegate.h"
#include "sections/account/account_screen.h"

namespace fnd {
struct Notification;
}

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace zorvan {

// The sign-in screen: phone and password, links to password reset and registration, and the
// terms of service. A registration that finds the number already taken sends it here with
// kPhoneNotification.
class kitrel_login : public account_screen {
  public:
    static constexpr const char* kPhoneNotification = "LOGIN_GET_PHONE_NUM_NOTIFY";
    static constexpr const char* kTermsPage = "?from_app=1#account/agreement_login";

    ~kitrel_login() override;
    void viewDidLoad() override;

    // The terms of service page on the web host.
    static std::string terms_url();

    const std::weak_ptr<login_view_trans_delegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<login_view_trans_delegate> value) {
        delegate_ = std::move(value);
    }
    const std::weak_ptr<setting_web_delegate>& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(std::weak_ptr<setting_web_delegate> value) {
        web_delegate_ = std::move(value);
    }

    void login();
    void forget_password();
    void register_new();
    void openUserLicenseAgreement();

    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    const std::shared_ptr<ui::TextField>& phone() const { return phone_; }
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::Button>& login_btn() const { return login_btn_; }
    const std::shared_ptr<ui::Button>& forget_btn() const { return forget_btn_; }
    const std::shared_ptr<ui::Button>& register_btn() const { return register_btn_; }
    const std::shared_ptr<ui::Button>& terms_btn() const { return terms_btn_; }

  private:
    void signed_in(const std::string& phone, const nlohmann::json& answer);
    // The phone number another screen posts, shown in the field.
    void phone_noted(const fnd::Notification& n);

    std::weak_ptr<login_view_trans_delegate> delegate_;
    std::weak_ptr<setting_web_delegate> web_delegate_;
    std::shared_ptr<ui::TextField> phone_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::Button> login_btn_;
    std::shared_ptr<ui::Button> forget_btn_;
    std::shared_ptr<ui::Button> register_btn_;
    std::shared_ptr<ui::Button> terms_btn_;
};

}  // namespace zorvan
