/*
 * Runs the SMS-code password screen. viewDidLoad lays out three fields and a code button driven by
 * sms_code_button, get_check_code asks the service for a code, and register_new resets the
 * password on a background queue. init or init_phone must run before viewDidLoad, which reads the
 * given phone and the keyboard-tap flag they set. Later steps read the role only from whether the
 * phone field takes touches. In the reset role, a successful reset is followed by a sign-in with
 * the same credentials in the same background task.
 */
#include "sections/account/kitrel_login_forget_password.h"

#include <nlohmann/json.hpp>

#include "fnd/str.h"
#include "sections/account/sms_code_button.h"
#include "service/GRRequestUtility.h"
#include "ui/button.h"

namespace zorvan {

void kitrel_login_forget_password::init() {
    given_phone_.reset();
    keyboard_tap_ = false;
}

// An empty optional still turns on the keyboard tap but leaves the phone field editable, so
// is_reset_role then reports the reset role.
void kitrel_login_forget_password::init_phone(const std::optional<std::string>& phone) {
    given_phone_ = phone;
    keyboard_tap_ = true;
}

void kitrel_login_forget_password::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page("修改密码");
    build_card(270);
    phone_ = build_field(40, "手机号", true, false);
    password_ = build_field(130, "验证码", false, false);
    nw_pass_word_ = build_field(220, "密码", false, true);
    if (given_phone_) {
        phone_->setText(*given_phone_);
        phone_->setUserInteractionEnabled(false);
    }

    code_ = fnd::make<sms_code_button>();
    auto check = make_button([this] { get_check_code(); });
    // The code button sits inside the card, to the right of the phone row that starts at 40.
    settingOfButton_withTitle_sizeOfFont_andFrame(*check, "获取验证码", 12,
                                                  below_top(412, 54, 160, 62));
    check->setBackgroundColor(pink());
    code_->attach(check);
    view()->addSubview(check);

    login_btn_ = build_main_button(330, "确认修改", [this] { register_new(); });
    if (keyboard_tap_) add_keyboard_tap();
}

bool kitrel_login_forget_password::is_reset_role() const {
    return phone_->isUserInteractionEnabled();
}

const std::shared_ptr<ui::Button>& kitrel_login_forget_password::check_btn() const {
    return code_->button();
}

void kitrel_login_forget_password::get_check_code() {
    const std::string phone = phone_->text();
    if (fnd::str::length16(phone) != 11) return notice("请输入正确的手机号");
    // The button shows the asking state instead of an overlay, which is why the task below passes
    // false for it.
    code_->set_asking();
    keyboardHide();
    run_login_task<kitrel_login_forget_password, std::string>(
        [phone] {
            return GRRequestUtility::request_verification_codeWithVid_andWhichCode(phone, "1");
        },
        [](kitrel_login_forget_password& screen, const std::string& code) {
            // Only the reply "1" counts as sent. Any other reply turns the button back into a
            // retry and shows the failure notice.
            if (code == "1") {
                screen.code_->start_countdown();
                return;
            }
            screen.code_->set_ready("重新获取");
            notice("获取验证码失败!");
        },
        false);
}

void kitrel_login_forget_password::register_new() {
    const std::string phone = phone_->text();
    const std::string code = password_->text();
    const std::string password = nw_pass_word_->text();
    const auto length = fnd::str::length16(password);
    if (fnd::str::length16(phone) != 11) return notice("请输入正确的手机号");
    if (code.empty()) return notice("请输入验证码");
    if (password.empty()) return notice("请输入密码");
    if (length < 6 || length > 22) return notice("请输入6位至22位的密码");
    keyboardHide();
    // The role is read here on the main thread and captured, because the work runs on the login
    // queue.
    const bool reset = is_reset_role();
    run_login_task<kitrel_login_forget_password, Outcome>(
        [phone, code, password, reset] {
            Outcome outcome;
            outcome.reset_code =
                GRRequestUtility::request_reset_passWordWithVid_password_andVerificationCode(
                    phone, password, code);
            // In the change role, or after a failed reset, login stays a null json, and finished
            // never reads it then.
            if (reset && outcome.reset_code == "1")
                outcome.login =
                    GRRequestUtility::request_login_with_user_id_password(phone, password);
            return outcome;
        },
        [reset](kitrel_login_forget_password& screen, const Outcome& outcome) {
            screen.finished(reset, outcome);
        });
}

void kitrel_login_forget_password::finished(bool reset, const Outcome& outcome) {
    if (outcome.reset_code != "1") return notice("修改密码失败!");
    // A failed reset is reported before any sign-in answer is looked at. If the reset worked but
    // the sign-in failed, the service's msg is shown, or the network fallback when msg is absent.
    if (reset && !outcome.login.value("res", false))
        return notice(outcome.login.value("msg", std::string("网络异常")));
    notice(reset ? "登录成功" : "成功修改密码");
    fnd::withDelegate(delegate_, [](login_view_trans_delegate& d) { d.login_success(); });
}

std::optional<bool>
kitrel_login_forget_password::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    if (is_return(field, replacement)) return false;
    const bool phoneText = !phone_->text().empty();
    const bool codeText = !password_->text().empty();
    // incomplete is built from the texts before the keystroke. Example: with phone and code both
    // filled, typing the first character into the new-password field makes incomplete false and
    // passwordReady true through the field check, so the button turns pink. Unlike the sign-in
    // screen, the phone field here accepts any characters.
    const bool incomplete = (&field == phone_.get() && phoneText && !codeText) ||
                            (&field == password_.get() && codeText && !phoneText) ||
                            (!phoneText && !codeText);
    const bool passwordReady = !nw_pass_word_->text().empty() || &field == nw_pass_word_.get();
    setMainButtonActive(*login_btn_, !incomplete && passwordReady);
    return true;
}

}  // namespace zorvan
