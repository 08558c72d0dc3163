#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/setting_web_delegate.h"
#include "sections/account/account_screen.h"

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class Control;
}  // namespace ui

namespace zorvan {

class LoginViewController;

// What the single-screen form tells its owner; all optional.
class LoginViewControllerDelegate {
  public:
    virtual ~LoginViewControllerDelegate() = default;
    // The next screen of the form, for the owner to show.
    virtual void buttonControllTheControllers(const std::shared_ptr<LoginViewController>&) {}
    // A new account signed in: role 0 model, 1 photographer.
    virtual void loginView_registerWithUserId_role(LoginViewController&,
                                                   const std::string& /*userId*/, int /*role*/) {}
    virtual void login_success() {}
    virtual void login_cancel() {}
    virtual void login_to_view_ctl(const std::shared_ptr<ui::ViewController>&) {}
};

// An earlier form of the account screens in one class, the screen chosen by its title:
// "登录", "注册", "设定密码", "身份选择" or "修改密码". Nothing in the application opens it; the
// sign-in container replaced it. Its requests run on a serial queue, never on the main thread,
// and registration reads the code check's own answer instead of asking for a second code.
class LoginViewController : public account_screen {
  public:
    static constexpr int kRegisteredAlertTag = 1000;
    static constexpr int kIdentityAlertTag = 2000;
    static constexpr int kAbandonAlertTag = 3000;
    static constexpr int kFromMine = 10004;
    static constexpr int kFromHome = 10002;

    ~LoginViewController() override;
    void initWithTitle_andRowCount_andTag(const std::string& title, int count, int tag);
    void viewDidLoad() override;

    void setDelegate(std::weak_ptr<LoginViewControllerDelegate> value) {
        delegate_ = std::move(value);
    }
    void setWeb_delegate(std::weak_ptr<setting_web_delegate> value) {
        web_delegate_ = std::move(value);
    }
    // The values handed on from the screen before: phone, password, code, role word.
    void setRows(std::string row1, std::string row2, std::string row3, std::string identity = "");

    // Every button of the form ends here, by its title.
    void pressButtonToView(const std::string& name);
    void codeTapped(ui::Control& code);
    void checkUserLicenseAgreement();
    void choose_model();
    void choose_photographer();
    void press_cancel();
    void close_view() override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    const std::string& screenTitle() const { return title_; }
    int viewTag() const { return viewTag_; }
    const std::string& row1() const { return row1_; }
    const std::string& row2() const { return row2_; }
    const std::string& row3() const { return row3_; }
    const std::string& identity() const { return identity_; }
    std::shared_ptr<ui::TextField> textInRow(int row) const;
    const std::shared_ptr<ui::Button>& theBiggestButton() const { return biggest_; }
    const std::shared_ptr<ui::Button>& theLeftButton() const { return left_; }
    const std::shared_ptr<ui::Button>& verificationCode() const { return code_; }
    bool loginSuccess() const { return loginSuccess_; }

  private:
    void buildUpEveryThing();
    void buildIdentity();
    void buildUpOtherButtomsAndLable();
    void networkRequestion(const std::string& name);
    void askCode();
    void registerWithCheckedCode();
    void setPassword();
    void createAccount();
    void changePassword();
    void signIn();
    void startCountdown();
    void stopCountdown();
    void next(const std::string& title, int count);
    static void plainNotice(const std::string& message);

    std::weak_ptr<LoginViewControllerDelegate> delegate_;
    std::weak_ptr<setting_web_delegate> web_delegate_;
    std::string title_;
    int count_ = 0;
    int viewTag_ = 0;
    std::string row1_, row2_, row3_, identity_;
    std::optional<std::string> createdRole_;
    std::shared_ptr<ui::Button> biggest_;
    std::shared_ptr<ui::Button> left_;
    std::shared_ptr<ui::Button> code_;
    std::shared_ptr<fnd::Timer> countBackwards_;
    int secondCount_ = 59;
    bool loginSuccess_ = false;
    std::shared_ptr<LoginViewController> controller_;
};

}  // namespace zorvan
