// The section container: which stack each tag builds, switching by the bottom bar, sections
// that need a signed-in user, and the home section with an unread badge as a picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/web_view_controller.h"
#include "gfx/pango_text_measurer.h"
#include "kit/section_tags.h"
#include "net/http_client.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/chat/GRMessageFriendController.h"
#include "sections/chat/message_nav.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "sections/lists/qiv_hot_navigation.h"
#include "sections/lists/qiv_list_ctl.h"
#include "sections/lists/qiv_list_nav.h"
#include "sections/mine/my_information.h"
#include "sections/mine/my_navigation.h"
#include "shell_test_fixture.h"
#include "src/sections/lists/home_screen_fixture.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

class SectionContainerTest : public ShellTest {
  protected:
    // Builds a window the size of the main screen, with an initialised container as its root, and
    // shows it, so taps and renders in the tests act on a displayed hierarchy.
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        container_ = std::make_shared<web_view_controller>();
        container_->init();
        window_->setRootViewController(container_);
        window_->makeKeyAndVisible();
    }
    // Drops the container and window first, then drains the main run loop, so any stack whose
    // release was posted as a task is freed before the shell fixture ends; see
    // ReleasedStackLivesUntilTheEventEnds.
    void TearDown() override {
        container_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ShellTest::TearDown();
    }

    // The bottom of the current navigation stack, or null when there is no stack or it holds no
    // screen; topScreen below gives the last pushed screen instead, such as a sign-in.
    std::shared_ptr<ui::ViewController> rootScreen() const {
        auto nav = container_->pre_nav();
        return nav && !nav->viewControllers().empty() ? nav->viewControllers().front() : nullptr;
    }
    std::shared_ptr<ui::ViewController> topScreen() const {
        auto nav = container_->pre_nav();
        return nav ? nav->topViewController() : nullptr;
    }
    // Null for home, list and mine roots, so the helpers below try those kinds one after another.
    std::shared_ptr<section_root_screen> sectionScreen() const {
        return std::dynamic_pointer_cast<section_root_screen>(rootScreen());
    }
    // The bottom bar and section of the root screen; home and list have their own screen kinds.
    std::shared_ptr<qiv_bottom_bar> rootBar() const {
        if (auto screen = sectionScreen()) return screen->bottomBar();
        if (auto mine = std::dynamic_pointer_cast<my_information>(rootScreen()))
            return mine->bottomBar();
        if (auto list = std::dynamic_pointer_cast<qiv_list_ctl>(rootScreen()))
            return list->bottomBar();
        // Reached only when none of the first three kinds matched; null when the root is not a
        // home screen either.
        auto home = std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen());
        return home ? home->bottomBar() : nullptr;
    }
    int rootSectionIndex() const {
        if (auto screen = sectionScreen()) return screen->sectionIndex();
        if (auto mine = std::dynamic_pointer_cast<my_information>(rootScreen()))
            return mine->sectionIndex();
        if (auto list = std::dynamic_pointer_cast<qiv_list_ctl>(rootScreen()))
            return list->sectionIndex();
        auto home = std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen());
        // 0 when the root matches none of the four kinds.
        return home ? home->sectionIndex() : 0;
    }
    // True only when the weak reference still resolves and points at the very navigation the
    // container holds now, so an expired delegate, or one left on a replaced stack, fails.
    bool isNav(const nav_request_ref& ref) const {
        auto nav = ref.lock();
        return nav && dynamic_cast<base_model_nav_ctl*>(nav.get()) == container_->pre_nav().get();
    }
    // The ASSERTs here only return from this helper, so a test calling it goes on after a failed
    // tap; advance(1) lets the switch caused by the tap run before the caller checks.
    void tapBar(int index) {
        auto bar = rootBar();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(ui::testing::tap(*bar->buttonAtIndex(index)));
        ui::testing::advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<web_view_controller> container_;
};

