/*
 * Checks that passwords and SMS codes typed into the account flow are sent to the service but
 * appear in no log output or stored file. Two further tests tear down the container while work is
 * still in flight and check what stays alive. The first test runs sign-in, a three-step
 * registration and a reset with debug logging captured from stderr. It then scans that text and
 * every byte written under home plus the keychain file. The other tests drop the window and
 * container during a held sign-in request or a running SMS countdown. Weak pointers show which
 * objects survive and when they are released.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "account_test.h"
#include "fnd/keychain.h"
#include "fnd/log.h"
#include "fnd/user_defaults.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/kitrel_login_forget_password.h"
#include "sections/account/kitrel_login_select_identity.h"
#include "sections/account/kitrel_register.h"
#include "sections/account/kitrel_second_register.h"
#include "sections/account/sms_code_button.h"

namespace zorvan::testing {
namespace {

class AccountSafetyTest : public AccountTest {};

// Every file under the application home, and the keychain file, as bytes.
std::string everythingWritten(const std::string& home) {
    // The bytes of all files are concatenated in no particular order, which is enough because only
    // substring searches are made on the result.
    std::string all;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // The keychain file is added separately so the scan covers it alongside the files found under
    // home.
    files.push_back(fnd::Keychain::path());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        all += bytes.str();
    }
    return all;
}

TEST_F(AccountSafetyTest, SecretsAreInNoLogLineDefaultsArchiveOrKeychain) {
    // Each secret is distinct, so a match identifies exactly which input leaked.
    const std::string signInPassword = "Sg7!pass-alpha";
    const std::string registerPassword = "Rg9!pass-bravo";
    const std::string resetPassword = "Rs3!pass-charlie";
    const std::string registerCode = "731942";
    const std::string resetCode = "605817";

    const auto level = fnd::log::level();
    // Debug level makes the most verbose logging part of the check; the previous level is restored
    // after capture ends.
    fnd::log::setLevel(fnd::log::Level::Debug);
    ::testing::internal::CaptureStderr();

    // Sign in.
    open(0);
    auto login = top<kitrel_login>();
    EXPECT_TRUE(login->password()->isSecureTextEntry());
    type(login->phone(), "13800000000");
    type(login->password(), signInPassword);
    tapAndAnswer(login->login_btn());
    // ASSERT stops the test if the sign-in never closed the container, since the following steps
    // reopen it.
    ASSERT_EQ(caller_->closes, 1);

    // Register through all three steps.
    open(0);
    ASSERT_TRUE(ui::testing::tap(*top<kitrel_login>()->register_btn()));
    settle();
    auto reg = top<kitrel_register>();
    type(reg->phone(), "13900000000");
    tapAndAnswer(reg->check_btn());
    // On the registration screen the field returned by password() receives the SMS code.
    type(reg->password(), registerCode);
    ui::testing::tap(*reg->choiseButton());
    tapAndAnswer(reg->login_btn());
    auto second = top<kitrel_second_register>();
    ASSERT_TRUE(second);
    // The fields returned by phone() and password() on this screen both receive the registration
    // password.
    type(second->phone(), registerPassword);
    type(second->password(), registerPassword);
    ASSERT_TRUE(ui::testing::tap(*second->login_btn()));
    settle();
    auto identity = top<kitrel_login_select_identity>();
    ASSERT_TRUE(identity);
    ASSERT_TRUE(ui::testing::tap(*identity->model_btn()));
    // Confirming the identity choice starts the registration request, which drain then runs.
    ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
    drain();
    settle();
    nav()->login_success();  // as the card editor does once the card is submitted

    // Reset.
    open(0);
    ASSERT_TRUE(ui::testing::tap(*top<kitrel_login>()->forget_btn()));
    settle();
    auto reset = top<kitrel_login_forget_password>();
    type(reset->phone(), "13800000000");
    tapAndAnswer(reset->check_btn());
    type(reset->password(), resetCode);
    type(reset->nw_pass_word(), resetPassword);
    tapAndAnswer(reset->login_btn());
    clearAlerts();
    drain();
    // Waits up to 10 for at least three report calls, so background work is finished before the
    // captured log and files are read.
    fnd::RunLoop::main().runUntil([&] { return stub_->count(kReport) >= 3; }, 10);

    const std::string logged = ::testing::internal::GetCapturedStderr();
    fnd::log::setLevel(level);
    // synchronize flushes the defaults to disk so they are part of the scanned bytes.
    fnd::UserDefaults::standard().synchronize();

    // The secrets did reach the service, once per request.
    EXPECT_EQ(stub_->calls(kReg).at(0).text("pwd"), registerPassword);
    EXPECT_EQ(stub_->calls(kReset).at(0).text("verify_code"), resetCode);
    const std::string stored = everythingWritten(home());
    for (const auto& secret :
         {signInPassword, registerPassword, resetPassword, registerCode, resetCode}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(logged.find(secret), std::string::npos);
        EXPECT_EQ(stored.find(secret), std::string::npos);
    }
    // Only the phone is archived.
    EXPECT_EQ(archivedPhone(), "13900000000");
}

TEST_F(AccountSafetyTest, ScreenClosedWhileSigningInGetsItsAnswerAlive) {
    open(0);
    auto login = top<kitrel_login>();
    type(login->phone(), "13800000000");
    type(login->password(), "secret1");
    // hold keeps the sign-in answer pending, so the request is still in flight when the container
    // is dropped.
    stub_->hold(kLogin);
    ASSERT_TRUE(ui::testing::tap(*login->login_btn()));
    // Waiting until the stub sees exactly one held request makes the teardown happen mid-request.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kLogin) == 1; }, 10));
    // The user leaves: the container and its navigation go.
    std::weak_ptr<kitrel_login> weakScreen = login;
    std::weak_ptr<login_navigation> weakNav = nav();
    login->close_view();
    login.reset();
    window_.reset();
    container_.reset();
    // Advancing the clock lets deferred releases of the dropped container run.
    ui::testing::advance(1);
    EXPECT_TRUE(weakNav.expired());
    EXPECT_FALSE(weakScreen.expired()) << "the request keeps its screen";
    stub_->release(kLogin);
    drain();
    EXPECT_TRUE(weakScreen.expired());
    // The late answer must not produce a second close through a navigation that is gone.
    EXPECT_EQ(caller_->closes, 1) << "only the cancel reached the caller";
}

TEST_F(AccountSafetyTest, CountdownOutlivingItsScreenRunsOut) {
    open(0);
    nav()->change_to_register();
    settle();
    auto reg = top<kitrel_register>();
    type(reg->phone(), "13800000000");
    tapAndAnswer(reg->check_btn());
    // Three seconds into the countdown the screen is dropped while the timer still runs.
    ui::testing::advance(3);
    std::weak_ptr<kitrel_register> weakScreen = reg;
    std::weak_ptr<sms_code_button> weakCode = reg->code_button();
    // A strong reference keeps the button so its title can still be read after the screen is gone.
    std::shared_ptr<ui::Button> button = reg->check_btn();
    reg.reset();
    nav()->close_view();
    settle();
    window_.reset();
    container_.reset();
    ui::testing::advance(1);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_FALSE(weakCode.expired());
    // Sixty more seconds is past the end of the countdown, which restores the retry title.
    ui::testing::advance(60);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "重新获取");
    EXPECT_TRUE(weakCode.expired()) << "the finished countdown lets go";
}

}  // namespace
}  // namespace zorvan::testing
