// The conversation model: the newest messages and older pages, live rows of the pair and of
// other conversations, own messages and their states, and the one reply statistic.
#include <gtest/gtest.h>

#include <thread>

#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/http_client.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/message_group_model.h"
#include "sections/chat/message_model.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "src/service/chat/chat_db_probe.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Logs each delegate call and whether it came on the main run loop, along with the unread counts
// reported.
class Recorder : public message_model_data_change_delegate {
  public:
    void message_model_new_message_msg_count(int kind, int count) override {
        calls.emplace_back(kind, count);
        onMain.push_back(fnd::RunLoop::main().isCurrent());
    }
    void message_new_count(int count) override { unread.push_back(count); }
    std::vector<std::pair<int, int>> calls;
    std::vector<bool> onMain;
    std::vector<int> unread;
};

class MessageModelTest : public ServiceTest {
  protected:
    // Every test runs signed in as "1" with a freshly created chat store. TearDown drops the model
    // before closing the store's connections.
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("1");
        ASSERT_TRUE(chet_info_db::create_chet_db());
    }
    void TearDown() override {
        model_.reset();
        chet_info_db::close_connections();
        ServiceTest::TearDown();
    }
    // n messages of the pair a minute apart, the oldest first; the newest is from `lastFrom`.
    static void history(int n, const std::string& lastFrom = "2") {
        // Message i is named m<i> and sent n-i minutes before 1.7e9. With n = 3, m0 is 180 s
        // earlier and m2 60 s earlier. Odd i come from the partner "2", and the last one's sender
        // follows lastFrom.
        for (int i = 0; i < n; ++i) {
            chet_message_row row;
            bool partner = i == n - 1 ? lastFrom == "2" : i % 2 == 1;
            row.send_id = partner ? "2" : "1";
            row.rec_id = partner ? "1" : "2";
            row.content = "m" + std::to_string(i);
            row.send_time = fnd::date::format(1.7e9 - 60.0 * (n - i));
            chet_info_db::insert_chet_db_info(row);
        }
    }
    void open() {
        // The receiver "2" and sender "1" form the pair that every test shows.
        model_ = std::make_shared<message_model>();
        model_->init_with_rec_send("2", "1");
        // A new recorder is made on each open, so counts from an earlier case are not carried into
        // the next.
        recorder_ = std::make_shared<Recorder>();
        model_->setDelegate(recorder_);
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : model_->get_bubble_data())
            texts.push_back(b->text);
        return texts;
    }
    // The notice is posted on whatever thread calls this; the live-row test calls it from a worker
    // thread.
    static void post(const Json& row) {
        fnd::NotificationCenter::defaultCenter().postValue(
            incoming_chat_message::kMessageNotification, row);
    }

    std::shared_ptr<message_model> model_;
    std::shared_ptr<Recorder> recorder_;
};

