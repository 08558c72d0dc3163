/*
 * Builds the sign-in screen on the shared account layout, checks the phone and password locally,
 * then sends the sign-in on a background queue and passes success to the transition delegate. The
 * phone field can also be filled from outside: viewDidLoad subscribes to a notification, and the
 * destructor unsubscribes. The text-field callback does two jobs. It filters input, and it decides
 * whether the main button looks enabled, judged from the field contents as they were before the
 * keystroke.
 */
#include "sections/account/kitrel_login.h"

#include <nlohmann/json.hpp>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/font.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "service/GRRequestUtility.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

kitrel_login::~kitrel_login() {
    // Pairs with the observe call at the end of viewDidLoad.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string kitrel_login::terms_url() {
    return base_model_nav_ctl::web_base_url() + kTermsPage;
}

void kitrel_login::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page("登录");
    build_card(180);
    phone_ = build_field(40, "手机号", true, false);
    password_ = build_field(130, "密码", false, true);
    login_btn_ = build_main_button(240, "登录", [this] { login(); });
    forget_btn_ =
        build_link(below_top(10, 370, 200, 20), "忘记密码 ?", [this] { forget_password(); });
    register_btn_ =
        build_link(below_top(430, 370, 200, 20), "新用户注册", [this] { register_new(); });

    const float height = view()->frame().size.height;
    const float bottom = height / design_units(1);
    auto terms = fnd::make<ui::Label>(units(100, bottom - 70, 300, 40));
    terms->setText("点击 “登录” 即表示同意");
    terms->setFont(gfx::Font::systemFont(12));
    terms->setBackgroundColor(gfx::Color::clearColor());
    view()->addSubview(terms);
    terms_btn_ = build_link(units(292, bottom - 69, 300, 40), "《用户许可协议》",
                            [this] { openUserLicenseAgreement(); });
    terms_btn_->titleLabel()->setFont(gfx::Font::systemFont(12.5f));
    // The two frames were drawn for narrower glyphs: keep the sentence and its link side by
    // side, centred together, whatever the font measures.
    const float sentence = terms->sizeThatFits({1e4f, 1e4f}).width;
    const float link = terms_btn_->sizeThatFits({1e4f, 1e4f}).width;
    // Example: a 320-wide view with a 150-wide sentence and a 90-wide link gives left 40, so the
    // link starts at 190 and the pair ends at 280.
    const float left = (view()->frame().size.width - sentence - link) / 2;
    terms->setFrame({left, terms->frame().origin.y, sentence, terms->frame().size.height});
    terms_btn_->setFrame(
        {left + sentence, terms_btn_->frame().origin.y, link, terms_btn_->frame().size.height});

    fnd::NotificationCenter::defaultCenter().observe(self<kitrel_login>(), kPhoneNotification,
                                                     &kitrel_login::phone_noted);
    add_keyboard_tap();
}

void kitrel_login::phone_noted(const fnd::Notification& n) {
    // A value that is not a string clears the field.
    const std::string phone = n.value.is_string() ? n.value.get<std::string>() : "";
    // The centre holds this observer while it delivers, and the field is set before it returns.
    fnd::dispatch::main()->sync([this, &phone] { phone_->setText(phone); });
}

void kitrel_login::login() {
    const std::string phone = phone_->text();
    const std::string password = password_->text();
    // Lengths are counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts as two.
    const auto length = fnd::str::length16(password);
    // The checks run in this order and stop at the first failure. An empty password gets its own
    // message before the length rule, while "abc" passes the first two checks and fails the third.
    if (fnd::str::length16(phone) != 11) return notice("请输入正确的手机号");
    if (password.empty()) return notice("请输入密码");
    if (length < 6 || length > 22) return notice("请输入6位至22位的密码");
    keyboardHide();
    // Phone and password are copied into both lambdas. The request runs off the main thread under
    // the overlay, and signed_in runs on the main queue afterwards.
    run_login_task<kitrel_login, nlohmann::json>(
        [phone, password] {
            return GRRequestUtility::request_login_with_user_id_password(phone, password);
        },
        [phone](kitrel_login& screen, const nlohmann::json& answer) {
            screen.signed_in(phone, answer);
        });
}

void kitrel_login::signed_in(const std::string& phone, const nlohmann::json& answer) {
    // A missing or false res counts as failure and shows the service's msg, or the fallback text
    // when msg is absent. When res is true but the delegate is gone, the phone is not archived
    // either.
    if (answer.value("res", false)) {
        // The navigation may have gone while the request ran: nothing is left to finish then.
        if (auto delegate = delegate_.lock()) {
            archive_phone(phone);
            delegate->login_success();
        }
        return;
    }
    notice(answer.value("msg", std::string("登录失败")));
}

void kitrel_login::forget_password() {
    // The keyboard is closed before the delegate swaps screens.
    keyboardHide();
    fnd::withDelegate(delegate_, [](login_view_trans_delegate& d) { d.change_to_password(); });
}

void kitrel_login::register_new() {
    keyboardHide();
    fnd::withDelegate(delegate_, [](login_view_trans_delegate& d) { d.change_to_register(); });
}

void kitrel_login::openUserLicenseAgreement() {
    fnd::withDelegate(web_delegate_,
                      [](setting_web_delegate& d) { d.open_web_from_set_with_url(terms_url()); });
}

std::optional<bool> kitrel_login::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    if (is_return(field, replacement)) return false;
    if (&field == phone_.get() && !only_digits(replacement)) return false;
    const bool phoneText = !phone_->text().empty();
    const bool passwordText = !password_->text().empty();
    bool active;
    // phoneText and passwordText describe the fields before this keystroke. Example: with the
    // phone filled and the password empty, typing the first password character fails the first
    // clause on the field and the second on passwordText, so the button turns active. Typing more
    // digits into the phone while the password is empty matches the first clause and keeps the
    // button off.
    if ((&field == phone_.get() && phoneText && !passwordText) ||
        (&field == password_.get() && passwordText && !phoneText))
        active = false;
    else
        active = phoneText || passwordText;
    setMainButtonActive(*login_btn_, active);
    return true;
}

}  // namespace zorvan
