/*
 * Builds and drives each step of the one-class account form. viewDidLoad lays out a top bar and
 * then either the two role pictures or a card of fields whose labels depend on the title. Every
 * button goes through pressButtonToView into networkRequestion, which picks the action by button
 * name and title. Each step that moves on calls next, which builds a fresh form carrying the tag,
 * delegates and row values, resets this one and asks the delegate to show the new form.
 * Registration carries phone and code from the code check and the password from 设定密码, then hands
 * the chosen role to createAccount. Network work goes through run_login_task, whose second lambda
 * receives the form and the result.
 */
#include "sections/account/LoginViewController.h"

#include "fnd/format.h"
#include "fnd/str.h"
#include "fnd/timer.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/account/kitrel_login.h"
#include "service/GRRequestUtility.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

namespace {

// Accepts 6 to 22 inclusive as measured by fnd::str::length16, so 5 or 23 is refused.
bool passwordLength(const std::string& text) {
    const auto n = fnd::str::length16(text);
    return n >= 6 && n <= 22;
}

}  // namespace

LoginViewController::~LoginViewController() {
    // Invalidates the repeating countdown timer so it stops firing once the form is destroyed.
    if (countBackwards_) countBackwards_->invalidate();
}

// Only stores the values; viewDidLoad builds the layout from title_ and count_, so this must run
// before the view loads for them to take effect.
void LoginViewController::initWithTitle_andRowCount_andTag(const std::string& title, int count,
                                                           int tag) {
    title_ = title;
    count_ = count;
    viewTag_ = tag;
}

void LoginViewController::setRows(std::string row1, std::string row2, std::string row3,
                                  std::string identity) {
    row1_ = std::move(row1);
    row2_ = std::move(row2);
    row3_ = std::move(row3);
    identity_ = std::move(identity);
}

// Rows count from 1 in the order build_field was called, and row 0 or any row past the last field
// gives nullptr. Callers such as askCode dereference the result directly, so they rely on the row
// existing.
std::shared_ptr<ui::TextField> LoginViewController::textInRow(int row) const {
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? fields_[row - 1] : nullptr;
}

void LoginViewController::viewDidLoad() {
    account_screen::viewDidLoad();
    build_page(title_);
    // 身份选择 gets the two role pictures and no fields; every other title gets the field card.
    if (title_ == "身份选择")
        buildIdentity();
    else
        buildUpEveryThing();
    add_keyboard_tap();
}

void LoginViewController::buildUpEveryThing() {
    // Any count other than 3 is laid out as two rows. 修改密码 is opened with 3, so its card is 270
    // units tall and gains the new-password row at 220.
    const int rows = count_ == 3 ? 3 : 2;
    build_card(90.0f * rows);
    const bool setting = title_ == "设定密码";
    // Under 设定密码 the first row is a secure password field; on every other screen it is the phone
    // row with the phone pad.
    build_field(40, setting ? "密码" : "手机号", !setting, setting);
    if (setting)
        build_field(130, "再输入密码", false, true);
    else if (title_ == "注册" || title_ == "修改密码")
        build_field(130, "验证码", true, false);
    else
        build_field(130, "密码", false, true);
    if (rows == 3) build_field(220, "新密码", false, true);
    // Only the two screens that ask for a code get this button. TouchDown switches it to the
    // pressed colour, and codeTapped restores the normal colour on TouchUpInside. Both targets
    // hold the form only weakly.
    if (title_ == "注册" || title_ == "修改密码") {
        code_ = make_button({});
        settingOfButton_withTitle_sizeOfFont_andFrame(*code_, "获取验证码", 12,
                                                      below_top(40 + 386, 40 + 14, 160, 62));
        code_->setBackgroundColor(linkColor());
        std::weak_ptr<LoginViewController> weak = self<LoginViewController>();
        code_->addTarget(
            weak,
            [](ui::Control& c, const ui::Event*) { c.setBackgroundColor(linkPressedColor()); },
            ui::ControlEvent::TouchDown);
        code_->addTarget(weak, fnd::bindWeak(weak, &LoginViewController::codeTapped),
                         ui::ControlEvent::TouchUpInside);
        view()->addSubview(code_);
    }
    buildUpOtherButtomsAndLable();
}

