/*
 * Checks the home navigation as the shell container builds it. SetUp puts a web_view_controller in
 * a window, switches it to the home section and takes the navigation it reports, so tests act on
 * the container's own instance. Tests push placeholder screens, trigger a request, advance the UI
 * and use atHome to check that only the home controller remains on the same navigation. They cover
 * going home, closing, ranked-list links under different network states and which result list a
 * search opens.
 */
#include "sections/lists/qiv_hot_navigation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/web_view_controller.h"
#include "kit/placeholder_screen.h"
#include "kit/section_tags.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRHotRankController.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/KeySearchSortController.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "sections/lists/qiv_list_nav.h"
#include "service/GRHotRankData.h"
#include "src/app/shell_test_fixture.h"

namespace zorvan::testing {
namespace {

// The home section as the container shows it, with screens pushed on it.
class HomeNavigationTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        container_ = std::make_shared<web_view_controller>();
        container_->init();
        window_->setRootViewController(container_);
        window_->makeKeyAndVisible();
        // The cast fails the setup if the shown navigation is not the home one.
        container_->switch_view_by_tag_info(kSectionHome, nullptr);
        nav_ = std::dynamic_pointer_cast<qiv_hot_navigation>(container_->pre_nav());
        ASSERT_TRUE(nav_);
    }
    void TearDown() override {
        nav_.reset();
        container_.reset();
        window_.reset();
        // Draining runs work queued by the releases before the shell fixture ends.
        fnd::RunLoop::main().drainTasks();
        ShellTest::TearDown();
    }
    void pushScreens(int count) {
        for (int i = 0; i < count; ++i)
            nav_->pushViewController_animated(fnd::make<placeholder_screen>(), false);
    }
    // The container pointer check catches a rebuilt section; the stack check catches screens left
    // pushed.
    bool atHome() const {
        return container_->pre_nav() == nav_ && nav_->viewControllers().size() == 1 &&
               std::dynamic_pointer_cast<qiv_hot_ctl>(nav_->topViewController());
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<web_view_controller> container_;
    std::shared_ptr<qiv_hot_navigation> nav_;
};

TEST_F(HomeNavigationTest, GoingHomePopsToTheFirstScreenInsteadOfRebuildingTheSection) {
    struct Case {
        const char* what;
        std::function<void(qiv_hot_navigation&)> trigger;
    };
    // Each trigger runs after two screens are pushed and must pop back to the existing section
    // rather than build a new one.
    const std::vector<Case> cases = {
        {"home asked for", [](qiv_hot_navigation& nav) { nav.show_qiv_web_view(); }},
        {"re-login cancelled", [](qiv_hot_navigation& nav) { nav.qiv_relogin_cancel(); }},
        {"signed out",
         [](qiv_hot_navigation&) {
             // Sign-out reaches the navigation only through the notification centre.
             fnd::NotificationCenter::defaultCenter().post(base_model_nav_ctl::kLogoutNotification);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pushScreens(2);
        c.trigger(*nav_);
        ui::testing::advance(1);
        EXPECT_TRUE(atHome());
        EXPECT_FALSE(nav_->view()->isHidden());
    }
}

// The first close pops the one pushed screen; the second, at the root, hides the section but keeps
// it in its superview.
TEST_F(HomeNavigationTest, ClosingPopsAndAtTheFirstScreenOnlyHidesTheSection) {
    pushScreens(1);
    nav_->close_view();
    ui::testing::advance(1);
    EXPECT_TRUE(atHome());
    EXPECT_FALSE(nav_->view()->isHidden());

    std::weak_ptr<qiv_hot_navigation> weak = nav_;
    nav_->close_view();
    // The hide is checked only after queued tasks have run.
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(nav_->view()->isHidden());
    EXPECT_TRUE(nav_->view()->superview()) << "the section stays in the container";
    EXPECT_TRUE(atHome());
    nav_.reset();
    // The weak pointer outlives the reset because the container still holds a strong reference.
    EXPECT_FALSE(weak.expired()) << "the container still holds the section";
}

TEST_F(HomeNavigationTest, MoreLinksGoThroughTheRouterWhenOnline) {
    struct Case {
        const char* what;
        net::NetworkState network;
        std::string address;  // empty with no record
        bool record;
        const char* query;  // of the ranked list opened; nullptr: nothing opens
        bool notice;
    };
    // Online with an address opens a ranked list whose query is taken from the address; offline
    // shows the notice and opens nothing; an empty address or a missing record opens nothing and
    // shows no notice.
    const std::vector<Case> cases = {
        {"ranked list", net::NetworkState::Mobile,
         "zorvan://goto?pid=1220046&query=17&type=inner_app", true, "17", false},
        {"offline", net::NetworkState::None, "zorvan://goto?pid=1220046&query=17&type=inner_app",
         true, nullptr, true},
        {"no address", net::NetworkState::WiFi, "", true, nullptr, false},
        {"no record", net::NetworkState::WiFi, "", false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net::Reachability::setOverride(c.network);
        std::shared_ptr<GRHotRankData> data;
        if (c.record) {
            data = std::make_shared<GRHotRankData>();
            data->setQueryStyleStr(c.address);
        }
        nav_->open_hot_more_view_by_data(data);
        ui::testing::advance(1);
        auto rank = std::dynamic_pointer_cast<GRHotRankController>(nav_->topViewController());
        if (c.query) {
            ASSERT_TRUE(rank);
            EXPECT_EQ(rank->data()->queryStyleStr(), c.query);
        } else {
            EXPECT_TRUE(atHome());
        }
        auto alert = topAlert();
        EXPECT_EQ(alert != nullptr, c.notice);
        if (alert) {
            EXPECT_EQ(alert->message(), "没网络!");
        }
        // Closing alerts and popping to root lets each case start at home with no notice showing.
        closeAlerts();
        nav_->popToRootViewControllerAnimated(false);
    }
    // A screen holding some navigation weakly finds out this way whether it answers.
    std::shared_ptr<nav_request_delegate> home = nav_;
    // The list navigation answers navigation requests but not the more-and-web ones, so its cast
    // yields null.
    std::shared_ptr<nav_request_delegate> list = std::make_shared<qiv_list_nav>();
    EXPECT_TRUE(std::dynamic_pointer_cast<hot_more_and_web_delegate>(home));
    EXPECT_FALSE(std::dynamic_pointer_cast<hot_more_and_web_delegate>(list));
}

TEST_F(HomeNavigationTest, ASearchOpensTheResultListOfItsKind) {
    struct Case {
        int kind;
        const char* opens;  // nullptr: nothing
    };
    // Only the two named kinds open a list; 2 and -1 leave the stack untouched.
    const std::vector<Case> cases = {
        {GRSearchSortData::kStyleList, "FoundSearchSortController"},
        {GRSearchSortData::kKeywordList, "KeySearchSortController"},
        {2, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto data = std::make_shared<GRSearchSortData>();
        data->setKeyWord("abc");
        data->setSearchSortCtlType(c.kind);
        nav_->open_search_view_by_data(data);
        ui::testing::advance(1);
        if (!c.opens) {
            EXPECT_TRUE(atHome());
            continue;
        }
        auto list = std::dynamic_pointer_cast<SearchSortControllerBase>(nav_->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->className(), c.opens);
        EXPECT_EQ(list->data(), data);
        // Both delegates of the opened list must point back at this navigation.
        for (const auto& d : {list->nav_delegate(), list->web_delegate()})
            EXPECT_EQ(d.lock().get(), static_cast<nav_request_delegate*>(nav_.get()));
        nav_->popToRootViewControllerAnimated(false);
    }
    // Null data opens nothing, checked without advancing.
    nav_->open_search_view_by_data(nullptr);
    EXPECT_TRUE(atHome());
}

}  // namespace
}  // namespace zorvan::testing
