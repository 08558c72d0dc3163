/*
 * Exercises the phone registration screen: the code-request button and its countdown on the
 * virtual clock, the answers to a code request and to a code check, phone and code validation, the
 * already-registered alert, and when the main button is enabled. Each test reaches the screen
 * through openRegister and types into its fields. It then scripts, holds or releases the stub's
 * answers and taps. Before checking titles, colours, alerts, notices and the parameters the stub
 * recorded, it drains the run loop. The last test draws the filled screen to a picture.
 */
#include "sections/account/kitrel_register.h"
#include "account_test.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/kitrel_second_register.h"
#include "sections/account/sms_code_button.h"
#include "ui/label.h"

namespace zorvan::testing {
namespace {

class RegisterTest : public AccountTest {
  protected:
    // Settling before top lets the screen pushed by change_to_register finish arriving, so top
    // returns it rather than the screen opened at index 0.
    std::shared_ptr<kitrel_register> openRegister() {
        open(0);
        nav()->change_to_register();
        settle();
        return top<kitrel_register>();
    }
    // Falls back to an empty string when no Normal title is set, so tests compare plain strings
    // instead of optionals.
    static std::string title(const std::shared_ptr<ui::Button>& b) {
        return b->titleForState(ui::ControlState::Normal).value_or("");
    }
};

TEST_F(RegisterTest, CountdownOnTheVirtualClockAndANewCodeRestartsIt) {
    auto reg = openRegister();
    auto button = reg->check_btn();
    EXPECT_EQ(title(button), "获取验证码");
    type(reg->phone(), "13800000000");
    // Holding the SMS answer keeps the request in flight, so the grey, disabled asking state can
    // be checked before any answer arrives.
    stub_->hold(kSms);
    ASSERT_TRUE(ui::testing::tap(*button));
    // Asking: grey and disabled while the request runs.
    EXPECT_EQ(title(button), "获取中");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->backgroundColor(), account_screen::grey(221));
    stub_->release(kSms);
    // Draining after the release delivers the held answer. The request went out with the typed
    // phone and reset "0".
    drain();
    EXPECT_EQ(stub_->calls(kSms).at(0).param,
              (nlohmann::json{{"phone", "13800000000"}, {"reset", "0"}}));
    EXPECT_EQ(title(button), "获取中") << "the title stays until the first tick";
    struct Tick {
        double advance;
        const char* title;
        bool enabled;
    };
    // The advances add up: 1 + 1 + 57 = 59 seconds reaches "1秒", and the last second, 60 in all,
    // ends the countdown. Only then does the button show "重新获取" and become enabled again.
    const std::vector<Tick> ticks = {
        {1, "59秒", false}, {1, "58秒", false}, {57, "1秒", false}, {1, "重新获取", true}};
    for (const auto& t : ticks) {
        ui::testing::advance(t.advance);
        EXPECT_EQ(title(button), t.title);
        // Both the stored Normal title and the label's visible text are checked, so the two cannot
        // drift apart during the countdown.
        EXPECT_EQ(button->titleLabel()->text(), t.title);
        EXPECT_EQ(button->isEnabled(), t.enabled);
    }
    EXPECT_FALSE(reg->code_button()->counting());
    EXPECT_EQ(button->backgroundColor(), account_screen::pink());
    // A tap during a countdown does nothing; after it, a new "1" starts again at 60.
    tapAndAnswer(button);
    ui::testing::advance(0.4);
    EXPECT_EQ(title(button), "59秒");
    // This tap lands inside the new countdown, so the stub should still have seen exactly two SMS
    // requests.
    ui::testing::tap(*button);
    drain();
    EXPECT_EQ(stub_->count(kSms), 2u) << "a tap during the countdown asks nothing";
}

TEST_F(RegisterTest, CodeRequestAnswers) {
    struct Case {
        const char* name;
        StubAnswer answer;
        const char* message;
        bool registeredNotice;
    };
    const std::vector<Case> cases = {
        {"already registered", StubAnswer::fixture("sent_verify_code_registered.json"),
         "这个账号已经注册过了", true},
        {"refused", StubAnswer::fixture("sent_verify_code_refused.json"), "获取验证码失败!", false},
        {"HTTP failure", StubAnswer::http(502), "获取验证码失败!", false},
    };
    // Each case opens its own screen and scripts a single answer. Whatever the answer, the button
    // returns to "重新获取", enabled and not counting, so no failure leaves a countdown running.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reg = openRegister();
        type(reg->phone(), "13800000000");
        stub_->script(kSms, {c.answer});
        tapAndAnswer(reg->check_btn());
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.message);
        // Only the already-registered answer marks its alert with kRegisteredAlertTag. The refusal
        // and the HTTP failure show the same plain failure message without that tag.
        EXPECT_EQ(alert->tag() == kitrel_register::kRegisteredAlertTag, c.registeredNotice);
        // Clearing the alerts keeps this case's alert from being seen as topAlert in the next
        // case.
        clearAlerts();
        EXPECT_EQ(title(reg->check_btn()), "重新获取");
        EXPECT_TRUE(reg->check_btn()->isEnabled());
        EXPECT_FALSE(reg->code_button()->counting());
    }
}

