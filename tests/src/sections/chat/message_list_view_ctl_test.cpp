// The conversation list: rows from the database and caches, coalesced refreshes, the one
// request for missing names and pictures, the connection strip and the tap that opens a chat.
#include "sections/chat/message_list_view_ctl.h"

#include <gtest/gtest.h>

#include <thread>

#include "chat_screen_fixture.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "kit/qiv_bottom_bar.h"
#include "sections/chat/message_group_model.h"
#include "sections/chat/message_list_tbl_cell.h"
#include "sections/chat/message_list_tool_view.h"
#include "service/chat/Emoji.h"
#include "service/chat/mtqq_fun.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Records the own id, partner id and name of each chat-open request in call order, so a test can
// check both how many chats were opened and with which arguments.
class OpenedChats : public nav_request_delegate, public fnd::Object {
  public:
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& own,
                                                      const std::string& partner,
                                                      const std::string& name) override {
        opened.push_back({own, partner, name});
    }
    std::vector<std::vector<std::string>> opened;
};

class ConversationListTest : public ChatScreenTest {
  protected:
    // Builds a fresh screen for kOwn, replacing any earlier screen and delegate held by the
    // fixture, and sizes its view to the window. It then lays out the table so that cellAt finds
    // real cells straight away. Tests that call this more than once remove the previous view
    // first, so only one list is ever in the window.
    std::shared_ptr<message_list_view_ctl> show() {
        screen_ = message_list_view_ctl::create(kOwn);
        chats_ = fnd::make<OpenedChats>();
        screen_->setDelegate(chats_);
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(screen_->view());
        screen_->_friend_tbl()->layoutIfNeeded();
        return screen_;
    }
    // Section 0 holds every row. dynamic_pointer_cast gives null when the table hands back no cell
    // of this type, which is why callers assert on the result before using it.
    std::shared_ptr<message_list_tbl_cell> cellAt(int row) {
        return std::dynamic_pointer_cast<message_list_tbl_cell>(
            screen_->_friend_tbl()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<message_list_view_ctl> screen_;
    std::shared_ptr<OpenedChats> chats_;
};

TEST_F(ConversationListTest, RowsSummariseTheLastMessageNewestFirst) {
    // The first face code, so the expected detail can be built from the same replacement the rows
    // use.
    const std::string face = Emoji::face_codes().front();
    struct Case {
        std::string partner, content, pic, mp3;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"1005", "", "", "http://m/v.ogg", "[语音]"},
        {"1004", "", "http://m/p.jpg", "", "[图片]"},
        {"1003", "好的" + face, "", "", "好的" + *Emoji::replace_content_with_face(face)},
        {"1002", "", "", "", ""},
    };
    // The cases are listed newest first, so they are stored in reverse: 1002 is 400 s old, 1003
    // 300, 1004 200 and 1005 100. The newest-first list then matches case order.
    double ago = 400;
    for (auto it = cases.rbegin(); it != cases.rend(); ++it, ago -= 100)
        conversation(it->partner, ago, it->content, it->pic, it->mp3);
    // This is the newest conversation of all, yet the row count below stays at 4.
    conversation(kOwn, 10, "自己");  // a conversation with oneself is never listed
    auto model = message_group_model::create(kOwn);
    ASSERT_EQ(model->get_talk_num(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].partner);
        auto row = model->get_message_list_data_at_index(i);
        EXPECT_EQ(row->_userid(), cases[i].partner);
        EXPECT_EQ(row->_detail(), cases[i].detail);
    }
    // Asking past the last row yields an empty row, with no id and no name, rather than failing.
    auto past = model->get_message_list_data_at_index(4);
    EXPECT_EQ(past->_userid(), "");
    EXPECT_EQ(past->_name(), std::nullopt);
}

