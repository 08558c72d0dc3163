// The navigation base: the link router's table through the screens it pushes, the shared
// transitions, closing, and the forced sign-out alert.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <type_traits>

#include "app/web_view_controller.h"
#include "kit/section_tags.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/card/ModelCardController.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/PhotographerEditorController.h"
#include "sections/chat/ChatInfoSetView.h"
#include "sections/chat/GRChatView.h"
#include "sections/chat/message_view_ctl_new.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRFoundController.h"
#include "sections/lists/GRHotController.h"
#include "sections/lists/GRHotRankController.h"
#include "sections/lists/KeySearchSortController.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "sections/lists/qiv_hot_navigation.h"
#include "sections/lists/qiv_list_3p_ctl.h"
#include "sections/mine/FollowFanListControl.h"
#include "sections/mine/complain_view_controller.h"
#include "sections/mine/qiv_model_pj_ctl.h"
#include "sections/web/my_web_view_controller.h"
#include "shell_test_fixture.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

// SetUp builds a window whose root is an initialised web_view_controller and selects home. nav()
// always reads the container's current pre_nav, so after a section switch it returns the new
// navigation.
class NavigationBaseTest : public ShellTest {
  public:
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        container_ = std::make_shared<web_view_controller>();
        container_->init();
        window_->setRootViewController(container_);
        window_->makeKeyAndVisible();
        container_->switch_view_by_tag_info(kSectionHome, nullptr);
    }
    // The container is released before draining, so a navigation it let go can finish its queued
    // work before ShellTest::TearDown.
    void TearDown() override {
        container_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ShellTest::TearDown();
    }

    std::shared_ptr<base_model_nav_ctl> nav() const { return container_->pre_nav(); }
    std::shared_ptr<ui::ViewController> top() const { return nav()->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    // A weak reference counts as the navigation only while it is alive and points to the same
    // object as nav(). The dynamic_cast lets a screen's reference held under any role interface be
    // compared with it, and an expired reference gives false.
    bool isNav(const nav_request_ref& ref) const {
        auto d = ref.lock();
        return d && dynamic_cast<base_model_nav_ctl*>(d.get()) == nav().get();
    }
    // A section whose navigation keeps the shared closing and going home; the home
    // navigation has its own (it pops to its first screen). The home section it replaces is
    // let go once the current event ends.
    void useSharedSection() {
        // Draining runs the tasks left from the switch, and with them the release of the replaced
        // home section, before the test goes on.
        container_->switch_view_by_tag_info(kSectionList, nullptr);
        fnd::RunLoop::main().drainTasks();
    }
    // After opening the link, the clock is advanced 1 s before the caller inspects the stack.
    void route(const std::string& url) {
        nav()->open_web_from_set_with_url(url);
        ui::testing::advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<web_view_controller> container_;
    using ShellTest::stub_;
};

// Each row is one link. For inner_app links, pid picks the screen and query fields fill its data.
// A card link needs user_id. Unknown pids, other types and inner_web links without an address push
// nothing. Links without a type and plain web links open in my_web_view_controller.
TEST_F(NavigationBaseTest, ApplicationLinksOpenTheScreensOfTheirTable) {
    using Check = std::function<void(NavigationBaseTest&)>;
    struct Case {
        std::string url;
        Check check;  // empty: nothing is pushed
    };
    const std::vector<Case> cases = {
        {"zorvan://goto?user_id=42&pid=1220025&type=inner_app",
         [](NavigationBaseTest& t) {
             auto card = t.topAs<ModelCardController>();
             ASSERT_TRUE(card);
             // Every delegate role the card holds must point back to the navigation that pushed
             // it.
             EXPECT_EQ(card->data()->toUserId(), "42");
             for (const auto& d :
                  {card->nav_delegate(), card->chet_delegate(), card->model_card_delegate(),
                   card->web_delegate(), card->model_trans_delegate(), card->editor_delegate(),
                   card->login_delegate()})
                 EXPECT_TRUE(t.isNav(d));
         }},
        {"zorvan://goto?user_id=43&pid=1220026&type=inner_app",
         [](NavigationBaseTest& t) {
             EXPECT_EQ(t.topAs<ModelCardController>()->data()->toUserId(), "43");
         }},
        {"zorvan://goto?pid=1220025&type=inner_app", {}},
        {"zorvan://goto?pid=1220046&type=inner_app",
         [](NavigationBaseTest& t) {
             auto rank = t.topAs<GRHotRankController>();
             ASSERT_TRUE(rank);
             // With no query in the link, the rank screen falls back to style "00" and limit
             // "0,20".
             EXPECT_EQ(rank->data()->queryStyleStr(), "00");
             EXPECT_EQ(rank->data()->queryLimitStr(), "0,20");
             EXPECT_TRUE(t.isNav(rank->nav_delegate()) && t.isNav(rank->web_delegate()));
         }},
        {"zorvan://goto?pid=1220046&query=17&type=inner_app",
         [](NavigationBaseTest& t) {
             EXPECT_EQ(t.topAs<GRHotRankController>()->data()->queryStyleStr(), "17");
         }},
        {"zorvan://goto?pid=1220045&tag=%E6%B1%89%E6%9C%8D&type=inner_app",
         [](NavigationBaseTest& t) {
             auto found = t.topAs<FoundSearchSortController>();
             ASSERT_TRUE(found);
             // The percent-encoded tag reaches the search data decoded, with an empty keyword and
             // sort type 0.
             EXPECT_EQ(found->data()->foundStyleStr(), "汉服");
             EXPECT_EQ(found->data()->keyWord(), "");
             EXPECT_EQ(found->data()->searchSortCtlType(), 0);
             EXPECT_TRUE(t.isNav(found->nav_delegate()) && t.isNav(found->web_delegate()));
         }},
        {"zorvan://goto?pid=1220073&user_id=7&type=inner_app",
         [](NavigationBaseTest& t) {
             auto list = t.topAs<FollowFanListControl>();
             ASSERT_TRUE(list);
             // pid 1220073 gives friendsType 1, and the next row, pid 1220074, gives 0, for the
             // same user_id.
             EXPECT_EQ(list->data()->friendsType(), 1);
             EXPECT_EQ(list->data()->userId(), "7");
             EXPECT_TRUE(t.isNav(list->nav_delegate()) && t.isNav(list->trans_delegate()));
         }},
        {"zorvan://goto?pid=1220074&user_id=7&type=inner_app",
         [](NavigationBaseTest& t) {
             EXPECT_EQ(t.topAs<FollowFanListControl>()->data()->friendsType(), 0);
         }},
        {"zorvan://goto?pid=1220006&type=inner_app",
         [](NavigationBaseTest& t) {
             auto found = t.topAs<GRFoundController>();
             ASSERT_TRUE(found);
             EXPECT_TRUE(t.isNav(found->data()->delegate()));
             // The found screen's data names the screen itself as its controller, while the hot
             // screen's data below names the navigation.
             EXPECT_EQ(found->data()->controller().lock(), found);
             EXPECT_TRUE(t.isNav(found->nav_delegate()) && t.isNav(found->web_delegate()));
         }},
        {"zorvan://goto?pid=1220005&type=inner_app",
         [](NavigationBaseTest& t) {
             auto hot = t.topAs<GRHotController>();
             ASSERT_TRUE(hot);
             EXPECT_TRUE(t.isNav(hot->data()->delegate()));
             EXPECT_EQ(hot->data()->controller().lock(), t.nav());
         }},
        {"zorvan://goto?pid=1220001&keyword_query=abc&type=inner_app",
         [](NavigationBaseTest& t) {
             auto list = t.topAs<qiv_list_ctl>();
             ASSERT_TRUE(list);
             // A keyword link must open the plain list controller, not its qiv_list_3p_ctl
             // subclass.
             EXPECT_FALSE(std::dynamic_pointer_cast<qiv_list_3p_ctl>(list));
             EXPECT_EQ(list->keyword(), std::optional<std::string>("abc"));
             EXPECT_TRUE(t.isNav(list->web_call_delegate()) && t.isNav(list->chet_delegate()));
         }},
        {"zorvan://goto?pid=1220076&type=inner_app",
         [](NavigationBaseTest& t) {
             auto list = t.topAs<qiv_list_3p_ctl>();
             ASSERT_TRUE(list);
             EXPECT_EQ(list->keyword(), std::nullopt);
             EXPECT_TRUE(t.isNav(list->nav_delegate()) && t.isNav(list->web_call_delegate()));
         }},
        {"zorvan://goto?pid=999&type=inner_app", {}},
        {"zorvan://goto?pid=1220005&type=other", {}},
        {"zorvan://goto?type=inner_web", {}},
        {"zorvan://goto?type=inner_web&wifi_url=https%3A%2F%2Fm.example%2Fw&showtitle=1",
         [](NavigationBaseTest& t) {
             auto web = t.topAs<my_web_view_controller>();
             ASSERT_TRUE(web);
             EXPECT_EQ(web->loadedUrl(), "https://m.example/w")
                 << "the Wi-Fi address off Wi-Fi too";
             EXPECT_TRUE(web->showsTitle());
         }},
        {"zorvan://goto?pid=1220005",
         [](NavigationBaseTest& t) {
             auto web = t.topAs<my_web_view_controller>();
             ASSERT_TRUE(web);
             EXPECT_EQ(web->loadedUrl(), "zorvan://goto?pid=1220005");
             EXPECT_FALSE(web->showsTitle());
         }},
        {"http://m.example/page?a=1",
         [](NavigationBaseTest& t) {
             auto web = t.topAs<my_web_view_controller>();
             ASSERT_TRUE(web);
             EXPECT_EQ(web->loadedUrl(), "http://m.example/page?a=1");
             // The base takes the API host's scheme from the settings, not a fixed "http".
             EXPECT_EQ(
                 web->baseUrl(),
                 "https://127.0.0.1:" + std::to_string(t.stub_->server().port()) + "/mobile/app");
             for (const auto& d : {web->delegate(), web->chet_delegate(), web->web_delegate(),
                                   web->login_delegate()})
                 EXPECT_TRUE(t.isNav(d));
             // The pushed web view fills the navigation view's bounds.
             EXPECT_EQ(web->view()->frame(), t.nav()->view()->bounds());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each row restarts from home so the stack holds one screen; a row that pushes must leave
        // exactly two.
        container_->switch_view_by_tag_info(kSectionHome, nullptr);
        auto root = top();
        route(c.url);
        if (!c.check) {
            EXPECT_EQ(top(), root);
            continue;
        }
        ASSERT_NE(top(), root);
        EXPECT_EQ(nav()->viewControllers().size(), 2u);
        c.check(*this);
    }
    // None of the table's links may be handed to the system to open.
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

// For outside_web links, the url parameter is used off Wi-Fi and wifi_url on Wi-Fi. Only http and
// https addresses reach openedURLs; file, javascript and tel schemes, or a missing url, open
// nothing. No row pushes a screen.
TEST_F(NavigationBaseTest, OutsideLinksOpenOnlyWebAddressesWithTheSystem) {
    struct Case {
        std::string url;
        net::NetworkState network;
        std::string opened;  // "" for none
    };
    const std::vector<Case> cases = {
        {"zorvan://"
         "g?type=outside_web&url=https%3A%2F%2Fa.example%2F1&wifi_url=https%3A%2F%2Fw.example%2F1",
         net::NetworkState::Mobile, "https://a.example/1"},
        {"zorvan://"
         "g?type=outside_web&url=https%3A%2F%2Fa.example%2F1&wifi_url=https%3A%2F%2Fw.example%2F1",
         net::NetworkState::WiFi, "https://w.example/1"},
        {"zorvan://g?type=outside_web&url=http%3A%2F%2Fa.example%2F2", net::NetworkState::Mobile,
         "http://a.example/2"},
        {"zorvan://g?type=outside_web&url=file%3A%2F%2F%2Fetc%2Fpasswd", net::NetworkState::Mobile,
         ""},
        {"zorvan://g?type=outside_web&url=javascript%3Aalert(1)", net::NetworkState::Mobile, ""},
        {"zorvan://g?type=outside_web&url=tel%3A10086", net::NetworkState::Mobile, ""},
        {"zorvan://g?type=outside_web", net::NetworkState::Mobile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Opened URLs are cleared and the network state is forced for each row.
        ui::Application::resetShared();
        net::Reachability::setOverride(c.network);
        auto root = top();
        route(c.url);
        EXPECT_EQ(top(), root);
        const auto& opened = ui::Application::shared().openedURLs();
        if (c.opened.empty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    }
}

// Without a network, a web address and an app link both leave the stack as it was and show the
// no-network alert. Closing alerts each round keeps topAlert() on the current one.
TEST_F(NavigationBaseTest, WithoutNetworkEveryAddressShowsANoticeAndOpensNothing) {
    net::Reachability::setOverride(net::NetworkState::None);
    for (std::string url :
         {"http://m.example/", "zorvan://goto?user_id=1&pid=1220025&type=inner_app"}) {
        auto root = top();
        route(url);
        EXPECT_EQ(top(), root);
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "没网络!");
        closeAlerts();
    }
}

// Each pair is one call on the navigation and a check of the screen it pushed. Every round starts
// from home, expects two screens, then closes back to one.
TEST_F(NavigationBaseTest, SharedTransitionsPushTheirScreensWithTheNavigationAsDelegate) {
    using Op = std::function<void(base_model_nav_ctl&)>;
    using Check = std::function<void(NavigationBaseTest&)>;
    auto card = std::make_shared<ModelCardData>();
    card->setToUserId("9");
    auto fans = std::make_shared<FollowFanListData>();
    auto user = std::make_shared<GRUserObject>();
    const std::vector<std::pair<Op, Check>> cases = {
        {[](auto& n) { n.complain_with_send_rec("1", "2"); },
         [](auto& t) {
             // t has a dependent type inside the generic lambda, so the member template call needs
             // the template keyword.
             auto s = t.template topAs<complain_view_controller>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->sendId() + s->recId(), "12");
             EXPECT_TRUE(t.isNav(s->complain_delegate()));
         }},
        {[](auto& n) { n.chet_list_with_send_id_with_rec_id_with_name("1", "2", "Ann"); },
         [](auto& t) {
             auto s = t.template topAs<message_view_ctl_new>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->recId(), "2");
             EXPECT_EQ(s->sendId(), "1");
             EXPECT_EQ(s->peerName(), "Ann");
             EXPECT_TRUE(t.isNav(s->delegate()) && t.isNav(s->nav_delegate()));
         }},
        {[](auto& n) { n.model_card_trans_pj("5"); },
         [](auto& t) {
             auto s = t.template topAs<qiv_model_pj_ctl>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->userId(), "5");
             EXPECT_TRUE(t.isNav(s->model_pj_delegate()));
         }},
        {[fans](auto& n) { n.model_card_trans_follow(fans); },
         [fans](auto& t) { EXPECT_EQ(t.template topAs<FollowFanListControl>()->data(), fans); }},
        {[card](auto& n) { n.model_fans_follow_trans_model_card(card); },
         [card](auto& t) { EXPECT_EQ(t.template topAs<ModelCardController>()->data(), card); }},
        {[user](auto& n) { n.message_select_right_by_obj(user); },
         [user](auto& t) {
             auto s = t.template topAs<ChatInfoSetView>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->userObject(), user);
             EXPECT_TRUE(t.isNav(s->nav_delegate()) && t.isNav(s->chet_delegate()));
         }},
        {[](auto& n) { n.check_all_kapian_by_id("8"); },
         [](auto& t) { EXPECT_EQ(t.template topAs<GRChatView>()->userId(), "8"); }},
        {[](auto& n) { n.model_card_trans_model(); },
         [](auto& t) {
             auto s = t.template topAs<ModelCardEditorController>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->data()->editorEntry(), 0);
             EXPECT_TRUE(t.isNav(s->nav_delegate()));
         }},
        {[](auto& n) { n.model_card_trans_photographer(); },
         [](auto& t) { EXPECT_TRUE(t.template topAs<PhotographerEditorController>()); }},
        {[](auto& n) { n.login_view(); },
         [](auto& t) {
             auto s = t.template topAs<kitrel_login_view>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->type(), 0);
             EXPECT_TRUE(t.isNav(s->nav_delegate()));
             // login_view leaves the screen's login delegate empty, while relogin_view below sets
             // it to the navigation and uses type 2 instead of 0.
             EXPECT_TRUE(s->login_delegate().expired());
         }},
        {[](auto& n) { n.relogin_view(); },
         [](auto& t) {
             auto s = t.template topAs<kitrel_login_view>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->type(), 2);
             EXPECT_TRUE(t.isNav(s->login_delegate()));
         }},
        {[](auto& n) {
             auto data = std::make_shared<GRSearchSortData>();
             // Search data marked as a keyword list opens KeySearchSortController.
             data->setSearchSortCtlType(GRSearchSortData::kKeywordList);
             n.open_search_view_by_data(data);
         },
         [](auto& t) { EXPECT_TRUE(t.template topAs<KeySearchSortController>()); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        container_->switch_view_by_tag_info(kSectionHome, nullptr);
        cases[i].first(*nav());
        ui::testing::advance(1);
        ASSERT_EQ(nav()->viewControllers().size(), 2u);
        cases[i].second(*this);
        // Closing pops back to the section's first screen.
        nav()->close_view();
        ui::testing::advance(1);
        EXPECT_EQ(nav()->viewControllers().size(), 1u);
    }
}

