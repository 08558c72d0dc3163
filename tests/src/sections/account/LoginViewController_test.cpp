/*
 * Tests LoginViewController under each title it takes: registration, sign-in, password setting,
 * identity choice, password change from the Mine tab, and leaving those steps. FormOwner, as the
 * form's delegate, records each screen handed forward, each registration and each sign-in success.
 * AccountFormTest::show builds a fresh form, owner and window for every step. The stubbed service
 * (stub_) is scripted per endpoint (kVerify, kSms, kLogin, kReg, kReset), and its answers are
 * played back through AccountTest's tapAndAnswer, takeNotice and settle.
 */
#include "sections/account/LoginViewController.h"
#include "account_test.h"
#include "sections/account/zorvan_register_and_login.h"
#include "ui/escape_command.h"

namespace zorvan::testing {
namespace {

class FormOwner : public fnd::Object, public LoginViewControllerDelegate {
  public:
    void buttonControllTheControllers(const std::shared_ptr<LoginViewController>& next) override {
        shown.push_back(next);
    }
    void loginView_registerWithUserId_role(LoginViewController&, const std::string& userId,
                                           int role) override {
        // Stored as "<userId>/<role>", for example "2001/1".
        registered = userId + "/" + std::to_string(role);
    }
    void login_success() override { ++successes; }
    std::vector<std::shared_ptr<LoginViewController>> shown;
    std::string registered;
    int successes = 0;
};

class AccountFormTest : public AccountTest {
  protected:
    // Each call replaces owner_, form_ and window_, so records from an earlier form's owner are
    // lost. caller_ is kept, so its counters build up across calls. settle runs before returning
    // so the form is shown before any typing.
    std::shared_ptr<LoginViewController> show(const std::string& title, int count,
                                              int tag = LoginViewController::kFromHome) {
        owner_ = fnd::make<FormOwner>();
        form_ = fnd::make<LoginViewController>();
        form_->initWithTitle_andRowCount_andTag(title, count, tag);
        form_->setDelegate(owner_);
        form_->setNav_delegate(caller_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(form_);
        window_->makeKeyAndVisible();
        settle();
        return form_;
    }
    // The form and owner are released before the base teardown.
    void TearDown() override {
        form_.reset();
        owner_.reset();
        AccountTest::TearDown();
    }
    std::shared_ptr<FormOwner> owner_;
    std::shared_ptr<LoginViewController> form_;
};

// attempts is both the number of verify answers scripted and the number of calls expected. A 500
// answer is asked for three times, while the other answers end after one call.
TEST_F(AccountFormTest, RegistrationReadsTheCheckItselfAndAsksNoSecondCode) {
    struct Case {
        const char* name;
        StubAnswer check;
        int attempts;         // the older calls repeat only when the service cannot be reached
        const char* message;  // "" when the password screen follows
    };
    const std::vector<Case> cases = {
        {"already registered", StubAnswer::code("200", {{"code", "-1"}}), 1, "手机号已经注册"},
        {"wrong code", StubAnswer::code("200", {{"code", "0"}}), 1, "手机号或验证码错误"},
        {"HTTP failure", StubAnswer::http(500), 3, "手机号或验证码错误"},
        {"accepted", StubAnswer::code("200", {{"code", "1"}}), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        auto form = show("注册", 2);
        type(form->textInRow(1), "13800000000");
        type(form->textInRow(2), "864209");
        // The left button is tapped before the test requires the main button to be enabled.
        ui::testing::tap(*form->theLeftButton());
        ASSERT_TRUE(form->theBiggestButton()->isEnabled());
        stub_->script(kVerify, std::vector<StubAnswer>(c.attempts, c.check));
        tapAndAnswer(form->theBiggestButton());
        EXPECT_EQ(takeNotice(), c.message);
        EXPECT_EQ(stub_->count(kVerify), static_cast<std::size_t>(c.attempts));
        EXPECT_EQ(stub_->count(kSms), 0u) << "no second code is asked for";
        // An empty message means the next screen is the password step. It carries the phone in row
        // 1 and the code in row 3, and this form's fields are emptied.
        if (std::string(c.message).empty()) {
            ASSERT_EQ(owner_->shown.size(), 1u);
            auto next = owner_->shown[0];
            EXPECT_EQ(next->screenTitle(), "设定密码");
            EXPECT_EQ(next->row1(), "13800000000");
            EXPECT_EQ(next->row3(), "864209");
            EXPECT_EQ(form->textInRow(2)->text(), "") << "the fields are emptied";
        } else {
            EXPECT_TRUE(owner_->shown.empty());
        }
    }
}

// hold keeps the login answer pending. Seeing the request waiting within 10 shows the tap returned
// before any answer arrived. After release and drain, the success and the saved phone must follow.
TEST_F(AccountFormTest, RequestsLeaveTheMainThreadFree) {
    auto form = show("登录", 2);
    type(form->textInRow(1), "13800000000");
    type(form->textInRow(2), "secret1");
    stub_->hold(kLogin);
    ASSERT_TRUE(ui::testing::tap(*form->theBiggestButton()));
    // The tap has returned while the service still holds the answer.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kLogin) == 1; }, 10));
    stub_->release(kLogin);
    drain();
    EXPECT_EQ(owner_->successes, 1);
    EXPECT_EQ(archivedPhone(), "13800000000");
}

TEST_F(AccountFormTest, SignInRefusedAndPasswordChecks) {
    auto form = show("登录", 2);
    EXPECT_TRUE(form->textInRow(2)->isSecureTextEntry());
    type(form->textInRow(1), "13800000000");
    type(form->textInRow(2), "secret1");
    // Three refusals are scripted so that a repeated call would still be refused.
    stub_->script(kLogin, {StubAnswer::fixture("login_refused.json"),
                           StubAnswer::fixture("login_refused.json"),
                           StubAnswer::fixture("login_refused.json")});
    tapAndAnswer(form->theBiggestButton());
    EXPECT_EQ(takeNotice(), "账号或密码错误");
    EXPECT_EQ(owner_->successes, 0);

    // Five characters fail the 6-22 length check and a mismatch is refused. Only a matching pair
    // moves on, to the identity step with the password in row 2.
    auto setting = show("设定密码", 2);
    setting->setRows("13800000000", "", "864209");
    struct Case {
        const char* first;
        const char* second;
        const char* message;
    };
    for (const Case& c :
         {Case{"12345", "12345", "请输入6-22位密码"}, Case{"secret1", "secret2", "输入密码不一致"},
          Case{"secret1", "secret1", ""}}) {
        SCOPED_TRACE(c.message);
        setting->textInRow(1)->setText(c.first);
        setting->textInRow(2)->setText(c.second);
        setting->pressButtonToView("登录");
        EXPECT_EQ(takeNotice(), c.message);
    }
    ASSERT_EQ(owner_->shown.size(), 1u);
    EXPECT_EQ(owner_->shown[0]->screenTitle(), "身份选择");
    EXPECT_EQ(owner_->shown[0]->row2(), "secret1");
}

// Choosing photographer asks for confirmation. Confirming registers the user (the request's role
// is "cameraman") and signs in, and the owner hears id 2001 with role 1.
TEST_F(AccountFormTest, IdentityCreatesTheAccountAndHandsTheUserOver) {
    auto form = show("身份选择", 0);
    form->setRows("13800000000", "secret1", "864209");
    stub_->script(kReg, {StubAnswer::fixture("reg.json")});
    stub_->script(kLogin, {StubAnswer::fixture("login.json")});
    form->choose_photographer();
    ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
    drain();
    EXPECT_EQ(owner_->registered, "2001/1");
    EXPECT_EQ(stub_->calls(kReg).at(0).text("role"), "cameraman");
}

// Only code "1" counts as success and opens the Mine screen. caller_ is replaced for each case, so
// mine_shown counts one case only.
TEST_F(AccountFormTest, PasswordChangeFromMineTakesOnlyCodeOneAsSuccess) {
    struct Case {
        const char* code;
        const char* message;
        int mineShown;
    };
    const std::vector<Case> cases = {
        {"0", "手机号或验证码错误", 0},
        {"-1", "手机号或验证码错误", 0},
        {"1", "修改成功", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        caller_ = fnd::make<CallerNav>();
        auto form = show("修改密码", 3, LoginViewController::kFromMine);
        EXPECT_TRUE(form->textInRow(3)->isSecureTextEntry());
        type(form->textInRow(1), "13800000000");
        type(form->textInRow(2), "864209");
        type(form->textInRow(3), "newpass1");
        stub_->script(kReset, {StubAnswer::code("200", {{"code", c.code}})});
        tapAndAnswer(form->theBiggestButton());
        EXPECT_EQ(takeNotice(), c.message);
        EXPECT_EQ(caller_->mine_shown, c.mineShown);
    }
    EXPECT_EQ(stub_->count(kLogin), 0u) << "from the Mine tab nobody signs in again";
}

TEST_F(AccountFormTest, BackOnThePasswordStepAsksFirst) {
    // The top bar's back button, or the escape gesture (Escape on the desktop), which presses
    // that button: the same question on the registration steps, none on the sign-in form.
    struct Way {
        const char* name;
        std::function<void(LoginViewController&)> leave;
    };
    const std::vector<Way> ways = {
        {"back button", [](LoginViewController& form) { form.close_view(); }},
        {"escape", [](LoginViewController&) { EXPECT_TRUE(ui::performEscape()); }},
    };
    // On each step the first leave only raises the question, and closes must not change. "继续坚持"
    // keeps the step, while a second leave followed by "确定放弃" closes it. The sign-in form closes
    // at once with no alert, which gives +2 then +3.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const int before = caller_->closes;
        for (const char* step : {"设定密码", "身份选择"}) {
            SCOPED_TRACE(step);
            auto form = show(step, step == std::string("设定密码") ? 2 : 0);
            const int open = caller_->closes;
            way.leave(*form);
            settle();
            EXPECT_EQ(caller_->closes, open);
            ASSERT_TRUE(ui::testing::pressAlertButton("继续坚持"));
            settle();
            way.leave(*form);
            settle();
            ASSERT_TRUE(ui::testing::pressAlertButton("确定放弃"));
            settle();
        }
        EXPECT_EQ(caller_->closes, before + 2);
        auto login = show("登录", 2);
        way.leave(*login);
        settle();
        EXPECT_EQ(caller_->closes, before + 3);
        EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
    }
}

// A shell set up with initWithNibName_bundle still has an empty user_id.
TEST_F(AccountFormTest, EmptyShellDoesNothing) {
    auto shell = fnd::make<zorvan_register_and_login>();
    shell->initWithNibName_bundle();
    EXPECT_TRUE(shell->user_id.empty());
}

// The keyboard is hidden before the screenshot so the form is captured without it.
TEST_F(AccountFormTest, Picture) {
    auto form = show("注册", 2);
    type(form->textInRow(1), "13800000000");
    form->keyboardHide();
    writeScreen("account_form.png");
}

}  // namespace
}  // namespace zorvan::testing
