/*
 * Tests kitrel_login, the sign-in root of a type 0 container. It covers filtering of phone input,
 * the login button's enabled state and colours, and validation that sends nothing. It covers the
 * table of service answers, including the archived phone after success. It also checks the phone
 * handed back by notification, the terms link through the web delegate, and a screenshot. Each
 * test opens a fresh container through openSignIn() and drives the screen's fields and buttons
 * directly.
 */
#include "sections/account/kitrel_login.h"
#include "account_test.h"
#include "service/access_token_store.h"
#include "service/net_work_fun.h"
#include "ui/application.h"

namespace zorvan::testing {
namespace {

class SignInTest : public AccountTest {
  protected:
    std::shared_ptr<kitrel_login> openSignIn() {
        open(0);
        return top<kitrel_login>();
    }
};

TEST_F(SignInTest, PhoneFieldTakesDigitsOnlyAndReturnClosesTheKeyboard) {
    auto login = openSignIn();
    struct Case {
        const char* typed;
        bool paste;
        const char* expected;
    };
    // Typed letters or dashes are dropped. A paste containing a space is refused entirely, while
    // "0011" is appended, giving "1380011".
    const std::vector<Case> cases = {
        {"138", false, "138"},     {"a", false, "138"},
        {"00 11", true, "138"},  // a paste with a space is refused whole
        {"0011", true, "1380011"}, {"-", false, "1380011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.paste)
            ui::testing::pasteText(*login->phone(), c.typed);
        else
            ui::testing::typeText(*login->phone(), c.typed);
        EXPECT_EQ(login->phone()->text(), c.expected);
    }
    EXPECT_TRUE(login->phone()->isFirstResponder());
    // Return resigns the first responder and leaves the text unchanged.
    ui::testing::pressReturn(*login->phone());
    EXPECT_FALSE(login->phone()->isFirstResponder());
    EXPECT_EQ(login->phone()->text(), "1380011");
}

TEST_F(SignInTest, ButtonStateReadsTheTextsBeforeEachChange) {
    auto login = openSignIn();
    auto button = login->login_btn();
    EXPECT_FALSE(button->isEnabled());
    // Before any edit the colour is grey(221); after edits it is either pink() or grey(204).
    EXPECT_EQ(button->backgroundColor(), account_screen::grey(221));
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    // Deleting all six password characters still leaves the button enabled. Only the next phone
    // edit, made while the password is empty, disables it.
    const std::vector<Step> steps = {
        {"first phone digit", [&] { type(login->phone(), "1"); }, false},
        {"full phone", [&] { type(login->phone(), "3800000000"); }, false},
        {"first password character", [&] { type(login->password(), "s"); }, true},
        {"more password", [&] { type(login->password(), "ecret"); }, true},
        {"delete the whole password", [&] { ui::testing::pressDelete(*login->password(), 6); },
         true},
        {"delete a phone digit with the password empty",
         [&] { ui::testing::pressDelete(*login->phone(), 1); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(button->isEnabled(), s.enabled);
        EXPECT_EQ(button->backgroundColor(),
                  s.enabled ? account_screen::pink() : account_screen::grey(204));
    }
}

TEST_F(SignInTest, ValidationMessagesSendNothing) {
    auto login = openSignIn();
    struct Case {
        const char* phone;
        const char* password;
        const char* message;
    };
    // Ten- and twelve-digit phones are rejected, as are empty, 5-character and 23-character
    // passwords.
    const std::vector<Case> cases = {
        {"1380000000", "secret1", "请输入正确的手机号"},
        {"138000000001", "secret1", "请输入正确的手机号"},
        {"13800000000", "", "请输入密码"},
        {"13800000000", "12345", "请输入6位至22位的密码"},
        {"13800000000", "12345678901234567890123", "请输入6位至22位的密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.password);
        login->phone()->setText(c.phone);
        login->password()->setText(c.password);
        // login() is called directly so validation runs regardless of the button state.
        login->login();
        drain();
        EXPECT_EQ(takeNotice(), c.message);
    }
    EXPECT_EQ(stub_->count(kLogin), 0u);
}

TEST_F(SignInTest, AnswerTable) {
    struct Case {
        const char* name;
        StubAnswer answer;
        std::string password;
        std::string notice;  // "" when the flow ends
    };
    // The 22-character and 6-character passwords sit at the accepted bounds. Only the accepted row
    // ends the flow, and it is last because the refused rows expect no archived phone yet.
    const std::vector<Case> cases = {
        {"refused with a message", StubAnswer::fixture("login_refused.json"), "secret1",
         "账号或密码错误"},
        {"refused without a message", StubAnswer::fixture("login_refused_bare.json"),
         "1234567890123456789012", "登录失败"},
        {"HTTP failure", StubAnswer::http(500), "secret1", "网络异常"},
        {"accepted", StubAnswer::fixture("login.json"), "123456", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        caller_ = fnd::make<CallerNav>();
        auto login = openSignIn();
        stub_->script(kLogin, {c.answer});
        type(login->phone(), "13800000000");
        type(login->password(), c.password);
        tapAndAnswer(login->login_btn());
        ASSERT_EQ(stub_->count(kLogin), 1u);
        // The request body must be exactly the phone and pwd.
        EXPECT_EQ(stub_->calls(kLogin).at(0).param,
                  (nlohmann::json{{"phone", "13800000000"}, {"pwd", c.password}}));
        // Clearing after the checks keeps each row's call count independent.
        stub_->clear();
        EXPECT_EQ(takeNotice(), c.notice);
        const bool ended = c.notice.empty();
        EXPECT_EQ(caller_->closes, ended ? 1 : 0);
        EXPECT_EQ(archivedPhone(),
                  ended ? std::optional<std::string>("13800000000") : std::nullopt);
        if (!ended) {
            EXPECT_EQ(top<kitrel_login>(), login);
            EXPECT_EQ(login->password()->text(), c.password);
        }
    }
}

TEST_F(SignInTest, RegistrationHandsThePhoneBack) {
    auto login = openSignIn();
    login->password()->setText("secret1");
    // The notification replaces the phone text and leaves the typed password untouched.
    fnd::NotificationCenter::defaultCenter().postValue(kitrel_login::kPhoneNotification,
                                                       "13911112222");
    EXPECT_EQ(login->phone()->text(), "13911112222");
    EXPECT_EQ(login->password()->text(), "secret1");
}

TEST_F(SignInTest, TermsLinkOpensTheAgreementThroughTheRouter) {
    auto login = openSignIn();
    std::string opened;
    class Router : public fnd::Object, public setting_web_delegate {
      public:
        // Router writes the URL it receives into the caller's string through the stored reference.
        explicit Router(std::string& out) : out_(out) {}
        void open_web_from_set_with_url(const std::string& url) override { out_ = url; }
        std::string& out_;
    };
    auto router = std::make_shared<Router>(opened);
    login->setWeb_delegate(router);
    ASSERT_TRUE(ui::testing::tap(*login->terms_btn()));
    // Only the path suffix is checked, so the service's host does not matter.
    EXPECT_TRUE(fnd::str::hasSuffix(opened, "/mobile/app?from_app=1#account/agreement_login"))
        << opened;
}

TEST_F(SignInTest, Picture) {
    auto login = openSignIn();
    type(login->phone(), "13800000000");
    type(login->password(), "secret1");
    login->keyboardHide();
    writeScreen("sign_in.png");
}

}  // namespace
}  // namespace zorvan::testing
