/*
 * Registration step two: keeps the phone and the checked SMS code from step one, lays out two
 * password fields, and on the main button checks the pair before handing phone, password and code
 * to second_delegate_ for step three. Back goes through close_view to the abandon alert, whose
 * confirm asks over_delegate_ to cancel the whole flow.
 */
#include "sections/account/kitrel_second_register.h"

#include "fnd/str.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

void kitrel_second_register::init_with_phone_check(const std::string& phone,
                                                   const std::string& code) {
    // Stored only to be passed on by login.
    phone_num_ = phone;
    check_code_ = code;
}

void kitrel_second_register::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page("设定密码");
    build_card(180);
    phone_ = build_field(40, "密码", false, true);
    password_ = build_field(130, "再输入密码", false, true);
    login_btn_ = build_main_button(240, "完成", [this] { login(); });
    // Kept inside the card's margins: the stated 600 units run to the screen's edge.
    auto hint = fnd::make<ui::Label>(below_top(40, 370, 560, 28));
    hint->setAdjustsFontSizeToFitWidth(true);
    hint->setText("该密码将用于您的登录，并保护您的账户安全。");
    hint->setTextColor(grey(170));
    hint->setFont(gfx::Font::systemFont(design_units(28)));
    hint->setBackgroundColor(gfx::Color::clearColor());
    view()->addSubview(hint);
    add_keyboard_tap();
}

void kitrel_second_register::login() {
    const std::string first = phone_->text();
    const std::string repeat = password_->text();
    // Measured on the repeat, which must equal the first entry before the length test runs, so the
    // length rule holds for both.
    const auto length = fnd::str::length16(repeat);
    // Checks run in this order: empty, mismatch, then length. A mismatched pair of short entries
    // therefore reports the mismatch.
    if (repeat.empty() || first.empty()) return notice("请输入密码");
    if (first != repeat) return notice("输入的密码不一致");
    // Example: "abc12" has 5 units and is refused; 6 to 22 units pass.
    if (length < 6 || length > 22) return notice("请输入6位至22位的密码");
    keyboardHide();
    // Keeps the screen alive while the delegate reshapes the navigation stack that owns it.
    auto keep = shared_from_this();
    fnd::withDelegate(second_delegate_, [&](second_register_trans_delegate& d) {
        d.change_to_identity_password_check_code(phone_num_, repeat, check_code_);
    });
}

void kitrel_second_register::show_abandon_notice(
    const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
    auto alert = ui::AlertView::create("确定放弃注册?", "", delegate, std::nullopt,
                                       {"确定放弃", "继续坚持"});
    alert->setTag(kAbandonAlertTag);
    alert->show();
}

void kitrel_second_register::close_view() {
    // Back never pops here: the screen handles the alert itself.
    show_abandon_notice(self<kitrel_second_register>());
}

void kitrel_second_register::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Only "确定放弃" acts; the other button leaves the user on this step.
    if (alert.tag() != kAbandonAlertTag || index != 0) return;
    // The cancel ends the container, which releases the navigation holding this screen.
    auto keep = shared_from_this();
    fnd::withDelegate(over_delegate_,
                      [](kitrel_change_over_delegate& d) { d.kitrel_force_cancel(); });
}

std::optional<bool>
kitrel_second_register::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    if (is_return(field, replacement)) return false;
    const bool firstText = !phone_->text().empty();
    const bool repeatText = !password_->text().empty();
    bool active;
    // Texts are pre-edit. Example: first "abcdef", repeat empty, typing into the repeat field:
    // neither clause matches, so the button turns active.
    if ((&field == phone_.get() && firstText && !repeatText) ||
        (&field == password_.get() && repeatText && !firstText))
        active = false;
    else
        active = firstText || repeatText;
    setMainButtonActive(*login_btn_, active);
    return true;
}

}  // namespace zorvan
