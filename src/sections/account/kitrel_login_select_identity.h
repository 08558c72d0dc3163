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

// Registration step 3: model or photographer, confirmed once, then the account is created and
// signed in, and the navigation opens the card editor of that identity. When the account was
// created but the sign-in failed, the screen remembers it and a retry only signs in: a second
// creation would be refused and leave the new account without a card.
class kitrel_login_select_identity : public account_screen {
  public:
    static constexpr int kConfirmAlertTag = 1000;
    static constexpr int kAbandonAlertTag = 3000;

    void init_with_phone_password_check_code(const std::string& phone, const std::string& password,
                                             const std::string& code);
    void viewDidLoad() override;

    // Receives model_card_trans_model / model_card_trans_photographer.
    void setEditor_delegate(nav_request_ref value) { editor_delegate_ = std::move(value); }
    void setOver_delegate(std::weak_ptr<kitrel_change_over_delegate> value) {
        over_delegate_ = std::move(value);
    }

    void choose_model();
    void choose_photographer();
    void close_view() override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // "model", "cameraman", or nothing before a choice.
    const std::optional<std::string>& model() const { return model_; }
    // The role the service created the account with, once it has.
    const std::optional<std::string>& created_role() const { return created_role_; }
    const std::shared_ptr<ui::Button>& model_btn() const { return model_btn_; }
    const std::shared_ptr<ui::Button>& photographer_btn() const { return photographer_btn_; }

  private:
    struct Outcome {
        std::string reg_code;  // "1" created (or created before)
        nlohmann::json login;  // the sign-in answer; null when none was made
    };
    void confirm(const std::string& role);
    void create_account();
    void finished(const std::string& role, const Outcome& outcome);

    nav_request_ref editor_delegate_;
    std::weak_ptr<kitrel_change_over_delegate> over_delegate_;
    std::string phone_num_;
    std::string password_;
    std::string check_code_;
    std::optional<std::string> model_;
    std::optional<std::string> created_role_;
    std::shared_ptr<ui::Button> model_btn_;
    std::shared_ptr<ui::Button> photographer_btn_;
};

}  // namespace zorvan