void LoginViewController::buildUpOtherButtomsAndLable() {
    // The main button sits 60 units below the card: 240 for two rows, 330 for three.
    const float below = 90.0f * (count_ == 3 ? 3 : 2) + 60;
    // main keeps the built button in biggest_. The agreement box, text edits and next later enable
    // or disable it, and it starts disabled.
    auto main = [this, below](const std::string& title) {
        biggest_ = build_main_button(below, title, [this, title] { pressButtonToView(title); });
    };
    if (title_ == "登录") {
        main("登录");
        build_link(below_top(10, below + 130, 200, 20), "忘记密码 ?",
                   [this] { pressButtonToView("忘记密码 ?"); });
        build_link(below_top(430, below + 130, 200, 20), "新用户注册",
                   [this] { pressButtonToView("新用户注册"); });
        build_link(below_top(170, below + 200, 300, 40), "《用户许可协议》",
                   [this] { pressButtonToView("《用户许可协议》"); });
    } else if (title_ == "注册") {
        // The agreement box left_ shows one picture per selected state, and
        // checkUserLicenseAgreement ties the main button's enabled state to it.
        main("手机号一键注册");
        left_ = make_button([this] { checkUserLicenseAgreement(); });
        left_->setFrame(below_top(40, below + 120, 36, 36));
        left_->setImage_forState(gfx::Image::named("A1_notAgree.png"), ui::ControlState::Normal);
        left_->setImage_forState(gfx::Image::named("A2_agree.png"), ui::ControlState::Selected);
        view()->addSubview(left_);
        auto agree = fnd::make<ui::Label>(below_top(96, below + 126, 60, 28));
        agree->setText("同意");
        agree->setTextColor(grey(102));
        agree->setFont(gfx::Font::systemFont(design_units(28)));
        agree->setBackgroundColor(gfx::Color::clearColor());
        view()->addSubview(agree);
        build_link(below_top(145, below + 126, 240, 28), "《用户许可协议》",
                   [this] { pressButtonToView("《用户许可协议》"); });
        build_link(below_top(430, below + 126, 200, 28), "老用户登录",
                   [this] { pressButtonToView("老用户登录"); });
    } else if (title_ == "设定密码") {
        main("登录");
        auto hint = fnd::make<ui::Label>(below_top(40, below + 130, 560, 28));
        hint->setText("该密码将用于您的登录，并保护您的账户安全。");
        hint->setTextColor(grey(170));
        hint->setFont(gfx::Font::systemFont(design_units(26)));
        hint->setBackgroundColor(gfx::Color::clearColor());
        view()->addSubview(hint);
    } else {
        // Any other title, such as 修改密码, gets only the 确认修改 button and no links.
        main("确认修改");
    }
}

