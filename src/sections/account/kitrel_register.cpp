/*
 * Builds registration step one and runs its two service calls. viewDidLoad lays out the phone and
 * code fields, the sms_code_button that restyles the "get code" button, the main button, the
 * agreement toggle and two links. get_check_code asks for an SMS code and moves the
 * sms_code_button through asking, counting or ready. register_new checks the code and, when the
 * service accepts it, hands the phone and code to reg_delegate_ for step two. Either call can
 * report a number that is already registered; that raises the tagged alert, whose first button
 * posts the typed phone for the sign-in screen and closes this one.
 */
#include "sections/account/kitrel_register.h"

#include <nlohmann/json.hpp>

#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/sms_code_button.h"
#include "service/GRRequestUtility.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

void kitrel_register::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page("注册");
    build_card(180);
    phone_ = build_field(40, "手机号", true, false);
    password_ = build_field(130, "验证码", false, false);

    // The sms_code_button only restyles the button it is given; the button keeps its own frame and
    // action, which calls get_check_code.
    code_ = fnd::make<sms_code_button>();
    auto check = make_button([this] { get_check_code(); });
    settingOfButton_withTitle_sizeOfFont_andFrame(*check, "获取验证码", 12,
                                                  below_top(412, 54, 160, 62));
    check->setBackgroundColor(pink());
    code_->attach(check);
    view()->addSubview(check);

    login_btn_ = build_main_button(240, "手机号一键注册", [this] { register_new(); });

    choise_ = make_button([this] { agreeUserLicenseAgreementOrNot(); });
    choise_->setFrame(below_top(40, 360, 36, 36));
    choise_->setImage_forState(gfx::Image::named("A1_notAgree.png"), ui::ControlState::Normal);
    choise_->setImage_forState(gfx::Image::named("A2_agree.png"), ui::ControlState::Selected);
    view()->addSubview(choise_);

    // This button has an empty action and serves as the text beside the agreement toggle.
    auto agree = make_button({});
    agree->setFrame(below_top(96, 366, 60, 28));
    agree->setTitle_forState("同意", ui::ControlState::Normal);
    agree->setTitleColor_forState(grey(102), ui::ControlState::Normal);
    agree->titleLabel()->setFont(gfx::Font::systemFont(design_units(28)));
    view()->addSubview(agree);

    // Despite its target's name, the terms link opens the terms page through web_delegate_.
    terms_ =
        build_link(below_top(145, 366, 240, 28), "《用户许可协议》", [this] { forget_password(); });
    // Returns by closing this screen, back to the screen beneath it in the navigation.
    old_user_ = build_link(below_top(430, 366, 200, 28), "老用户登录", [this] { login_view(); });
    add_keyboard_tap();
}

const std::shared_ptr<ui::Button>& kitrel_register::check_btn() const {
    return code_->button();
}

void kitrel_register::get_check_code() {
    const std::string phone = phone_->text();
    // length16 counts UTF-16 units, so a 10-digit entry such as "1380013800" gets the notice and
    // sends no request.
    if (fnd::str::length16(phone) != 11) return notice("请输入正确的手机号");
    // Disabled before the request so another tap sends nothing; every answer below moves the
    // button on again.
    code_->set_asking();
    keyboardHide();
    // The request captures the checked phone by value, so the number sent is the one validated
    // above even if the field changes meanwhile.
    run_login_task<kitrel_register, std::string>(
        [phone] {
            return GRRequestUtility::request_verification_codeWithVid_andWhichCode(phone, "0");
        },
        [](kitrel_register& screen, const std::string& code) {
            // "1" starts the 60-second countdown, "-1" means the number already has an account,
            // and anything else is a failure; the last two return the button to ready.
            if (code == "1") {
                screen.code_->start_countdown();
            } else if (code == "-1") {
                screen.show_registered_notice();
                screen.code_->set_ready("重新获取");
            } else {
                screen.code_->set_ready("重新获取");
                notice("获取验证码失败!");
            }
        },
        false);
}

void kitrel_register::register_new() {
    const std::string phone = phone_->text();
    const std::string code = password_->text();
    if (fnd::str::length16(phone) != 11) return notice("请输入正确的手机号");
    if (code.empty()) return notice("请输入验证码");
    keyboardHide();
    run_login_task<kitrel_register, nlohmann::json>(
        [phone, code] {
            return GRRequestUtility::request_verification_codeWithVid_verify_code(phone, code);
        },
        [phone, code](kitrel_register& screen, const nlohmann::json& answer) {
            // A missing "code" key reads as "0" and falls through to the message notice, which has
            // its own fallback text.
            const std::string result = answer.value("code", std::string("0"));
            // The delegate pushes step two with the phone and the code this answer has just
            // accepted.
            if (result == "1")
                fnd::withDelegate(screen.reg_delegate_, [&](register_view_trans_delegate& d) {
                    d.change_to_second_register_check_code(phone, code);
                });
            else if (result == "-1")
                screen.show_registered_notice();
            else
                notice(answer.value("msg", std::string("其他错误")));
        });
}

void kitrel_register::show_registered_notice() {
    // The screen is held weakly as the alert's delegate; button 0 goes to sign-in and button 1
    // only dismisses.
    auto alert = ui::AlertView::create("", "这个账号已经注册过了", weakSelf<kitrel_register>(),
                                       std::nullopt, {"登录", "返回"});
    // The tag lets alertView_clickedButtonAtIndex ignore any other alert.
    alert->setTag(kRegisteredAlertTag);
    alert->show();
}

void kitrel_register::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kRegisteredAlertTag || index != 0) return;
    // close_view can drop the screen's last owner while this method is still running; the local
    // reference keeps it alive until return.
    auto keep = shared_from_this();
    // Posted before closing, so the sign-in screen can pick up the typed phone.
    fnd::NotificationCenter::defaultCenter().postValue(kitrel_login::kPhoneNotification,
                                                       phone_->text());
    close_view();
}

void kitrel_register::agreeUserLicenseAgreementOrNot() {
    choise_->setSelected(!choise_->isSelected());
    // The main button needs both fields non-empty and the agreement checked.
    setMainButtonActive(*login_btn_, !phone_->text().empty() && !password_->text().empty() &&
                                         choise_->isSelected());
}

void kitrel_register::forget_password() {
    fnd::withDelegate(web_delegate_, [](setting_web_delegate& d) {
        d.open_web_from_set_with_url(kitrel_login::terms_url());
    });
}

std::optional<bool> kitrel_register::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    if (is_return(field, replacement)) return false;
    // Only the phone field is restricted: any replacement with a non-digit, such as a pasted
    // "138-", is refused whole.
    if (&field == phone_.get() && !only_digits(replacement)) return false;
    // The fields still hold their pre-edit text. Example: phone "13800138000", code empty, typing
    // into the code field: no clause of incomplete matches, so the button turns active if the
    // agreement is checked.
    const bool phoneText = !phone_->text().empty();
    const bool codeText = !password_->text().empty();
    const bool incomplete = (&field == phone_.get() && phoneText && !codeText) ||
                            (&field == password_.get() && codeText && !phoneText) ||
                            (!phoneText && !codeText);
    setMainButtonActive(*login_btn_, choise_->isSelected() && !incomplete);
    return true;
}

}  // namespace zorvan
