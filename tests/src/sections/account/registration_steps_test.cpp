/*
 * Tests the two steps after the code check. The password step's validation order and button state
 * come first, then the identity step, which creates the account with a role, signs in and opens
 * the matching card editor. Each fixture reaches its step by calling the navigation's change
 * methods in sequence with a fixed phone, code and password, then settles so top finds the new
 * screen. Identity tests script the register and login stubs, and choose confirms the choice
 * through the warning alert.
 */
#include "account_test.h"
#include "sections/account/kitrel_login_select_identity.h"
#include "sections/account/kitrel_second_register.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/PhotographerEditorController.h"

namespace zorvan::testing {
namespace {

class PasswordStepTest : public AccountTest {
  protected:
    // On this step phone() holds the first password entry and password() the repeat. Both are
    // secure entries carrying the same password.
    std::shared_ptr<kitrel_second_register> openStep() {
        open(0);
        nav()->change_to_register();
        nav()->change_to_second_register_check_code("13800000000", "5678");
        settle();
        return top<kitrel_second_register>();
    }
};

TEST_F(PasswordStepTest, ValidationInOrderThenTheIdentityStep) {
    auto step = openStep();
    EXPECT_TRUE(step->phone()->isSecureTextEntry());
    EXPECT_TRUE(step->password()->isSecureTextEntry());
    struct Case {
        const char* first;
        const char* repeat;
        const char* message;
    };
    // The cases follow the order of the checks. An empty entry on either side is refused first. A
    // mismatch is reported before length, as "abc"/"abcd" shows. Five and twenty-three characters
    // are both refused, leaving six to twenty-two accepted. The step stays on top after every
    // refusal.
    const std::vector<Case> cases = {
        {"secret1", "", "请输入密码"},
        {"", "secret1", "请输入密码"},
        {"abc", "abcd", "输入的密码不一致"},
        {"12345", "12345", "请输入6位至22位的密码"},
        {"12345678901234567890123", "12345678901234567890123", "请输入6位至22位的密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.repeat);
        step->phone()->setText(c.first);
        step->password()->setText(c.repeat);
        step->login();
        EXPECT_EQ(takeNotice(), c.message);
        EXPECT_EQ(top<kitrel_second_register>(), step);
    }
    // The fields are emptied first because type appends to what is already there.
    step->phone()->setText("");
    step->password()->setText("");
    type(step->phone(), "secret1");
    type(step->password(), "secret1");
    ASSERT_TRUE(ui::testing::tap(*step->login_btn()));
    settle();
    EXPECT_EQ(takeNotice(), "");
    EXPECT_TRUE(top<kitrel_login_select_identity>());
    // Back from the identity step finds both entries as they were.
    nav()->popViewControllerAnimated(false);
    EXPECT_EQ(step->password()->text(), "secret1");
}

TEST_F(PasswordStepTest, ButtonState) {
    auto step = openStep();
    auto button = step->login_btn();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    // The button enables as soon as both entries hold one character, whatever the length. Pressing
    // return on the repeat changes neither the text nor the state.
    const std::vector<Step> steps = {
        {"first character", [&] { type(step->phone(), "s"); }, false},
        {"more of the first entry", [&] { type(step->phone(), "ecret"); }, false},
        {"first character of the repeat", [&] { type(step->password(), "s"); }, true},
        {"return refused", [&] { ui::testing::pressReturn(*step->password()); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(button->isEnabled(), s.enabled);
    }
    EXPECT_EQ(step->password()->text(), "s");
}

TEST_F(PasswordStepTest, Picture) {
    auto step = openStep();
    type(step->phone(), "secret1");
    type(step->password(), "secret1");
    step->keyboardHide();
    writeScreen("register_password.png");
}

class IdentityStepTest : public AccountTest {
  protected:
    // Walks the whole chain with phone 13800000000, password secret1 and code 5678, as the
    // register call's parameters later confirm.
    std::shared_ptr<kitrel_login_select_identity> openStep() {
        open(0);
        nav()->change_to_register();
        nav()->change_to_second_register_check_code("13800000000", "5678");
        nav()->change_to_identity_password_check_code("13800000000", "secret1", "5678");
        settle();
        return top<kitrel_login_select_identity>();
    }
    // Chooses and confirms.
    void choose(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(ui::testing::tap(*button));
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "选择身份后将无法更改，请再次确认");
        ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
        drain();
        settle();
    }
};

TEST_F(IdentityStepTest, CancelSendsNothing) {
    auto step = openStep();
    ASSERT_TRUE(ui::testing::tap(*step->model_btn()));
    ASSERT_TRUE(ui::testing::pressAlertButton("取消"));
    drain();
    // Cancelling sends neither the register nor the sign-in request.
    EXPECT_EQ(step->model(), "model");
    EXPECT_EQ(stub_->count(kReg) + stub_->count(kLogin), 0u);
}

TEST_F(IdentityStepTest, CreationAnswers) {
    struct Case {
        const char* name;
        bool photographer;
        StubAnswer reg;
        StubAnswer login;
        const char* message;
        const char* editor;  // "" when the screen stays
    };
    // A refusal or an HTTP failure shows "选择身份失败", keeps the step and never tries to sign in.
    // Success opens the editor for the chosen role and sends role "cameraman" for the photographer
    // and "model" for the model, along with code 5678.
    const std::vector<Case> cases = {
        {"refused", false, StubAnswer::fixture("reg_refused.json"),
         StubAnswer::fixture("login.json"), "选择身份失败", ""},
        {"HTTP failure", false, StubAnswer::http(500), StubAnswer::fixture("login.json"),
         "选择身份失败", ""},
        {"model", false, StubAnswer::fixture("reg.json"), StubAnswer::fixture("login.json"), "",
         "model"},
        {"photographer", true, StubAnswer::fixture("reg.json"), StubAnswer::fixture("login.json"),
         "", "photographer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stub's records makes at(0) the call of this case only.
        stub_->clear();
        auto step = openStep();
        stub_->script(kReg, {c.reg});
        stub_->script(kLogin, {c.login});
        choose(c.photographer ? step->photographer_btn() : step->model_btn());
        EXPECT_EQ(takeNotice(), c.message);
        const std::string editor = c.editor;
        EXPECT_EQ(bool(top<ModelCardEditorController>()), editor == "model");
        EXPECT_EQ(bool(top<PhotographerEditorController>()), editor == "photographer");
        if (!editor.empty()) {
            EXPECT_EQ(archivedPhone(), "13800000000");
            EXPECT_EQ(stub_->calls(kReg).at(0).param.value("role", ""),
                      c.photographer ? "cameraman" : "model");
            EXPECT_EQ(stub_->calls(kReg).at(0).param.value("verify_code", ""), "5678");
        } else {
            EXPECT_EQ(top<kitrel_login_select_identity>(), step);
            EXPECT_EQ(stub_->count(kLogin), 0u);
        }
        // The flow ends only when the editor submits the card.
        EXPECT_EQ(caller_->closes, 0);
    }
}

TEST_F(IdentityStepTest, CreatedButNotSignedInRetriesOnlyTheSignIn) {
    auto step = openStep();
    // The account is created on the first try, but the sign-in fails with HTTP 500. The refusing
    // second register answer is never used, because the retry only signs in again.
    stub_->script(kReg, {StubAnswer::fixture("reg.json"), StubAnswer::fixture("reg_refused.json")});
    stub_->script(kLogin, {StubAnswer::http(500), StubAnswer::fixture("login.json")});
    choose(step->photographer_btn());
    EXPECT_EQ(takeNotice(), "网络异常");
    EXPECT_EQ(top<kitrel_login_select_identity>(), step);
    // created_role keeps the role sent on creation, so the retry does not follow a later choice.
    EXPECT_EQ(step->created_role(), "cameraman");
    // Even a different choice keeps the role the account was created with.
    choose(step->model_btn());
    EXPECT_EQ(takeNotice(), "");
    EXPECT_EQ(stub_->count(kReg), 1u);
    EXPECT_EQ(stub_->count(kLogin), 2u);
    EXPECT_TRUE(top<PhotographerEditorController>());
}

TEST_F(IdentityStepTest, Picture) {
    auto step = openStep();
    ASSERT_TRUE(ui::testing::tap(*step->model_btn()));
    // Half a second lets the confirmation alert finish appearing before the picture is written.
    ui::testing::advance(0.5);
    writeScreen("register_identity.png");
}

}  // namespace
}  // namespace zorvan::testing
