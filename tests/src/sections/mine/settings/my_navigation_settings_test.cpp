// The mine navigation's settings requests: the settings page and its pages pushed and popped,
// the password change and the local sign-out.
#include <gtest/gtest.h>

#include "kit/general_fun.h"
#include "kit/switch_view_delegate.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/mine/my_navigation.h"
#include "sections/mine/settings/my_about_view_ctl.h"
#include "sections/mine/settings/my_set_view_control.h"
#include "sections/mine/settings/my_setting_view_controller.h"
#include "sections/mine/settings/notify_set_view_ctl.h"
#include "settings_fixture.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

// Records each tag the navigation asks to switch to and ignores the info that comes with it.
class Sections : public fnd::Object, public switch_view_delegate {
  public:
    void switch_view_by_tag_info(int tag, const nlohmann::json&) override { tags.push_back(tag); }
    std::vector<int> tags;
};

class MineNavigationTest : public SettingsTest {
  protected:
    // The default info supplies both the password and payment addresses. A fresh navigation is
    // built around a plain root controller, with Sections as its switch delegate. It is laid out
    // in the window before show_setting_view pushes the settings page; the one-second clock
    // advance lets that push finish.
    void open(const nlohmann::json& info = {{"pw_url", "https://pw.example/p"},
                                            {"alipay_url", "https://pay.example/a"}}) {
        root_ = fnd::make<ui::ViewController>();
        nav_ctl_ = base_model_nav_ctl::createWithRoot<my_navigation>(root_);
        sections_ = fnd::make<Sections>();
        nav_ctl_->setSwitch_delegate(sections_);
        window_->setRootViewController(nav_ctl_);
        window_->layoutIfNeeded();
        nav_ctl_->show_setting_view(info);
        clock_->advance(1);
    }
    // The settings page sits at index 1, right above the root. at() throws when the stack holds
    // fewer than two controllers.
    std::shared_ptr<my_setting_view_controller> settings() {
        return std::dynamic_pointer_cast<my_setting_view_controller>(
            nav_ctl_->viewControllers().at(1));
    }
    // ASSERT_TRUE in this void helper returns only from the helper: a missing cell is recorded as
    // a failure, but the calling test goes on.
    void tapRow(int section, int row) {
        auto cell = settings()->tbl_view()->cellForRowAtIndexPath({section, row});
        ASSERT_TRUE(cell);
        ui::testing::tap(*cell);
        clock_->advance(1);
    }

    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<my_navigation> nav_ctl_;
    std::shared_ptr<Sections> sections_;
};

TEST_F(MineNavigationTest, SettingsRowsPushTheirPagesAndBackPops) {
    open();
    ASSERT_EQ(nav_ctl_->viewControllers().size(), 2u);
    ASSERT_TRUE(settings());
    // The settings page's view fills the whole window.
    EXPECT_EQ(settings()->view()->frame().size, window_->bounds().size);

    struct Case {
        int row;
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> is;
    };
    // Row 1 of section 1 opens the notification page and row 2 opens the cache page. Both are
    // my_set_base_view_ctl, so one cast finds the back button for both.
    const std::vector<Case> cases = {
        {1, [](auto& c) { return bool(std::dynamic_pointer_cast<notify_set_view_ctl>(c)); }},
        {2, [](auto& c) { return bool(std::dynamic_pointer_cast<my_set_view_control>(c)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        tapRow(1, c.row);
        ASSERT_EQ(nav_ctl_->viewControllers().size(), 3u);
        auto page = std::dynamic_pointer_cast<my_set_base_view_ctl>(nav_ctl_->topViewController());
        ASSERT_TRUE(page);
        EXPECT_TRUE(c.is(page));
        ASSERT_TRUE(ui::testing::tap(*page->topBar()->leftButton()));
        clock_->advance(1);
        // Settling after the back tap lets the pop finish before the stack is counted again.
        settle();
        EXPECT_EQ(nav_ctl_->viewControllers().size(), 2u);
    }
    // Section 3, row 0 pushes the About page.
    tapRow(3, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<my_about_view_ctl>(nav_ctl_->topViewController()));
}

TEST_F(MineNavigationTest, PasswordChangeUsesTheArchivedPhoneNotTheAddress) {
    signIn("1001");
    general_fun::archivePhoneNumber("13800138000");
    open();
    // The password row opens a type-1 kitrel_login_view filled with the archived phone number.
    tapRow(1, 0);
    auto login = std::dynamic_pointer_cast<kitrel_login_view>(nav_ctl_->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type(), 1);
    EXPECT_EQ(login->phone(), std::optional<std::string>("13800138000"));
}

TEST_F(MineNavigationTest, PasswordChangeWithoutAnArchivedPhoneStartsEmpty) {
    signIn("1001");
    open();
    // change_pass_word is called directly here. With no archived phone, the login view's phone()
    // is an empty optional.
    nav_ctl_->change_pass_word("https://pw.example/p");
    clock_->advance(1);
    auto login = std::dynamic_pointer_cast<kitrel_login_view>(nav_ctl_->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type(), 1);
    EXPECT_FALSE(login->phone());
}

TEST_F(MineNavigationTest, SignOutFromSettingsEndsTheSessionAndGoesHome) {
    signIn("1001");
    open();
    // Section 3, row 2 is the sign-out row. Confirming it sends one logout request, clears the
    // client id and asks Sections to switch to tag 10002.
    tapRow(3, 2);
    ASSERT_TRUE(ui::testing::pressAlertButton("确定"));
    clock_->advance(1);
    settle();
    EXPECT_EQ(stub_->count("/mobile_app/user/logout.php"), 1u);
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());
    EXPECT_EQ(sections_->tags, std::vector<int>{10002});
}

TEST_F(MineNavigationTest, ASignOutTheServiceRefusesKeepsTheSession) {
    signIn("1001");
    // Three scripted 500 answers cover every logout attempt; the settings page test counts three
    // requests for a refusal. The session, the current section and the failure notice are then
    // checked.
    stub_->script("/mobile_app/user/logout.php",
                  {StubAnswer::http(500), StubAnswer::http(500), StubAnswer::http(500)});
    open();
    tapRow(3, 2);
    ASSERT_TRUE(ui::testing::pressAlertButton("确定"));
    clock_->advance(1);
    settle();
    EXPECT_EQ(net_work_fun::net_fun_instance()->_send_client_id(),
              std::optional<std::string>("1001"));
    EXPECT_TRUE(sections_->tags.empty());
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"退出失败"});
}

}  // namespace
}  // namespace zorvan::testing