// Signs in first because messages and mine fall back to home without a user, as a later test
// shows.
TEST_F(SectionContainerTest, EachTagBuildsItsSectionWithTheNavigationAsDelegate) {
    signIn("1001");
    container_->switch_view_by_tag_info(kSectionList, {{"keyword_query", "汉服"}});
    ASSERT_TRUE(std::dynamic_pointer_cast<qiv_list_nav>(container_->pre_nav()));
    auto list = std::dynamic_pointer_cast<qiv_list_ctl>(rootScreen());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->keyword(), std::optional<std::string>("汉服"));
    // Each delegate is held weakly and must name the list navigation that this switch just built.
    EXPECT_TRUE(isNav(list->web_call_delegate()) && isNav(list->chet_delegate()) &&
                isNav(list->login_delegate()));
    // A null info gives a list with no keyword, so nothing from the previous switch carries over.
    container_->switch_view_by_tag_info(kSectionList, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<qiv_list_ctl>(rootScreen())->keyword(), std::nullopt);

    container_->switch_view_by_tag_info(kSectionMessages, nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<message_nav>(container_->pre_nav()));
    auto messages = std::dynamic_pointer_cast<GRMessageFriendController>(rootScreen());
    ASSERT_TRUE(messages);
    // The messages screen takes the id given to signIn.
    EXPECT_EQ(messages->qivId(), "1001");
    EXPECT_TRUE(messages->messageListShown());
    EXPECT_TRUE(isNav(messages->grp_delegate()) && isNav(messages->data()->delegate()));

    container_->switch_view_by_tag_info(kSectionMine, nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<my_navigation>(container_->pre_nav()));
    auto mine = std::dynamic_pointer_cast<my_information>(rootScreen());
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->qivId(), "1001");
    EXPECT_TRUE(isNav(mine->web_delegate()) && isNav(mine->my_bar_delegate()));

    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<qiv_hot_navigation>(container_->pre_nav()));
    auto home = std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen());
    ASSERT_TRUE(home);
    EXPECT_TRUE(isNav(home->web_call_delegate()) && isNav(home->chet_delegate()) &&
                isNav(home->login_delegate()) && isNav(home->city_delegate()) &&
                isNav(home->search_delegate()));
    // After four switches the current navigation's view fills the container and is its only
    // subview, so each switch removed the previous stack's view.
    EXPECT_EQ(container_->pre_nav()->view()->frame(), container_->view()->bounds());
    EXPECT_EQ(container_->view()->subviews().size(), 1u);
}

// 5 is not one of the section tags used here; pre_tag keeps 5 as given while the home screen is
// shown.
TEST_F(SectionContainerTest, UnknownTagShowsHomeAndCloseRebuildsIt) {
    container_->switch_view_by_tag_info(5, nullptr);
    EXPECT_EQ(container_->pre_tag(), 5);
    auto first = rootScreen();
    ASSERT_TRUE(std::dynamic_pointer_cast<qiv_hot_ctl>(first));
    // close_view puts up home again, built anew rather than reusing the stack it had.
    container_->close_view();
    EXPECT_TRUE(std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen()));
    EXPECT_NE(rootScreen(), first) << "a switch builds a fresh stack";
}

// A switch to the same tag still replaces the stack; the old one outlives the switch and is freed
// only when the main run loop runs its queued tasks.
TEST_F(SectionContainerTest, ReleasedStackLivesUntilTheEventEnds) {
    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    std::weak_ptr<base_model_nav_ctl> old = container_->pre_nav();
    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    EXPECT_FALSE(old.expired()) << "released while its own screen may still be calling";
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(old.expired());
}

// Nobody is signed in here, so each of these tags falls back to home and, after one UI step, a
// sign-in of type 0 is pushed on top of it.
TEST_F(SectionContainerTest, MessagesOrMineWithNobodySignedInShowHomeAndTheSignIn) {
    for (int tag : {kSectionMessages, kSectionMine}) {
        SCOPED_TRACE(tag);
        container_->switch_view_by_tag_info(tag, nullptr);
        ui::testing::advance(1);
        EXPECT_EQ(container_->pre_tag(), kSectionHome);
        EXPECT_TRUE(std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen()));
        auto login = std::dynamic_pointer_cast<kitrel_login_view>(topScreen());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->type(), 0);
    }
}

// Each step taps the bar of the screen the previous step built, so the order is one path through
// all four sections; each root's section index equals the index of its button.
TEST_F(SectionContainerTest, BottomBarSwitchesSections) {
    signIn("1001");
    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    struct Step {
        int button;
        int tag;
    };
    for (const Step& s : std::vector<Step>{{qiv_bottom_bar::Messages, kSectionMessages},
                                           {qiv_bottom_bar::Mine, kSectionMine},
                                           {qiv_bottom_bar::List, kSectionList},
                                           {qiv_bottom_bar::Home, kSectionHome}}) {
        SCOPED_TRACE(s.button);
        tapBar(s.button);
        EXPECT_EQ(container_->pre_tag(), s.tag);
        EXPECT_EQ(rootSectionIndex(), s.button);
        EXPECT_TRUE(rootBar()->buttonAtIndex(s.button)->isSelected());
    }
    // A screen ignores its own section's button.
    auto home = rootScreen();
    tapBar(qiv_bottom_bar::Home);
    // Compares pointers: the same root object means no new stack was built.
    EXPECT_EQ(rootScreen(), home);
}