TEST_F(MessageModelTest, ShowsTheNewestFifteenAndAddsOlderPages) {
    struct Case {
        int stored;
        std::vector<int> shownAfterPages;  // at load, then after each page
        int olderCalls;
    };
    // 40 stored gives 15, then 30, then all 40, with a last page adding nothing. Only the two
    // pages that added rows reach the delegate. With 12 stored, one page adds nothing and makes no
    // call.
    const std::vector<Case> cases = {{40, {15, 30, 40, 40}, 2}, {12, {12, 12}, 0}, {0, {0, 0}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts from an empty message table.
        ChatDbProbe().exec("delete from chet_db");
        history(c.stored);
        open();
        for (std::size_t page = 0; page < c.shownAfterPages.size(); ++page) {
            if (page > 0) model_->fetch_more();
            ASSERT_EQ(model_->get_bubble_count(), c.shownAfterPages[page]) << "page " << page;
            // Always the newest messages, oldest first, without gaps.
            auto texts = shownTexts();
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(texts[i], "m" + std::to_string(c.stored - texts.size() + i));
        }
        EXPECT_EQ(static_cast<int>(recorder_->calls.size()), c.olderCalls);
        for (const auto& [kind, count] : recorder_->calls)
            EXPECT_EQ(kind, message_model_data_change_delegate::kOlder);
    }
}

TEST_F(MessageModelTest, LiveRowsAreShownOnTheMainThreadWithoutHoldingThePoster) {
    history(3);
    open();
    std::thread connection([] {
        post({{"send_id", "2"}, {"rec_id", "1"}, {"text", "live one"}, {"date", "k1"}});
        post({{"send_id", "2"}, {"rec_id", "1"}, {"text", "live two"}, {"date", "k2"}});
        post({{"send_id", "3"}, {"rec_id", "1"}, {"text", "elsewhere"}, {"date", "k3"}});
    });
    // The poster returned before the main thread took the rows, so the count is still 3.
    connection.join();  // returned before the main thread took the rows
    EXPECT_EQ(model_->get_bubble_count(), 3);
    clock_->settle();

    auto texts = shownTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"m0", "m1", "m2", "live one", "live two"}));
    // Kind 1 arrives with the new bubble count, 4 and then 5. The message from "3" is not shown
    // but adds one to the unread count.
    EXPECT_EQ(recorder_->calls, (std::vector<std::pair<int, int>>{{1, 4}, {1, 5}}));
    EXPECT_EQ(recorder_->onMain, (std::vector<bool>{true, true}));
    EXPECT_EQ(recorder_->unread, std::vector<int>{1});
    EXPECT_EQ(model_->get_unread(), 1);
    // The newest history message was a minute ago: the first live row is within the gap too.
    EXPECT_EQ(model_->get_bubble_data()[3]->date.value_or("?"), "");
    EXPECT_EQ(model_->get_bubble_data()[4]->date.value_or("?"), "");
    clock_->advance(4 * 60);
    // Four minutes past the last row, this one gets its own date. Posted on the main thread, it is
    // shown without settling.
    post({{"send_id", "2"}, {"rec_id", "1"}, {"text", "later"}, {"date", "k4"}});
    EXPECT_EQ(model_->get_bubble_data().back()->date.value_or(""),
              fnd::date::format(fnd::Clock::nowSeconds()));
}

// What reaches the open conversation is read there: its count stays 0 in the store and the
// conversation list is told; another conversation's message stays unread.
TEST_F(MessageModelTest, MessagesArrivingOnTheOpenConversationAreRead) {
    open();
    struct Removed : fnd::Object {
        std::vector<std::string> partners;
    };
    auto removed = std::make_shared<Removed>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        removed, message_group_model::kRemoveUnread,
        [r = removed.get()](const fnd::Notification& n) {
            r->partners.push_back(fnd::json::text(n.value, "receive_id"));
        });
    std::thread connection([] {
        int notice = 1;
        // Messages from "2", "3" and "2" with notice ids 1 to 3, handled off the main thread.
        for (const char* from : {"2", "3", "2"}) {
            const Json message = {{"send_user_id", from},
                                  {"to_user_id", "1"},
                                  {"notice_id", notice++},
                                  {"content", "hi"},
                                  {"send_time", 1416672000}};
            incoming_chat_message::handle_message(&message, 0, {});
        }
    });
    connection.join();
    clock_->settle();
    EXPECT_EQ(model_->get_bubble_count(), 2);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 0}, {"3", 1}}));
    EXPECT_EQ(removed->partners, (std::vector<std::string>{"2", "2"}));
}

TEST_F(MessageModelTest, OwnMessagesAreStoredFirstAndChangeStateInTheirConversationOnly) {
    open();
    const std::string key = "2026-12-12 10:00:00";
    // Another conversation has a message in the same second.
    chet_message_row other;
    other.send_id = "1";
    other.rec_id = "3";
    other.send_time = key;
    other.state = 2;
    chet_info_db::insert_chet_db_info(other);

    // Queuing stores the row at once with state 2 and the thumbnail name sp.jpg beside p.jpg. It
    // also records the text as the pair's last message.
    Json queued = model_->get_upload_dic_by_img("p.jpg", "", "hello", key, 2);
    EXPECT_EQ(queued, (Json{{"send", "1"},
                            {"rec", "2"},
                            {"key", key},
                            {"img", "p.jpg"},
                            {"mp3", ""},
                            {"text", "hello"}}));
    ChatDbProbe probe;
    EXPECT_EQ(probe.column("select pic || '|' || big_url || '|' || content || '|' || "
                           "message_state from chet_db where rec_id = '2'"),
              std::vector<std::string>{"sp.jpg|p.jpg|hello|2"});
    EXPECT_EQ(probe.column("select content from last_message_table where send_id = '2'"),
              std::vector<std::string>{"hello"});

    // Showing the queued row adds one bubble with state 2, and the delegate is called with kind 2
    // and count 1.
    model_->refresh_table_data_by_img("p.jpg", "sp.jpg", "", "hello", key, 2);
    ASSERT_EQ(model_->get_bubble_count(), 1);
    EXPECT_EQ(model_->get_bubble_data()[0]->down_type, 2);
    EXPECT_EQ(recorder_->calls, (std::vector<std::pair<int, int>>{{2, 1}}));

    // The state change reaches only this pair's row, leaving the same-second row of "3" at 2. An
    // unknown key returns null.
    auto bubble = model_->change_state_for_key(0, key);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->down_type, 0);
    EXPECT_EQ(probe.column("select rec_id || ':' || message_state from chet_db order by rec_id"),
              (std::vector<std::string>{"2:0", "3:2"}));
    EXPECT_EQ(model_->change_state_for_key(0, "2026-12-12 09:00:00"), nullptr);
}