TEST_F(ConversationListTest, AgeOfTheLastMessage) {
    struct Case {
        double secondsAgo;
        const char* shown;
    };
    // Thresholds traced: 59 s is "just now" and 61 s one minute. 1440 minutes is one day, 43200
    // minutes (30 days) one month and 518400 minutes (360 days) one year. A time in the future
    // (-30 s) also reads as "just now".
    const std::vector<Case> cases = {{59, "刚刚"},           {61, "1分钟前"},
                                     {1440 * 60, "1天前"},   {43200 * 60, "1月前"},
                                     {518400 * 60, "1年前"}, {-30, "刚刚"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        conversation("1002", c.secondsAgo, "x");
        // A new model per case, so row 0 shows only the age stored by this case.
        EXPECT_EQ(message_group_model::create(kOwn)->get_message_list_data_at_index(0)->_time(),
                  c.shown);
    }
}

TEST_F(ConversationListTest, BadgeAndAwaitingCount) {
    struct Case {
        int unread;
        int awaiting;
        bool badgeHidden;
        const char* badge;
        float badgeFont;  // points at 320 wide
        bool awaitingHidden;
        float detailWidth;
    };
    // 99 unread shows as is at 10 points, and 100 or more becomes "99+" at 8 points; zero hides
    // the badge. Two awaiting messages show the awaiting label and narrow the detail from 240 to
    // 145.
    const std::vector<Case> cases = {{99, 0, false, "99", 10, true, 240},
                                     {100, 2, false, "99+", 8, false, 145},
                                     {0, 0, true, "", 0, true, 240}};
    conversation("1002", 100, "你好");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unread);
        // Puts the pair's count back to 0 so this case starts from its own unread number and not
        // the previous case's.
        chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type("1002", kOwn, 0);
        unread("1002", c.unread);
        Json waiting = Json::object();
        if (c.awaiting) waiting["1002"] = Json::array({{{"str", "a"}}, {{"str", "b"}}});
        // The waiting map is replaced on every case, empty when there is nothing awaiting, so the
        // entries of an earlier case do not carry over.
        net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(waiting);
        show();
        auto cell = cellAt(0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->badge()->isHidden(), c.badgeHidden);
        if (!c.badgeHidden) {
            EXPECT_EQ(cell->badgeLabel()->text(), c.badge);
            EXPECT_FLOAT_EQ(cell->badgeLabel()->font().pointSize(), c.badgeFont);
        }
        EXPECT_EQ(cell->confLabel()->isHidden(), c.awaitingHidden);
        if (!c.awaitingHidden) {
            EXPECT_EQ(cell->confLabel()->text(), "2条待确认消息");
        }
        EXPECT_FLOAT_EQ(cell->detailLabel()->frame().width(), c.detailWidth);
        // Takes this case's screen out of the window before the next show() adds another.
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(ConversationListTest, ABurstOfNoticesGivesOneReloadAndRowsNeverRefreshThemselves) {
    conversation("1002", 100, "你好");
    show();
    drain();
    auto model = screen_->_group_model();
    const int before = model->reloads();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Three different notices posted before one drain: the count below expects them to coalesce
    // into a single reload.
    center.postValue(qiv_bottom_bar::kSetNumNotification, 3);
    center.post(message_group_model::kListStateChange);
    center.post(message_group_model::kDeleteAll);
    drain();
    EXPECT_EQ(model->reloads(), before + 1);
    // The reload rebuilt the visible rows, which posted the list notice: nothing followed.
    screen_->_friend_tbl()->layoutIfNeeded();
    drain();
    EXPECT_EQ(model->reloads(), before + 1);
    // No reload is pending after the rows rebuilt themselves.
    EXPECT_FALSE(model->_is_reload());
}

TEST_F(ConversationListTest, NoticesFromOtherThreadsReloadOnTheMainThread) {
    show();
    conversation("1002", 100, "你好");
    // Two posts from another thread. After the drain the row added after show() is listed; GE
    // allows the two notices to be merged into one reload.
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post(message_group_model::kIconDownloaded);
        fnd::NotificationCenter::defaultCenter().post(message_group_model::kIconDownloaded);
    }).join();
    drain();
    EXPECT_EQ(screen_->_friend_tbl()->numberOfRowsInSection(0), 1);
    EXPECT_GE(screen_->_group_model()->reloads(), 1);
}

TEST_F(ConversationListTest, ClearingAHistoryEmptiesTheListAtTheNotice) {
    conversation("1002", 100, "你好");
    show();
    ASSERT_EQ(screen_->_friend_tbl()->numberOfRowsInSection(0), 1);
    // Deleting in the store alone does not change the table. The row goes only when the kDeleteAll
    // notice is drained.
    chet_info_db::delete_message_with_send_id_with_rec_id(kOwn, "1002");
    fnd::NotificationCenter::defaultCenter().post(message_group_model::kDeleteAll);
    drain();
    EXPECT_EQ(screen_->_friend_tbl()->numberOfRowsInSection(0), 0);
}

TEST_F(ConversationListTest, MissingNamesAndPicturesGoOutAsOneRequestHalfASecondLater) {
    // 1002 has a name and a picture; 1003 a name only; 1004 a picture only; "abc" is not an
    // id whose file may be read.
    for (const char* id : {"1002", "1003", "1004", "abc"})
        conversation(id, 100, "x");
    named("1002", "小美");
    named("1003", "阿杰");
    for (const char* id : {"1002", "1004", "abc"})
        ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::documentsPath(id), "picture"));
    auto requests = count(message_group_model::kIconRequest);
    show();
    EXPECT_EQ(requests->count, 0);
    // At 0.49 s nothing has gone out; by 0.51 s exactly one request has.
    clock_->advance(0.49);
    EXPECT_EQ(requests->count, 0);
    clock_->advance(0.02);
    ASSERT_EQ(requests->count, 1);
    Json ids = requests->lastValue;
    // The ids arrive in no set order, so they are sorted before comparing. 1002 has both name and
    // picture and is left out. "abc" counts as lacking a picture even though a file with its name
    // exists.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, Json::array({"1003", "1004", "abc"}));
}