TEST_F(RegisterTest, TenDigitsAreRefusedOnBothButtons) {
    auto reg = openRegister();
    // Ten digits, one short of a full mobile number.
    type(reg->phone(), "1380000000");
    type(reg->password(), "1234");
    // Calling the handlers directly skips the buttons' enabled rules. Both handlers refuse the
    // short phone with the same notice.
    reg->get_check_code();
    EXPECT_EQ(takeNotice(), "请输入正确的手机号");
    reg->register_new();
    EXPECT_EQ(takeNotice(), "请输入正确的手机号");
    // type appends, so "0" makes the phone eleven digits. With the phone now accepted, the cleared
    // code is what register_new refuses.
    type(reg->phone(), "0");
    reg->password()->setText("");
    reg->register_new();
    EXPECT_EQ(takeNotice(), "请输入验证码");
    drain();
    // No refused attempt may reach the network, neither the SMS request nor the code check.
    EXPECT_EQ(stub_->count(kSms) + stub_->count(kVerify), 0u);
}

TEST_F(RegisterTest, CodeCheckAnswers) {
    struct Case {
        const char* name;
        StubAnswer answer;
        const char* message;  // "" when the flow moves on
    };
    const std::vector<Case> cases = {
        {"wrong code", StubAnswer::fixture("verify_phone_code_wrong.json"), "验证码错误"},
        {"wrong code without a message", StubAnswer::fixture("verify_phone_code_wrong_bare.json"),
         "其他错误"},
        {"HTTP failure", StubAnswer::http(500), "网络异常"},
        {"already registered", StubAnswer::fixture("verify_phone_code_registered.json"),
         "这个账号已经注册过了"},
        {"accepted", StubAnswer::fixture("verify_phone_code.json"), ""},
    };
    // The agreement box is ticked before tapping because the main button needs it. Only the
    // accepted answer pushes the password step, which is why its expected notice is empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reg = openRegister();
        type(reg->phone(), "13800000000");
        type(reg->password(), "5678");
        ASSERT_TRUE(ui::testing::tap(*reg->choiseButton()));
        stub_->script(kVerify, {c.answer});
        tapAndAnswer(reg->login_btn());
        EXPECT_EQ(takeNotice(), c.message);
        auto second = top<kitrel_second_register>();
        // The password step is on top exactly in the cases where no notice was shown.
        EXPECT_EQ(bool(second), std::string(c.message).empty());
    }
    // Checked after the loop, the last recorded call belongs to the accepted case. The typed code
    // travels as verify_code next to the phone.
    EXPECT_EQ(stub_->calls(kVerify).back().param,
              (nlohmann::json{{"phone", "13800000000"}, {"verify_code", "5678"}}));
}

TEST_F(RegisterTest, AlreadyRegisteredNoticeHandsThePhoneBackToSignIn) {
    auto reg = openRegister();
    type(reg->phone(), "13911112222");
    // Two answers are scripted because the code button is tapped twice, once for each alert
    // button.
    stub_->script(kSms, {StubAnswer::fixture("sent_verify_code_registered.json"),
                         StubAnswer::fixture("sent_verify_code_registered.json")});
    tapAndAnswer(reg->check_btn());
    // "返回" only dismisses the alert and leaves the register screen on top with its entries.
    ASSERT_TRUE(ui::testing::pressAlertButton("返回"));
    settle();
    EXPECT_EQ(top<kitrel_register>(), reg);
    tapAndAnswer(reg->check_btn());
    // "登录" leaves registration for the sign-in screen, which receives the phone typed here.
    ASSERT_TRUE(ui::testing::pressAlertButton("登录"));
    settle();
    auto login = top<kitrel_login>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->phone()->text(), "13911112222");
}

TEST_F(RegisterTest, MainButtonNeedsTheAgreementAndBothFields) {
    auto reg = openRegister();
    auto button = reg->login_btn();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    // The steps run in order on one screen, so each starts from the state the previous one left.
    // The button turns pink only with both fields filled and the box ticked, and is grey 204
    // otherwise. A refused letter changes nothing, so the button stays enabled after it.
    const std::vector<Step> steps = {
        {"phone typed, box clear", [&] { type(reg->phone(), "13800000000"); }, false},
        {"code typed, box clear", [&] { type(reg->password(), "56"); }, false},
        {"box ticked with both filled", [&] { ui::testing::tap(*reg->choiseButton()); }, true},
        {"letters in the phone are refused",
         [&] { EXPECT_FALSE(ui::testing::typeText(*reg->phone(), "x")); }, true},
        {"box cleared", [&] { ui::testing::tap(*reg->choiseButton()); }, false},
        {"typing with the box clear", [&] { type(reg->password(), "7"); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(button->isEnabled(), s.enabled);
        EXPECT_EQ(button->backgroundColor(),
                  s.enabled ? account_screen::pink() : account_screen::grey(204));
    }
    // The refused letter never reached the phone field, which still holds exactly the eleven
    // digits typed first.
    EXPECT_EQ(reg->phone()->text(), "13800000000");
}

TEST_F(RegisterTest, Picture) {
    auto reg = openRegister();
    type(reg->phone(), "13800000000");
    tapAndAnswer(reg->check_btn());
    // Thirteen seconds on the virtual clock leave the countdown mid-way, so the picture shows a
    // running count.
    ui::testing::advance(13);
    type(reg->password(), "5678");
    ui::testing::tap(*reg->choiseButton());
    // Hiding the keyboard keeps it from covering the fields in the picture.
    reg->keyboardHide();
    writeScreen("register_phone.png");
}

}  // namespace
}  // namespace zorvan::testing
