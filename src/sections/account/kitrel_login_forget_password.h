#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/account_delegates.h"
#include "sections/account/account_screen.h"

namespace ui {
class Button;
}

namespace zorvan {

class sms_code_button;

// A new password set with an SMS code, in one of two roles told apart by whether the phone
// field takes touches: reset (opened from the sign-in screen; the phone is typed and the new
// password signs in afterwards) or change (the root of the container for a signed-in user;
// the phone is given and locked). Both end the flow with login_success.
class kitrel_login_forget_password : public account_screen {
  public:
    // Reset role.
    void init();
    // Change role: with a phone the field shows it and takes no touches.
    void init_phone(const std::optional<std::string>& phone);
    void viewDidLoad() override;

    void setDelegate(std::weak_ptr<login_view_trans_delegate> value) {
        delegate_ = std::move(value);
    }

    void get_check_code();
    void register_new();
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    bool is_reset_role() const;
    const std::shared_ptr<ui::TextField>& phone() const { return phone_; }
    // The SMS code.
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::TextField>& nw_pass_word() const { return nw_pass_word_; }
    const std::shared_ptr<ui::Button>& login_btn() const { return login_btn_; }
    const std::shared_ptr<ui::Button>& check_btn() const;
    const std::shared_ptr<sms_code_button>& code_button() const { return code_; }

  private:
    struct Outcome {
        std::string reset_code;
        nlohmann::json login;  // null when no sign-in was made
    };
    void finished(bool reset, const Outcome& outcome);

    std::weak_ptr<login_view_trans_delegate> delegate_;
    std::optional<std::string> given_phone_;
    bool keyboard_tap_ = false;
    std::shared_ptr<ui::TextField> phone_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::TextField> nw_pass_word_;
    std::shared_ptr<ui::Button> login_btn_;
    std::shared_ptr<sms_code_button> code_;
};

}  // namespace zorvan
