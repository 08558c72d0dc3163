#pragma once

#include <memory>
#include <string>

#include "kit/account_delegates.h"
#include "sections/account/account_screen.h"

namespace ui {
class Button;
}

namespace zorvan {

// Registration step 2: the password typed twice. Nothing goes to the service here. Back asks
// whether to give up the whole registration.
class kitrel_second_register : public account_screen {
  public:
    static constexpr int kAbandonAlertTag = 3000;

    void init_with_phone_check(const std::string& phone, const std::string& code);
    void viewDidLoad() override;

    void setSecond_delegate(std::weak_ptr<second_register_trans_delegate> value) {
        second_delegate_ = std::move(value);
    }
    void setOver_delegate(std::weak_ptr<kitrel_change_over_delegate> value) {
        over_delegate_ = std::move(value);
    }

    void login();
    // Back: the abandon notice.
    void close_view() override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    // The abandon notice of steps 2 and 3.
    static void show_abandon_notice(const std::shared_ptr<ui::AlertViewDelegate>& delegate);

    // The first entry.
    const std::shared_ptr<ui::TextField>& phone() const { return phone_; }
    // The repeated entry.
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::Button>& login_btn() const { return login_btn_; }

  private:
    std::weak_ptr<second_register_trans_delegate> second_delegate_;
    std::weak_ptr<kitrel_change_over_delegate> over_delegate_;
    std::string phone_num_;
    std::string check_code_;
    std::shared_ptr<ui::TextField> phone_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::Button> login_btn_;
};

}  // namespace zorvan