TEST_F(MessageModelTest, TheFirstReplyToThePartnerPostsOneStatistic) {
    struct Case {
        const char* name;
        int stored;
        std::string lastFrom;
        std::size_t posts;
    };
    // Only a reply that follows a partner's message posts, and three replies still give a single
    // post. Neither a reply after the user's own message nor one in an empty history posts.
    const std::vector<Case> cases = {{"after the partner", 3, "2", 1},
                                     {"after the user", 3, "1", 0},
                                     {"new conversation", 0, "2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatDbProbe().exec("delete from chet_db");
        stub_->clear();
        history(c.stored, c.lastFrom);
        open();
        for (int i = 0; i < 3; ++i)
            model_->get_upload_dic_by_img("", "", "reply", "2026-12-12 10:00:0" + std::to_string(i),
                                          2);
        // Waits until no HTTP request is in flight, up to 10, before counting the posts.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [] { return net::HttpClient::shared().inFlight() == 0; }, 10));
        EXPECT_EQ(stub_->count("/sendserver.css"), c.posts);
    }
}

TEST_F(MessageModelTest, BrowsesPicturesThatCanBeShown) {
    struct Row {
        std::string small, big;
    };
    // A remote thumbnail counts, and so does a local one whose file exists. A local thumbnail
    // whose file is gone does not, nor does an empty row. The big URLs come back in stored order.
    const std::vector<Row> rows = {{"http://x/s1.jpg", "http://x/b1.jpg"},
                                   {"sp.jpg", "p.jpg"},  // its thumbnail is on the device
                                   {"sq.jpg", "q.jpg"},  // its thumbnail is gone
                                   {"", ""}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        chet_message_row row;
        row.send_id = "2";
        row.rec_id = "1";
        row.pic = rows[i].small;
        row.big_url = rows[i].big;
        row.send_time = "2026-12-12 10:00:0" + std::to_string(i);
        chet_info_db::insert_chet_db_info(row);
    }
    std::string folder = fnd::Sandbox::documentsPath("near_collision_img_support_dir");
    fnd::file::createDirectories(folder);
    ASSERT_TRUE(fnd::file::writeAtomic(fnd::file::join(folder, "sp.jpg"), "JPEG"));
    open();
    EXPECT_EQ(model_->fetch_img_array(), (std::vector<std::string>{"http://x/b1.jpg", "p.jpg"}));
}

TEST_F(MessageModelTest, FindsBlockedUsersInTheStoredBlockList) {
    open();
    // Before any list is stored, no one is blocked.
    EXPECT_FALSE(model_->fetch_disable_by_result_id("7"));  // no list yet
    ASSERT_TRUE(fnd::plist::archive(Json::array({{{"user_id", 7}}, {{"user_id", "9"}}}),
                                    fnd::Sandbox::documentsPath("black_list.plist")));
    // The stored ids match whether they were stored as a number (7) or as a string ("9").
    for (const auto& [id, blocked] :
         std::vector<std::pair<std::string, bool>>{{"7", true}, {"9", true}, {"8", false}})
        EXPECT_EQ(model_->fetch_disable_by_result_id(id), blocked) << id;
}

}  // namespace
}  // namespace zorvan::testing