TEST_F(ConversationListTest, HeadPictureFileOnlyForDigitIds) {
    for (const char* id : {"1002", "abc"}) {
        conversation(id, 100, "x");
        ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::documentsPath(id), "picture"));
    }
    auto model = message_group_model::create(kOwn);
    std::map<std::string, std::string> heads;
    for (int i = 0; i < 2; ++i) {
        auto row = model->get_message_list_data_at_index(i);
        heads[row->_userid()] = row->_header_path();
    }
    // A digit id with a file gets that file's path. "abc" gets the default head although its file
    // was written too.
    EXPECT_EQ(heads["1002"], fnd::Sandbox::documentsPath("1002"));
    EXPECT_EQ(heads["abc"], message_group_model::kDefaultHead);
}

TEST_F(ConversationListTest, ConnectionStripFollowsTheStateFromTheConnectionThread) {
    show();
    auto strip = screen_->_tool_view();
    ASSERT_TRUE(strip->isHidden());
    struct Case {
        int state;
        bool hidden;
    };
    // 1 leaves the strip as it was, whichever that is.
    for (const Case& c : std::vector<Case>{{0, false}, {1, false}, {2, true}, {1, true}}) {
        SCOPED_TRACE(c.state);
        // Posted from another thread; the strip changes only once the drain runs the notice on the
        // main thread.
        std::thread([s = c.state] {
            fnd::NotificationCenter::defaultCenter().postValue(mtqq_fun::kStateNotification, s);
        }).join();
        drain();
        EXPECT_EQ(strip->isHidden(), c.hidden);
    }
}

// The list showing is the chat connection's state delegate; one that goes clears the slot only
// when it still holds it.
TEST_F(ConversationListTest, TheListShowingIsTheConnectionsStateDelegate) {
    // state_delegate is a weak slot; comparing its locked pointer tells which list holds it.
    auto isDelegate = [](const std::shared_ptr<message_list_view_ctl>& list) {
        return mtqq_fun::state_delegate.lock() ==
               std::dynamic_pointer_cast<mqtt_connnect_state_delegate>(list);
    };
    auto first = show();
    EXPECT_TRUE(isDelegate(first));
    auto second = message_list_view_ctl::create(kOwn);
    // Loading the second list's view is enough for it to take the slot from the first.
    second->view();
    EXPECT_TRUE(isDelegate(second));

    first->view()->removeFromSuperview();
    first.reset();
    // The fixture's screen_ is the same list as first, so both references are dropped to destroy
    // it.
    screen_.reset();
    EXPECT_TRUE(isDelegate(second)) << "the newer list keeps its place";
    std::weak_ptr<message_list_view_ctl> gone = second;
    second.reset();
    ASSERT_TRUE(gone.expired());
    // An expired weak_ptr still compares by owner as different from an empty one. Neither ordering
    // holding both ways therefore proves the slot was reset, and not merely that its target died.
    const std::weak_ptr<void> none;
    const bool cleared = !mtqq_fun::state_delegate.owner_before(none) &&
                         !none.owner_before(mtqq_fun::state_delegate);
    EXPECT_TRUE(cleared) << "not left pointing at a gone screen";
}

TEST_F(ConversationListTest, TapOpensTheChatWithThePartnersName) {
    // 1002 is the newer conversation, so it is row 1 in the table under test.
    conversation("1002", 200, "a");
    conversation("1003", 100, "b");
    named("1002", "小美");
    show();
    ui::testing::tap(*cellAt(1));
    // The opened chat is checked only after the clock has moved on by a second.
    clock_->advance(1);
    ASSERT_EQ(chats_->opened.size(), 1u);
    EXPECT_EQ(chats_->opened[0], (std::vector<std::string>{kOwn, "1002", "小美"}));
}

TEST_F(ConversationListTest, ChatScreenNoticeZeroesTheRowAtOnce) {
    conversation("1002", 100, "你好");
    unread("1002", 4);
    show();
    ASSERT_FALSE(cellAt(0)->badge()->isHidden());
    // The notice names the partner as receive_id and the list's owner as send_id. A drain and a
    // layout are enough to hide the badge.
    fnd::NotificationCenter::defaultCenter().postValue(message_group_model::kRemoveUnread,
                                                       {{"receive_id", "1002"}, {"send_id", kOwn}});
    drain();
    screen_->_friend_tbl()->layoutIfNeeded();
    EXPECT_TRUE(cellAt(0)->badge()->isHidden());
}

}  // namespace
}  // namespace zorvan::testing
