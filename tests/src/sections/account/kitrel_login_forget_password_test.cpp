/*
 * Tests kitrel_login_forget_password in its two roles. In the reset role it is pushed from the
 * sign-in link with an editable phone. In the change role it is the root of a type 1 container for
 * a signed-in user, with the phone locked. The fixture opens either role and fills the code and
 * new-password fields. Tests script stub answers for the reset and sign-in endpoints, then check
 * the notice shown, the requests made, the caller's closes and the archived phone. Further tests
 * cover local validation, the SMS code request, button enabling, keyboard dismissal and
 * screenshots.
 */
#include "sections/account/kitrel_login_forget_password.h"
#include "account_test.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/sms_code_button.h"

namespace zorvan::testing {
namespace {

class PasswordScreenTest : public AccountTest {
  protected:
    // Reset: pushed from the sign-in screen.
    std::shared_ptr<kitrel_login_forget_password> openReset() {
        open(0);
        // The tap is not asserted here; callers detect a failed push because top<>() then returns
        // null.
        ui::testing::tap(*top<kitrel_login>()->forget_btn());
        settle();
        return top<kitrel_login_forget_password>();
    }
    // Change: the root of a type 1 container for a signed-in user.
    std::shared_ptr<kitrel_login_forget_password> openChange() {
        // The change role is meant for a signed-in user, so signIn runs before the type 1
        // container opens.
        signIn("1001");
        open(1, "13800000000");
        return top<kitrel_login_forget_password>();
    }
    void fill(const std::shared_ptr<kitrel_login_forget_password>& s, const std::string& code,
              const std::string& password) {
        // The phone is only typed when the field accepts input. In the change role it is locked
        // and prefilled, and type() would fail its ASSERT.
        if (s->phone()->isUserInteractionEnabled()) type(s->phone(), "13800000000");
        // On this screen password() holds the SMS code and nw_pass_word() holds the new password.
        type(s->password(), code);
        type(s->nw_pass_word(), password);
    }
};

TEST_F(PasswordScreenTest, ChangeRoleLocksThePhoneAndEndsTheFlow) {
    auto screen = openChange();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->is_reset_role());
    EXPECT_EQ(screen->phone()->text(), "13800000000");
    // typeText returns false because the locked phone field refuses input.
    EXPECT_FALSE(ui::testing::typeText(*screen->phone(), "1"));
    EXPECT_TRUE(screen->nw_pass_word()->isSecureTextEntry());
    auto log = fnd::make<NotificationLog>();
    log->watch({login_navigation::kLoginSuccessNotification});
    fill(screen, "864209", "newpass1");
    stub_->script(kReset, {StubAnswer::fixture("reset.json")});
    tapAndAnswer(screen->login_btn());
    EXPECT_EQ(takeNotice(), "成功修改密码");
    EXPECT_EQ(stub_->count(kLogin), 0u) << "a change signs nobody in";
    // The reset request carries the new password as pwd.
    EXPECT_EQ(stub_->calls(kReset).at(0).param.value("pwd", ""), "newpass1");
    EXPECT_EQ(caller_->closes, 1);
    EXPECT_EQ(log->seen.size(), 1u);
    // Passes when no phone is archived or when the archived phone is the same number.
    EXPECT_FALSE(archivedPhone() && *archivedPhone() != "13800000000");
}

TEST_F(PasswordScreenTest, ResetAnswers) {
    struct Case {
        const char* name;
        StubAnswer reset;
        std::optional<StubAnswer> login;
        const char* message;
        bool ends;
    };
    // If the reset is refused or fails over HTTP, no sign-in is attempted. A successful reset then
    // signs in, and only a successful sign-in ends the flow.
    const std::vector<Case> cases = {
        {"reset refused", StubAnswer::fixture("reset_refused.json"), std::nullopt, "修改密码失败!",
         false},
        {"reset HTTP failure", StubAnswer::http(500), std::nullopt, "修改密码失败!", false},
        {"sign-in refused", StubAnswer::fixture("reset.json"),
         StubAnswer::fixture("login_refused.json"), "账号或密码错误", false},
        {"sign-in failed", StubAnswer::fixture("reset.json"), StubAnswer::http(503), "网络异常",
         false},
        {"signed in", StubAnswer::fixture("reset.json"), StubAnswer::fixture("login.json"),
         "登录成功", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        caller_ = fnd::make<CallerNav>();
        // Clearing the stub makes the per-case request counts start at zero.
        stub_->clear();
        auto screen = openReset();
        fill(screen, "864209", "newpass1");
        stub_->script(kReset, {c.reset});
        if (c.login) stub_->script(kLogin, {*c.login});
        tapAndAnswer(screen->login_btn());
        EXPECT_EQ(takeNotice(), c.message);
        // A sign-in request is made only in the rows where the reset succeeded, which are exactly
        // the rows scripting a login answer.
        EXPECT_EQ(stub_->count(kLogin), c.login ? 1u : 0u);
        EXPECT_EQ(caller_->closes, c.ends ? 1 : 0);
        if (!c.ends) {
            EXPECT_EQ(top<kitrel_login_forget_password>(), screen);
            // On failure the screen stays on top with the typed password kept, so the user can
            // retry.
            EXPECT_EQ(screen->nw_pass_word()->text(), "newpass1");
        }
        EXPECT_FALSE(archivedPhone()) << "this screen archives no phone";
    }
}

TEST_F(PasswordScreenTest, ValidationMessages) {
    auto screen = openReset();
    struct Case {
        const char* phone;
        const char* code;
        const char* password;
        const char* message;
    };
    // The rows give a ten-digit phone, an empty code, an empty password, 5 characters and 23
    // characters. This implies an accepted password length of 6 to 22.
    const std::vector<Case> cases = {
        {"1380000000", "1", "secret1", "请输入正确的手机号"},
        {"13800000000", "", "secret1", "请输入验证码"},
        {"13800000000", "1", "", "请输入密码"},
        {"13800000000", "1", "12345", "请输入6位至22位的密码"},
        {"13800000000", "1", "12345678901234567890123", "请输入6位至22位的密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        screen->phone()->setText(c.phone);
        screen->password()->setText(c.code);
        screen->nw_pass_word()->setText(c.password);
        // register_new is called directly, so the checks run whatever the button's enabled state
        // is.
        screen->register_new();
        EXPECT_EQ(takeNotice(), c.message);
    }
    drain();
    // No row passes validation, so no reset request is ever sent.
    EXPECT_EQ(stub_->count(kReset), 0u);
}

TEST_F(PasswordScreenTest, CodeRequestAsksForAResetCodeAndTreatsRegisteredAsFailure) {
    auto screen = openReset();
    type(screen->phone(), "13800000000");
    // The first answer reports the phone as registered, which this screen treats as a failure. The
    // second answer is a normal send.
    stub_->script(kSms, {StubAnswer::fixture("sent_verify_code_registered.json"),
                         StubAnswer::fixture("sent_verify_code.json")});
    tapAndAnswer(screen->check_btn());
    EXPECT_EQ(takeNotice(), "获取验证码失败!");
    EXPECT_EQ(screen->check_btn()->titleForState(ui::ControlState::Normal), "重新获取");
    tapAndAnswer(screen->check_btn());
    // The second code request carries reset set to "1".
    EXPECT_EQ(stub_->calls(kSms).at(1).param.value("reset", ""), "1");
    ui::testing::advance(1);
    // One second after a successful send the countdown shows 59 seconds remaining.
    EXPECT_EQ(screen->check_btn()->titleForState(ui::ControlState::Normal), "59秒");
    EXPECT_TRUE(screen->code_button()->counting());
}

TEST_F(PasswordScreenTest, ButtonWaitsForTheNewPassword) {
    auto screen = openReset();
    auto button = screen->login_btn();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    // The button turns on with the first new-password key and stays on when the code is edited
    // afterwards.
    const std::vector<Step> steps = {
        {"phone", [&] { type(screen->phone(), "13800000000"); }, false},
        {"code", [&] { type(screen->password(), "8642"); }, false},
        {"first password key", [&] { type(screen->nw_pass_word(), "n"); }, true},
        {"code edited again", [&] { type(screen->password(), "0"); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(button->isEnabled(), s.enabled);
    }
}

TEST_F(PasswordScreenTest, BackgroundTapClosesTheKeyboardOnlyInTheChangeRole) {
    struct Case {
        bool change;
        bool closes;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.change);
        auto screen = c.change ? openChange() : openReset();
        type(screen->password(), "1");
        ASSERT_TRUE(screen->password()->isFirstResponder());
        // The point 20,500 lies in the screen's own view, below the fields in the 568-point-high
        // window.
        ui::testing::tap(*screen->view(), {20, 500});
        EXPECT_EQ(screen->password()->isFirstResponder(), !c.closes);
    }
}

TEST_F(PasswordScreenTest, Pictures) {
    auto change = openChange();
    type(change->password(), "864209");
    type(change->nw_pass_word(), "newpass1");
    change->keyboardHide();
    writeScreen("password_change.png");
    auto reset = openReset();
    type(reset->phone(), "13800000000");
    reset->keyboardHide();
    writeScreen("password_reset.png");
}

}  // namespace
}  // namespace zorvan::testing
