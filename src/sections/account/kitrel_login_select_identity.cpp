/*
 * Lets the new user pick an identity, confirms it with an alert, then creates the account and
 * signs in on a background queue. The credentials come from init_with_phone_password_check_code. A
 * picture button sets the pending role, the alert's first button calls create_account, and
 * finished opens the editor for that role. created_role_ survives failed sign-ins, so a retry
 * skips creation and keeps the first role. Leaving the screen shows kitrel_second_register's
 * abandon notice instead of closing at once.
 */
#include "sections/account/kitrel_login_select_identity.h"

#include <nlohmann/json.hpp>

#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/account/kitrel_second_register.h"
#include "service/GRRequestUtility.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

void kitrel_login_select_identity::init_with_phone_password_check_code(const std::string& phone,
                                                                       const std::string& password,
                                                                       const std::string& code) {
    phone_num_ = phone;
    password_ = password;
    check_code_ = code;
    // Only the pending choice is cleared; a role the service already created is kept.
    model_.reset();
}

void kitrel_login_select_identity::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page("身份选择");
    auto pictureButton = [this](const gfx::Rect& frame, const char* picture,
                                std::function<void()> action) {
        auto button = make_button(std::move(action));
        button->setFrame(frame);
        // Both states use the same picture, so the button shows no separate pressed image.
        button->setBackgroundImage_forState(gfx::Image::named(picture), ui::ControlState::Normal);
        button->setBackgroundImage_forState(gfx::Image::named(picture),
                                            ui::ControlState::Highlighted);
        button->setBackgroundColor(gfx::Color::clearColor());
        view()->addSubview(button);
        return button;
    };
    model_btn_ =
        pictureButton(units(70, 430, 220, 220), "B1_choose_model.png", [this] { choose_model(); });
    photographer_btn_ = pictureButton(units(350, 430, 220, 220), "B2_choose_cameraman.png",
                                      [this] { choose_photographer(); });
    auto label = [this](const gfx::Rect& frame, const char* text, float size, gfx::Color color) {
        auto l = fnd::make<ui::Label>(frame);
        l->setText(text);
        l->setFont(gfx::Font::systemFont(size));
        l->setTextColor(color);
        l->setBackgroundColor(gfx::Color::clearColor());
        view()->addSubview(l);
    };
    label(units(145, 660, 100, 40), "模特", 16, gfx::Color::blackColor());
    label(units(410, 660, 100, 40), "摄影师", 16, gfx::Color::blackColor());
    label(units(90, 1050, 500, 40), "选定角色后将无法修改，请谨慎选择 !", 14, grey(153));
}

void kitrel_login_select_identity::confirm(const std::string& role) {
    create_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
        "提示", "选择身份后将无法更改，请再次确认", self<kitrel_login_select_identity>(),
        kConfirmAlertTag);
    // The role is stored after the alert is shown. The alert's answer arrives later, so
    // create_account sees it, and a second tap before answering replaces the pending role.
    model_ = role;
}

void kitrel_login_select_identity::choose_model() {
    confirm("model");
}

void kitrel_login_select_identity::choose_photographer() {
    confirm("cameraman");
}

void kitrel_login_select_identity::close_view() {
    kitrel_second_register::show_abandon_notice(self<kitrel_login_select_identity>());
}

void kitrel_login_select_identity::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Only index 0 acts, for either tag; any other index does nothing here.
    if (index != 0) return;
    // Holds this screen alive until the handler returns, even if a delegate call drops the last
    // other reference.
    auto keep = shared_from_this();
    if (alert.tag() == kConfirmAlertTag)
        create_account();
    else if (alert.tag() == kAbandonAlertTag)
        fnd::withDelegate(over_delegate_,
                          [](kitrel_change_over_delegate& d) { d.kitrel_force_cancel(); });
}

void kitrel_login_select_identity::create_account() {
    if (!model_) return;
    // An account already created keeps its role: a retry only signs in.
    const std::string role = created_role_.value_or(*model_);
    const bool created = created_role_.has_value();
    const std::string phone = phone_num_;
    const std::string password = password_;
    const std::string code = check_code_;
    run_login_task<kitrel_login_select_identity, Outcome>(
        [phone, password, code, role, created] {
            Outcome outcome;
            outcome.reg_code =
                created ? "1"
                        : GRRequestUtility::request_verificationWithVId_password_andVerifyCode_role(
                              phone, password, code, role);
            // The sign-in runs only after a "1"; otherwise login stays null.
            if (outcome.reg_code == "1")
                outcome.login =
                    GRRequestUtility::request_login_with_user_id_password(phone, password);
            return outcome;
        },
        [role](kitrel_login_select_identity& screen, const Outcome& outcome) {
            screen.finished(role, outcome);
        });
}

void kitrel_login_select_identity::finished(const std::string& role, const Outcome& outcome) {
    if (outcome.reg_code != "1") return notice("选择身份失败");
    // Recorded before the sign-in answer is checked, which is what lets a retry skip creation.
    created_role_ = role;
    if (!outcome.login.value("res", false))
        return notice(outcome.login.value("msg", std::string("网络异常")));
    archive_phone(phone_num_);
    // Any role other than "model" opens the photographer editor.
    if (role == "model")
        fnd::withDelegate(editor_delegate_,
                          [](nav_request_delegate& d) { d.model_card_trans_model(); });
    else
        fnd::withDelegate(editor_delegate_,
                          [](nav_request_delegate& d) { d.model_card_trans_photographer(); });
}

}  // namespace zorvan
