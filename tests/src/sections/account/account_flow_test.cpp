/*
 * Exercises the navigation of the sign-in container that AccountTest opens. It checks which screen
 * is the root for each container type, and how back buttons, right swipes and links push and pop
 * screens. It also checks how the flow hands control back to CallerNav, read through its closes
 * and relogin_cancels counters. Each test opens a container with open() and drives it through
 * nav(), the top bar or gestures. It then calls settle() so animations finish before depth() or
 * the top screen are read. Deeper registration stacks are built directly with the navigation's
 * change_to_ calls instead of by filling in forms.
 */
#include <functional>

#include "account_test.h"
#include "kit/kitrel_top_bar.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/kitrel_login_forget_password.h"
#include "sections/account/kitrel_login_select_identity.h"
#include "sections/account/kitrel_register.h"
#include "sections/account/kitrel_second_register.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/PhotographerEditorController.h"

namespace zorvan::testing {
namespace {

class AccountFlowTest : public AccountTest {
  protected:
    // Back through the top bar of the screen on top.
    void back() {
        // The cast only succeeds when the top screen is an account_screen. The ASSERT fails the
        // test in any other case instead of dereferencing null.
        auto screen = std::dynamic_pointer_cast<account_screen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(ui::testing::tap(*screen->topBar()->leftButton()));
        // Without settle the pop animation is still running, and depth() and top() would still
        // report the screen that was just left.
        settle();
    }
    // Pushes registration screens on top of what is open. Step 1 is the first registration screen,
    // step 2 adds the second register screen and step 3 adds the identity screen. From open(0),
    // three steps therefore give a depth of 4.
    void stackRegistration(int steps) {
        nav()->change_to_register();
        if (steps >= 2) nav()->change_to_second_register_check_code("13800000000", "5678");
        if (steps >= 3)
            nav()->change_to_identity_password_check_code("13800000000", "secret1", "5678");
        settle();
    }
};

TEST_F(AccountFlowTest, RootScreenAndCancelByType) {
    struct Case {
        int type;
        std::optional<std::string> phone;
        bool signInRoot;
        int closes;
        int reloginCancels;
    };
    // Types 0 and 2 both root at sign-in, but back on type 2 is reported as a relogin cancel
    // instead of a close. Types 1 and 7 root at the password screen in the change role with their
    // phone shown. Type -1 without a phone gives the reset role with an empty phone field.
    const std::vector<Case> cases = {
        {0, std::nullopt, true, 1, 0},
        {2, std::nullopt, true, 0, 1},
        {1, "13912345678", false, 1, 0},
        {7, "13912345678", false, 1, 0},  // any other type is a password change
        {-1, std::nullopt, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh CallerNav per case keeps the counters at zero. open() wires it as the navigation
        // delegate, and for type 2 also as the login delegate.
        caller_ = fnd::make<CallerNav>();
        open(c.type, c.phone);
        EXPECT_EQ(depth(), 1u);
        if (c.signInRoot) {
            EXPECT_TRUE(top<kitrel_login>());
        } else {
            auto root = top<kitrel_login_forget_password>();
            ASSERT_TRUE(root);
            // value_or("") makes the phoneless row expect an empty field.
            EXPECT_EQ(root->phone()->text(), c.phone.value_or(""));
            EXPECT_EQ(root->is_reset_role(), !c.phone.has_value());
        }
        // The weak pointer observes the navigation without keeping it alive past back().
        std::weak_ptr<login_navigation> weakNav = nav();
        back();
        EXPECT_EQ(caller_->closes, c.closes);
        EXPECT_EQ(caller_->relogin_cancels, c.reloginCancels);
        EXPECT_FALSE(container_->nav()) << "the container gives up its navigation";
        // The navigation is only expected to expire after drain has run the pending main-queue
        // work.
        drain();
        EXPECT_TRUE(weakNav.expired());
    }
}

TEST_F(AccountFlowTest, SwipeRightOnTheSignInRootCancels) {
    open(0);
    ASSERT_TRUE(ui::testing::swipe(*top<kitrel_login>()->view(), ui::SwipeDirection::Right));
    settle();
    EXPECT_EQ(caller_->closes, 1);
}

TEST_F(AccountFlowTest, LinksPushAndBackPops) {
    open(0);
    auto login = top<kitrel_login>();
    struct Case {
        // The links are functions so each button is fetched from the same sign-in screen when its
        // row runs.
        std::function<std::shared_ptr<ui::Button>()> link;
        std::function<bool()> shown;
    };
    const std::vector<Case> cases = {
        {[&] { return login->register_btn(); }, [&] { return bool(top<kitrel_register>()); }},
        {[&] { return login->forget_btn(); },
         [&] {
             auto s = top<kitrel_login_forget_password>();
             return s && s->is_reset_role();
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::testing::tap(*c.link()));
        settle();
        EXPECT_EQ(depth(), 2u);
        EXPECT_TRUE(c.shown());
        back();
        EXPECT_EQ(depth(), 1u);
        // Comparing with the saved pointer shows back popped to the original sign-in screen rather
        // than building a new one.
        EXPECT_EQ(top<kitrel_login>(), login);
    }
    // None of the pushes or pops above may reach the caller.
    EXPECT_EQ(caller_->closes, 0);
    // "老用户登录" on registration also goes back.
    ASSERT_TRUE(ui::testing::tap(*login->register_btn()));
    settle();
    ASSERT_TRUE(ui::testing::tap(*top<kitrel_register>()->old_user_btn()));
    settle();
    EXPECT_EQ(top<kitrel_login>(), login);
}

TEST_F(AccountFlowTest, BackOnRegistrationStepsTwoAndThreeAsksAndAbandonsTheWholeFlow) {
    for (int steps : {2, 3}) {
        SCOPED_TRACE(steps);
        caller_ = fnd::make<CallerNav>();
        open(0);
        stackRegistration(steps);
        // open(0) contributes depth 1 and each registration step adds one more, so two steps mean
        // depth 3.
        ASSERT_EQ(depth(), static_cast<std::size_t>(steps + 1));
        // "继续坚持" keeps the user where they were.
        back();
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "确定放弃注册?");
        // Tag 3000 marks the abandon-registration alert.
        EXPECT_EQ(alert->tag(), 3000);
        ASSERT_TRUE(ui::testing::pressAlertButton("继续坚持"));
        settle();
        EXPECT_EQ(depth(), static_cast<std::size_t>(steps + 1));
        // A right swipe asks too; "确定放弃" closes the container however deep the stack.
        auto screen = nav()->topViewController();
        ASSERT_TRUE(ui::testing::swipe(*screen->view(), ui::SwipeDirection::Right));
        settle();
        ASSERT_TRUE(ui::testing::pressAlertButton("确定放弃"));
        settle();
        // One close, whether two or three registration screens were stacked above sign-in.
        EXPECT_EQ(caller_->closes, 1);
        EXPECT_FALSE(container_->nav());
    }
}

// In a type 2 container, abandoning through the alert's button 0 must report a relogin cancel and
// no close.
TEST_F(AccountFlowTest, AbandoningAReloginSwitchesToHome) {
    open(2);
    stackRegistration(2);
    back();
    ASSERT_TRUE(ui::testing::pressAlertButton(0));
    EXPECT_EQ(caller_->relogin_cancels, 1);
    EXPECT_EQ(caller_->closes, 0);
}

TEST_F(AccountFlowTest, EditorsOpenWithTheSignInEntry) {
    open(0);
    nav()->model_card_trans_model();
    settle();
    auto model = top<ModelCardEditorController>();
    ASSERT_TRUE(model);
    // editorEntry 1 marks an editor opened from the sign-in flow.
    EXPECT_EQ(model->data()->editorEntry(), 1);
    EXPECT_FALSE(model->nav_delegate().expired());
    // A saved card ends the flow through the navigation.
    EXPECT_EQ(model->login_delegate().lock(),
              std::dynamic_pointer_cast<login_view_trans_delegate>(nav()));
    nav()->model_card_trans_photographer();
    settle();
    auto photographer = top<PhotographerEditorController>();
    ASSERT_TRUE(photographer);
    EXPECT_EQ(photographer->data()->editorEntry(), 1);
    EXPECT_EQ(photographer->login_delegate().lock(),
              std::dynamic_pointer_cast<login_view_trans_delegate>(nav()));
}

TEST_F(AccountFlowTest, LoginSuccessClosesTheContainerThenAnnounces) {
    open(0);
    stackRegistration(3);
    // The log object serves only as the observer owner handed to addObserver.
    auto log = fnd::make<NotificationLog>();
    // The caller has closed the container by the time the success is announced.
    int closesWhenAnnounced = -1;
    fnd::NotificationCenter::defaultCenter().addObserver(
        log, login_navigation::kLoginSuccessNotification,
        [&](const fnd::Notification&) { closesWhenAnnounced = caller_->closes; });
    // Nobody is signed in: the end sequence does nothing, the flow still ends.
    nav()->login_success();
    EXPECT_EQ(closesWhenAnnounced, 1);
    EXPECT_FALSE(container_->nav());
}

}  // namespace
}  // namespace zorvan::testing
