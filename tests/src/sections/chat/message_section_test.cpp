// The message section's root and navigation: the bottom bar, the switch and its halves, the
// friend groups, and the links the chat parts post when something is tapped.
#include <gtest/gtest.h>

#include <thread>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "sections/chat/GRMessageFriendController.h"
#include "sections/chat/GRMessageFriendData.h"
#include "sections/chat/GRMessageSwitch.h"
#include "sections/chat/message_list_tbl_cell.h"
#include "sections/chat/message_list_tool_view.h"
#include "sections/chat/message_list_view_ctl.h"
#include "sections/chat/message_nav.h"
#include "sections/mine/GRFriendGroupController.h"
#include "sections/mine/GRFriendListController.h"
#include "service/chat/mtqq_fun.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// The messages navigation, with the link router and the section switches recorded.
class RecordingNav : public message_nav {
  public:
    // Each routed link is recorded together with whether the call arrived on the main run loop, so
    // the notice test can check both the order of the links and the thread they came on.
    void open_new_web_view_with_url(const std::string& url) override {
        links.push_back(url);
        onMainThread.push_back(fnd::RunLoop::main().isCurrent());
    }
    // Each section switch only appends its tag. The bottom-bar test compares the whole list after
    // every tap, so a tap that switches nothing shows up as an unchanged list.
    void show_qiv_web_view() override { sections.push_back("home"); }
    void show_mine_web_view() override { sections.push_back("mine"); }
    void show_wai_web_view() override { sections.push_back("list"); }
    std::vector<std::string> links;
    std::vector<bool> onMainThread;
    std::vector<std::string> sections;
};

// The window, the clock and drain come from the chat screen fixture this class builds on.
class MessageSectionTest : public ChatScreenTest {
  protected:
    // The data and the root controller are wired first, then the navigation is built around the
    // root and made the delegate of both. Only then does initMessageList run, because the first
    // test expects the list it builds to carry the navigation as its delegate.
    void open() {
        data_ = fnd::make<GRMessageFriendData>();
        root_ = fnd::make<GRMessageFriendController>();
        root_->initWithData_qiv_id(data_, kOwn);
        nav_ = RecordingNav::createWithRoot<RecordingNav>(root_);
        data_->setDelegate(nav_);
        root_->setGrp_delegate(nav_);
        root_->initMessageList();
        nav_->view()->setFrame(window_->bounds());
        window_->addSubview(nav_->view());
        // Laying out here gives the tests real frames to compare before any tap.
        window_->layoutIfNeeded();
    }
    // This gives null whenever the selected half is not the conversation list, for example while
    // the friend groups are shown.
    std::shared_ptr<message_list_view_ctl> list() const {
        return std::dynamic_pointer_cast<message_list_view_ctl>(root_->selectedView());
    }

    std::shared_ptr<GRMessageFriendData> data_;
    std::shared_ptr<GRMessageFriendController> root_;
    std::shared_ptr<RecordingNav> nav_;
};

// The list holds its delegate weakly, so it is locked and compared as a nav_request_delegate
// pointer rather than as the derived type.
TEST_F(MessageSectionTest, StartsOnTheConversationListAskingTheNavigationToOpenChats) {
    open();
    auto shown = list();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->delegate().lock().get(), static_cast<nav_request_delegate*>(nav_.get()));
    // The switch and the bar lie over the list.
    const auto& subviews = root_->view()->subviews();
    // This finds a view's index among the root's subviews; a view that is missing yields the
    // subview count. A later index draws on top, so the two comparisons check the order list, then
    // top bar, then bottom bar.
    auto at = [&](const ui::View* v) {
        return std::find_if(subviews.begin(), subviews.end(),
                            [v](const auto& s) { return s.get() == v; }) -
               subviews.begin();
    };
    EXPECT_LT(at(shown->view().get()), at(root_->topBarView().get()));
    EXPECT_LT(at(root_->topBarView().get()), at(root_->bottomBar().get()));
}