TEST_F(NavigationBaseTest, EachRoleAScreenHoldsItsNavigationInReachesIt) {
    // A screen keeps its navigation weakly as the role it needs; through any role, the one
    // navigation answers, and the screen it opens closes through the closing role.
    using Open = std::function<void(const std::shared_ptr<base_model_nav_ctl>&)>;
    auto card = std::make_shared<ModelCardData>();
    card->setToUserId("9");
    auto user = std::make_shared<GRUserObject>();
    // through(role, request) returns an opener that turns the navigation's shared_ptr into a
    // weak_ptr of the role type, locks it, and calls request through that role. The conversion
    // compiles only if base_model_nav_ctl derives from the role.
    auto through = [](auto role, auto request) -> Open {
        return [request](const std::shared_ptr<base_model_nav_ctl>& n) {
            std::weak_ptr<typename decltype(role)::type> held = n;
            request(*held.lock());
        };
    };
    const std::vector<std::pair<const char*, Open>> cases = {
        {"chet_list_delegate",
         through(std::type_identity<chet_list_delegate>{},
                 [](auto& d) { d.chet_list_with_send_id_with_rec_id_with_name("1", "2", "林"); })},
        {"model_card_trans_delegate", through(std::type_identity<model_card_trans_delegate>{},
                                              [](auto& d) { d.model_card_trans_pj("5"); })},
        {"model_fans_follow_trans_delegate",
         through(std::type_identity<model_fans_follow_trans_delegate>{},
                 [card](auto& d) { d.model_fans_follow_trans_model_card(card); })},
        {"message_end_delegate", through(std::type_identity<message_end_delegate>{},
                                         [user](auto& d) { d.message_select_right_by_obj(user); })},
        {"web_call_back_delegate", through(std::type_identity<web_call_back_delegate>{},
                                           [](auto& d) { d.complain_with_send_rec("1", "2"); })},
        {"chet_info_delegate", through(std::type_identity<chet_info_delegate>{},
                                       [](auto& d) { d.check_all_kapian_by_id("8"); })},
        {"model_card_trans_model_delegate",
         through(std::type_identity<model_card_trans_model_delegate>{},
                 [card](auto& d) { d.model_card_trans_model_card(card); })},
        {"model_card_edit_delegate", through(std::type_identity<model_card_edit_delegate>{},
                                             [](auto& d) { d.model_card_trans_photographer(); })},
        {"login_view_delegate",
         through(std::type_identity<login_view_delegate>{}, [](auto& d) { d.login_view(); })},
        {"register_view_delegate", through(std::type_identity<register_view_delegate>{},
                                           [](auto& d) { d.model_card_trans_model(); })},
        {"qiv_relogin_delegate",
         through(std::type_identity<qiv_relogin_delegate>{}, [](auto& d) { d.relogin_view(); })},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        container_->switch_view_by_tag_info(kSectionHome, nullptr);
        open(nav());
        ui::testing::advance(1);
        ASSERT_EQ(nav()->viewControllers().size(), 2u);
        // Closing is reached through the close_nav_from_current_view role alone, again from a
        // weak_ptr.
        std::weak_ptr<close_nav_from_current_view> closer = nav();
        closer.lock()->close_view();
        ui::testing::advance(1);
        EXPECT_EQ(nav()->viewControllers().size(), 1u);
    }
}