// Signed out, a messages tap changes neither the section, the root screen nor the selected button;
// it only pushes the sign-in.
TEST_F(SectionContainerTest, SignedOutMessagesTapOpensSignInAndKeepsTheSection) {
    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    auto home = rootScreen();
    tapBar(qiv_bottom_bar::Messages);
    EXPECT_EQ(container_->pre_tag(), kSectionHome);
    EXPECT_EQ(rootScreen(), home);
    auto bar = rootBar();
    EXPECT_TRUE(bar->buttonAtIndex(qiv_bottom_bar::Home)->isSelected());
    EXPECT_FALSE(bar->buttonAtIndex(qiv_bottom_bar::Messages)->isSelected());
    auto login = std::dynamic_pointer_cast<kitrel_login_view>(topScreen());
    ASSERT_TRUE(login);
    // A plain sign-in has no login delegate: cancelling closes it.
    EXPECT_TRUE(login->login_delegate().expired());
    // With no login delegate, cancel pops the sign-in itself and home is on top again.
    login->cancel();
    ui::testing::advance(1);
    EXPECT_EQ(topScreen(), home);

    // Signing in closes the sign-in; messages then open.
    tapBar(qiv_bottom_bar::Messages);
    // A successful sign-in only closes the sheet: pre_tag stays home until messages is tapped
    // again below.
    std::dynamic_pointer_cast<kitrel_login_view>(topScreen())->sign_in_succeeded("1001");
    ui::testing::advance(1);
    EXPECT_EQ(topScreen(), home);
    tapBar(qiv_bottom_bar::Messages);
    EXPECT_EQ(container_->pre_tag(), kSectionMessages);
}

// Installs Pango text measuring for this test only, so labels are laid out with real text widths
// in the picture.
TEST_F(SectionContainerTest, HomeWithUnreadBadgeLooksRight) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // The home filled as a user sees it: the service's tiles and adverts with their pictures.
    answerHomeWith(*stub_);
    placeHomeAdvertPictures();
    container_->switch_view_by_tag_info(kSectionHome, nullptr);
    // Puts the unread count 7 on the bar before the first render.
    rootBar()->set_unread_num(7);
    ui::render(*window_);  // lays the rows out
    // Both answers in and handled (the requests start from a background queue).
    fnd::RunLoop::main().runUntil(
        [&] {
            return stub_->count(qiv_hot_tag_model::kTopPath) > 0 &&
                   stub_->count(qiv_hot_tag_model::kAdPath) > 0 &&
                   net::HttpClient::shared().inFlight() == 0;
        },
        10);
    // Then lets background work finish and runs every ready main-loop task until runOnce(0)
    // reports none, so the replies' results reach the screen before the final render.
    fnd::dispatch::waitForBackgroundIdle(10);
    while (fnd::RunLoop::main().runOnce(0)) {
    }
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    EXPECT_TRUE(picture->writePNG(screenPath("app_sections_badge.png")));
    // The body between the bars shows the carousel and tiles, not a white page.
    int coloured = 0, samples = 0;
    // Samples every 9th pixel from row 140 to row 1022, skipping the bars at top and bottom: 99
    // rows by 72 columns make 7128 samples, so over 3564 must have a channel below 200.
    for (int y = 140; y < 1136 - 110; y += 9)
        for (int x = 0; x < 640; x += 9, ++samples) {
            auto px = picture->pixel(x, y);
            if (std::min({px.r, px.g, px.b}) < 200) ++coloured;
        }
    EXPECT_GT(coloured, samples / 2);
    auto home = std::dynamic_pointer_cast<qiv_hot_ctl>(rootScreen());
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->hotBar());
    ASSERT_TRUE(home->adView());
    // Stops the advert view's timer before the fixture tears the window down.
    home->adView()->close_timer();
}

}  // namespace
}  // namespace zorvan::testing