void LoginViewController::buildIdentity() {
    // Both role pictures are placed with units at y 430, without the top-bar offset that below_top
    // adds. Tapping one records the role and asks for confirmation before createAccount runs.
    auto picture = [this](float x, const char* name, std::function<void()> action) {
        auto button = make_button(std::move(action));
        button->setFrame(units(x, 430, 220, 220));
        button->setBackgroundImage_forState(gfx::Image::named(name), ui::ControlState::Normal);
        view()->addSubview(button);
    };
    picture(70, "B1_choose_model.png", [this] { choose_model(); });
    picture(350, "B2_choose_cameraman.png", [this] { choose_photographer(); });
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

void LoginViewController::checkUserLicenseAgreement() {
    // Flips the box and makes the main button active exactly when the box is ticked, so 手机号一键注册
    // can be pressed only after agreeing.
    left_->setSelected(!left_->isSelected());
    setMainButtonActive(*biggest_, left_->isSelected());
}

void LoginViewController::codeTapped(ui::Control& code) {
    code.setBackgroundColor(linkColor());
    pressButtonToView("获取验证码");
}

void LoginViewController::pressButtonToView(const std::string& name) {
    keyboardHide();
    networkRequestion(name);
}

// The button name alone decides, except for 登录. It is the main button on both 登录 and 设定密码, so the
// title tells those two apart. A name with no match does nothing.
void LoginViewController::networkRequestion(const std::string& name) {
    if (name == "获取验证码") return askCode();
    if (name == "登录" && title_ == "登录") return signIn();
    if (name == "手机号一键注册") return registerWithCheckedCode();
    if (name == "登录" && title_ == "设定密码") return setPassword();
    if (name == "确认修改") return changePassword();
    if (name == "老用户登录") return next("登录", 2);
    if (name == "新用户注册") return next("注册", 2);
    if (name == "忘记密码 ?") return next("修改密码", 3);
    if (name == "《用户许可协议》")
        fnd::withDelegate(web_delegate_, [](setting_web_delegate& d) {
            d.open_web_from_set_with_url(kitrel_login::terms_url());
        });
}

void LoginViewController::plainNotice(const std::string& message) {
    ui::AlertView::create("", message, {}, "确定")->show();
}

void LoginViewController::next(const std::string& title, int count) {
    // The new form gets the same tag, delegates and carried rows, and controller_ also keeps it
    // alive here. This form is then reset, with the main button disabled, the fields emptied and
    // the countdown stopped.
    auto form = fnd::make<LoginViewController>();
    form->initWithTitle_andRowCount_andTag(title, count, viewTag_);
    form->setRows(row1_, row2_, row3_, identity_);
    form->setDelegate(delegate_);
    form->setWeb_delegate(web_delegate_);
    form->setNav_delegate(nav_delegate());
    controller_ = form;
    if (biggest_) setMainButtonActive(*biggest_, false);
    for (auto& field : fields_)
        field->setText("");
    stopCountdown();
    // keep holds this form while the delegate handles the new one, in case the delegate drops its
    // other references to it.
    auto keep = shared_from_this();
    fnd::withDelegate(
        delegate_, [&](LoginViewControllerDelegate& d) { d.buttonControllTheControllers(form); });
}

void LoginViewController::askCode() {
    const std::string phone = textInRow(1)->text();
    if (phone.empty()) return plainNotice("请输入手机号");
    // The second argument is "0" on 注册 and "1" on every other screen, such as 修改密码.
    const std::string which = title_ == "注册" ? "0" : "1";
    run_login_task<LoginViewController, std::string>(
        [phone, which] {
            return GRRequestUtility().requestForVerificationCodeWithVid_andWhichCode(phone, which);
        },
        [](LoginViewController& form, const std::string& result) {
            // "0" is a failed request. "-1" means the phone is already registered; that alert's
            // first button, 登录, opens the sign-in form through alertView_clickedButtonAtIndex. Any
            // other answer counts as sent.
            if (result == "0") return plainNotice("获取失败");
            if (result == "-1") {
                auto alert = ui::AlertView::create("", "这个账号已经注册过了",
                                                   form.weakSelf<LoginViewController>(),
                                                   std::nullopt, {"登录", "返回"});
                alert->setTag(kRegisteredAlertTag);
                alert->show();
                return;
            }
            plainNotice("获取成功");
            form.startCountdown();
        },
        false);
}

void LoginViewController::startCountdown() {
    // Restarts from a clean state if a countdown is already running. The first tick comes after
    // one second and shows 59. At 60 seconds it shows 0, and the tick at 61 seconds finds -1 and
    // calls stopCountdown, which enables the button again.
    stopCountdown();
    secondCount_ = 59;
    code_->setSelected(true);
    code_->setEnabled(false);
    countBackwards_ = fnd::Timer::scheduled(
        1.0, true, [weak = weakSelf<LoginViewController>()](fnd::Timer& timer) {
            auto form = weak.lock();
            if (!form) return timer.invalidate();
            if (form->secondCount_ < 0) return form->stopCountdown();
            form->code_->setTitle_forState(
                fnd::format("%ld", static_cast<long>(form->secondCount_)),
                ui::ControlState::Selected);
            --form->secondCount_;
        });
}

void LoginViewController::stopCountdown() {
    // Works with no timer and on screens without a code button. It returns the button to its
    // unselected, enabled 获取验证码 state.
    if (countBackwards_) countBackwards_->invalidate();
    countBackwards_.reset();
    if (!code_) return;
    code_->setSelected(false);
    code_->setEnabled(true);
    code_->setTitle_forState("获取验证码", ui::ControlState::Normal);
}

void LoginViewController::signIn() {
    // Nothing is checked locally. Only a successful sign-in archives the phone and reports
    // login_success.
    const std::string phone = textInRow(1)->text();
    const std::string password = textInRow(2)->text();
    run_login_task<LoginViewController, bool>(
        [phone, password] {
            return GRRequestUtility().requestToLoginWithUserId_andPassword(phone, password);
        },
        [phone](LoginViewController& form, const bool& ok) {
            if (!ok) return plainNotice("账号或密码错误");
            archive_phone(phone);
            form.loginSuccess_ = true;
            fnd::withDelegate(form.delegate_,
                              [](LoginViewControllerDelegate& d) { d.login_success(); });
        });
}

void LoginViewController::registerWithCheckedCode() {
    const std::string phone = textInRow(1)->text();
    const std::string code = textInRow(2)->text();
    // Both lengths must be exact: 11 for the phone and 6 for the code.
    if (fnd::str::length16(phone) != 11) return plainNotice("请输入正确手机号");
    if (fnd::str::length16(code) != 6) return plainNotice("请输入正确验证码");
    // The check's own answer decides: a second code request would send the user a new code
    // that invalidates the one just typed.
    run_login_task<LoginViewController, std::string>(
        [phone, code] {
            return GRRequestUtility().requestfortestingVerificationCodeWithVid_andVerificationCode(
                phone, code);
        },
        [phone, code](LoginViewController& form, const std::string& result) {
            // "-1" means already registered, "1" means the code matches, and any other answer is
            // treated as a wrong phone or code.
            if (result == "-1") return plainNotice("手机号已经注册");
            if (result != "1") return plainNotice("手机号或验证码错误");
            // Carries the phone in row1_ and the code in row3_ through next to the 设定密码 form;
            // setPassword adds row2_, and createAccount reads all three.
            form.row1_ = phone;
            form.row3_ = code;
            form.next("设定密码", 2);
        });
}

void LoginViewController::setPassword() {
    const std::string first = textInRow(1)->text();
    const std::string second = textInRow(2)->text();
    // Both entries must pass the length rule before they are compared.
    if (!passwordLength(first) || !passwordLength(second)) return plainNotice("请输入6-22位密码");
    if (first != second) return plainNotice("输入密码不一致");
    row2_ = second;
    // The matching password travels in row2_ to 身份选择, opened with count 0 because that screen
    // builds no fields.
    next("身份选择", 0);
}

void LoginViewController::choose_model() {
    // The role word is set before confirmation; createAccount later reads whatever identity_ holds
    // when it runs.
    identity_ = "model";
    create_active_factory::create_alertview_with_title_with_delegate_with_tag(
        "选择身份后将无法更改，请再次确认", self<LoginViewController>(), kIdentityAlertTag);
}

void LoginViewController::choose_photographer() {
    identity_ = "cameraman";
    create_active_factory::create_alertview_with_title_with_delegate_with_tag(
        "选择身份后将无法更改，请再次确认", self<LoginViewController>(), kIdentityAlertTag);
}

void LoginViewController::createAccount() {
    // createdRole_ records a registration that already succeeded. A retry therefore skips
    // registering and reuses that role instead of identity_. For example, if the first try
    // registers a model but the sign-in fails, the user sees 网络异常, and the next try sends only the
    // sign-in.
    const std::string role = createdRole_.value_or(identity_);
    const bool created = createdRole_.has_value();
    const std::string phone = row1_, password = row2_, code = row3_;
    struct Outcome {
        std::string reg;
        bool signedIn = false;
    };
    run_login_task<LoginViewController, Outcome>(
        [phone, password, code, role, created] {
            GRRequestUtility requests;
            Outcome o;
            o.reg =
                created
                    ? "1"
                    : requests
                          .requestForRegistrationVerificationWithVId_password_andVerifyCode_role(
                              phone, password, code, role);
            // Sign-in runs in the same task and only after registration answers "1".
            if (o.reg == "1")
                o.signedIn = requests.requestToLoginWithUserId_andPassword(phone, password);
            return o;
        },
        [role](LoginViewController& form, const Outcome& o) {
            if (o.reg != "1") return plainNotice("选择身份失败");
            form.createdRole_ = role;
            if (!o.signedIn) return plainNotice("网络异常");
            // The user id is the network layer's client id, or empty when it has none. The role
            // goes out as 0 for model and 1 for anything else.
            auto userId = net_work_fun::net_fun_instance()->_send_client_id().value_or("");
            fnd::withDelegate(form.delegate_, [&](LoginViewControllerDelegate& d) {
                d.loginView_registerWithUserId_role(form, userId, role == "model" ? 0 : 1);
            });
        });
}

void LoginViewController::changePassword() {
    const std::string phone = textInRow(1)->text();
    const std::string code = textInRow(2)->text();
    const std::string password = textInRow(3)->text();
    // Only the new password is checked locally; phone and code go to the server as typed.
    if (!passwordLength(password)) return plainNotice("请输入6-22位密码");
    // The kFromHome tag also signs in after a reset and reports login_success; any other tag opens
    // the mine web view instead.
    const bool fromHome = viewTag_ == kFromHome;
    struct Outcome {
        std::string reset;
        bool signedIn = false;
    };
    run_login_task<LoginViewController, Outcome>(
        [phone, code, password, fromHome] {
            GRRequestUtility requests;
            Outcome o;
            o.reset = requests.requestForResetPassWordWithVid_password_andVerificationCode(
                phone, password, code);
            if (o.reset == "1" && fromHome)
                o.signedIn = requests.requestToLoginWithUserId_andPassword(phone, password);
            return o;
        },
        [fromHome](LoginViewController& form, const Outcome& o) {
            // Only "1" is a changed password; other codes are refusals.
            if (o.reset != "1") return plainNotice("手机号或验证码错误");
            plainNotice("修改成功");
            if (!fromHome) {
                fnd::withDelegate(form.nav_delegate(),
                                  [](nav_request_delegate& d) { d.show_mine_web_view(); });
                return;
            }
            // From home, a failed sign-in leaves only the success notice.
            if (!o.signedIn) return;
            form.loginSuccess_ = true;
            fnd::withDelegate(form.delegate_,
                              [](LoginViewControllerDelegate& d) { d.login_success(); });
        });
}

void LoginViewController::press_cancel() {
    fnd::withDelegate(delegate_, [](LoginViewControllerDelegate& d) { d.login_cancel(); });
}

void LoginViewController::close_view() {
    // Leaving mid-registration asks first. The alert's first button, 确定放弃, closes through the base
    // class, which skips this check.
    if (title_ == "设定密码" || title_ == "身份选择") {
        auto alert = ui::AlertView::create("确定放弃注册 ?", "", weakSelf<LoginViewController>(),
                                           std::nullopt, {"确定放弃", "继续坚持"});
        alert->setTag(kAbandonAlertTag);
        alert->show();
        return;
    }
    account_screen::close_view();
}

void LoginViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // keep holds the form while next or close_view may drop the owner's references. The tag picks
    // which alert answered, and index 0 is the first listed button.
    auto keep = shared_from_this();
    if (alert.tag() == kRegisteredAlertTag && index == 0) return next("登录", 2);
    if (alert.tag() == kIdentityAlertTag) return createAccount();
    if (alert.tag() == kAbandonAlertTag && index == 0) account_screen::close_view();
}

std::optional<bool> LoginViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    // The return key only hides the keyboard and inserts nothing.
    if (is_return(field, replacement)) return false;
    // On every screen but 注册, where the agreement box governs, the main button is active while the
    // edit inserts text or any field already has some.
    if (biggest_ && title_ != "注册") {
        bool anyText = !replacement.empty();
        for (auto& f : fields_)
            anyText = anyText || !f->text().empty();
        setMainButtonActive(*biggest_, anyText);
    }
    return true;
}

}  // namespace zorvan