// Once home is selected, the container no longer holds the list navigation. Closing that
// navigation at its root takes its view out of the hierarchy, yet the object stays alive until the
// main loop's pending tasks are drained.
TEST_F(NavigationBaseTest, ClosingAtTheRootLeavesTheContainerAndLivesUntilTheEventEnds) {
    useSharedSection();
    std::weak_ptr<base_model_nav_ctl> weak = nav();
    auto view = nav()->view();
    auto keep = container_->pre_nav();
    container_->switch_view_by_tag_info(kSectionHome, nullptr);  // the container lets go
    keep->close_view();
    keep.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_FALSE(view->superview());
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(weak.expired());
}

// Two posts of the other-device notice show one alert and sign out at once. Button 1 posts logout
// once and rebuilds home.
TEST_F(NavigationBaseTest, ForcedSignOutShowsOneAlertUntilAButtonIsChosen) {
    useSharedSection();
    signIn("1001");
    auto logout = record(base_model_nav_ctl::kLogoutNotification);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(base_model_nav_ctl::kOtherDeviceNotification);
    center.post(base_model_nav_ctl::kOtherDeviceNotification);
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    auto alert = topAlert();
    EXPECT_EQ(alert->tag(), base_model_nav_ctl::kReloginAlertTag);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "另一台机器登录本账号");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "重新登录");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id()) << "signed out at once";

    // "确定" brings everyone home.
    auto before = nav();
    ASSERT_TRUE(ui::testing::pressAlertButton(1));
    ui::testing::advance(1);
    EXPECT_EQ(logout->size(), 1u);
    // A different navigation object shows home was rebuilt rather than popped, and its first
    // screen is qiv_hot_ctl.
    EXPECT_NE(nav(), before);
    EXPECT_TRUE(std::dynamic_pointer_cast<qiv_hot_ctl>(top()));

    // Nobody signed in: nothing to show.
    center.post(base_model_nav_ctl::kTokenRefusedNotification);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());

    // Signed in again, the next notice shows an alert again.
    signIn("1001");
    // After a new sign-in, a refused token shows an alert again, this time with a different
    // message from the other-device one.
    center.post(base_model_nav_ctl::kTokenRefusedNotification);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "账号信息过期");
}

TEST_F(NavigationBaseTest, ReloginFromTheAlertAndItsCancelGoHome) {
    useSharedSection();
    signIn("1001");
    // Posted from a request thread: the poster does not wait for the main thread.
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post(
            base_model_nav_ctl::kTokenRefusedNotification);
    }).join();
    // The post came from another thread, so the alert appears only once the main loop runs.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlertViews().empty(); }));
    ASSERT_TRUE(ui::testing::pressAlertButton(0));
    ui::testing::advance(1);
    auto login = topAs<kitrel_login_view>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type(), 2);
    // While the re-login screen is open, login_check_over stays false.
    EXPECT_FALSE(nav()->login_check_over());
    auto before = nav();
    // Cancelling the re-login replaces the navigation and lands on the home screen.
    login->cancel();
    ui::testing::advance(1);
    EXPECT_NE(nav(), before) << "cancelling a re-login rebuilds home";
    EXPECT_TRUE(std::dynamic_pointer_cast<qiv_hot_ctl>(top()));
}

}  // namespace
}  // namespace zorvan::testing