TEST_F(MessageSectionTest, BottomBarSwitchesSectionsButNotToItself) {
    open();
    struct Case {
        int index;
        std::vector<std::string> sections;
    };
    // The expected lists are cumulative. Tapping Messages while Messages is shown records nothing;
    // each later tap adds exactly one tag.
    const std::vector<Case> cases = {{qiv_bottom_bar::Messages, {}},
                                     {qiv_bottom_bar::Home, {"home"}},
                                     {qiv_bottom_bar::Mine, {"home", "mine"}},
                                     {qiv_bottom_bar::List, {"home", "mine", "list"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(ui::testing::tap(*root_->bottomBar()->buttonAtIndex(c.index)));
        // A second of clock time lets any delayed switch run before the recorded sections are
        // read.
        clock_->advance(1);
        EXPECT_EQ(nav_->sections, c.sections);
    }
}

TEST_F(MessageSectionTest, EachSwitchTapBuildsItsHalfAnew) {
    open();
    auto first = list();
    // Tapping the left half again replaces the shown list with a new one and removes the old one
    // from the view tree.
    ASSERT_TRUE(ui::testing::tap(*root_->topBarView()->leftButton()));
    clock_->advance(1);
    ASSERT_TRUE(list());
    EXPECT_NE(list(), first) << "the list is built again and re-reads the database";
    EXPECT_EQ(first->view()->superview(), nullptr);

    // The right half shows the group controller, whose data points back to this root controller.
    ASSERT_TRUE(ui::testing::tap(*root_->topBarView()->rightButton()));
    clock_->advance(1);
    auto groups = std::dynamic_pointer_cast<GRFriendGroupController>(root_->selectedView());
    ASSERT_TRUE(groups);
    EXPECT_FALSE(root_->messageListShown());
    EXPECT_EQ(groups->data()->controller().lock(), root_);

    // A chosen group opens its friend list on the navigation.
    auto group = fnd::make<GRFriendListData>();
    // Choosing a group pushes a friend list that carries that same data object and the navigation
    // as its chat delegate.
    groups->selectGroup(group);
    auto friends = std::dynamic_pointer_cast<GRFriendListController>(nav_->topViewController());
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->data(), group);
    EXPECT_EQ(friends->chet_delegate().lock().get(),
              static_cast<nav_request_delegate*>(nav_.get()));
    // show_list_view pops back to the root once a second of clock time has passed.
    nav_->show_list_view();
    clock_->advance(1);
    EXPECT_EQ(nav_->topViewController(), root_);
}

TEST_F(MessageSectionTest, TapNoticesOpenTheirLinkUnchangedFromAnyThread) {
    open();
    // A chat page on top does not stop the navigation from opening the link.
    nav_->pushViewController_animated(fnd::make<GRFriendListController>(), false);
    struct Case {
        const char* name;
        nlohmann::json link;
        bool opens;
    };
    // Non-empty strings are routed character for character, whatever their scheme or markup. A
    // null link and an empty link open nothing.
    const std::vector<Case> cases = {
        {message_nav::kTapCard, "http://m.zorvan.test/order?id=7&x=<b>", true},
        {message_nav::kTapHead, "zorvan://goto?user_id=1002&pid=1220025&type=inner_app", true},
        {message_nav::kTapConfirm, "javascript:alert(1)", true},
        {message_nav::kTapCard, nullptr, false},
        {message_nav::kTapHead, "", false}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The notice is posted from another thread, and that thread is joined before drain runs
        // the main loop. The onMainThread record then shows where the router was finally called.
        std::thread([&c] {
            fnd::NotificationCenter::defaultCenter().postValue(c.name, c.link);
        }).join();
        drain();
        // A link is read as a string only for the cases that open, because a null link cannot be
        // read as one.
        if (c.opens) expected.push_back(c.link.get<std::string>());
        EXPECT_EQ(nav_->links, expected);
    }
    // Every routed call must have come on the main thread, whichever thread posted the notice.
    for (bool main : nav_->onMainThread)
        EXPECT_TRUE(main);
}

TEST_F(MessageSectionTest, ConversationListPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // The last column: the fixture person whose name and head show (-1: none, the default head).
    const std::vector<std::tuple<const char*, double, const char*, int, int>> rows = {
        {"1002", 30, "明天下午两点在公园门口见/憨笑", 3, 1},
        {"1003", 400, "", 120, 4},
        {"1004", 7200, "样片已经修好了，请查收", 0, 3},
        {"1005", 3 * 86400, "", 0, -1},
    };
    // One extra second is added per row, so no two conversations have the same age.
    double order = 0;
    for (const auto& [id, ago, content, count, head] : rows) {
        // 1003 gets only a picture url and 1005 only a voice url, so both rows show a media entry
        // instead of text.
        conversation(id, ago + order, content, std::string(id) == "1003" ? "http://m/p.jpg" : "",
                     std::string(id) == "1005" ? "http://m/v.ogg" : "");
        order += 1;
        // A head index of -1 skips both the name and the head picture, which leaves 1005 nameless
        // and using the default head.
        if (head >= 0) named(id, fixturePeople()[std::size_t(head)].name);
        if (head >= 0) headPicture(id, head);
        unread(id, count);
    }
    // This fills the download service's wait-for-check map with two entries for 1003 before the
    // list is built.
    net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(
        {{"1003", nlohmann::json::array({{{"str", "a"}}, {{"str", "b"}}})}});
    open();
    // Posting connection state 0 must make the network notice visible above the table.
    fnd::NotificationCenter::defaultCenter().postValue(mtqq_fun::kStateNotification, 0);
    drain();
    window_->layoutIfNeeded();
    ASSERT_FALSE(list()->_tool_view()->isHidden());
    // The network notice lies above the first conversation, not over it.
    auto table = list()->_friend_tbl();
    EXPECT_GE(table->frame().y(), list()->_tool_view()->frame().maxY());
    // The partner without a name yet shows their number.
    table->layoutIfNeeded();
    auto nameless =
        std::dynamic_pointer_cast<message_list_tbl_cell>(table->cellForRowAtIndexPath({0, 3}));
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->nameLabel()->text(), "用户1005");
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_conversation_list.png")));
    // Connected, the notice goes and the list takes its place again.
    list()->set_connect_state(2);
    EXPECT_FLOAT_EQ(table->frame().y(), list()->_tool_view()->frame().y());
}

}  // namespace
}  // namespace zorvan::testing
