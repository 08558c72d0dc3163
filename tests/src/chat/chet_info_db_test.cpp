// The chat database's set-up and unread counters: repeated set-up, counting per conversation,
// the new-partner notice, clearing in both directions, hostile ids, and a file that cannot be
// opened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "chat/chet_info_db.h"
#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

class ChatDatabaseTest : public AppTest {
  protected:
    struct Notices : fnd::Object {
        std::vector<nlohmann::json> values;
    };
    std::shared_ptr<Notices> watchNewPartners() {
        auto notices = std::make_shared<Notices>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            notices, chet_info_db::kNewPartnerNotification,
            [n = notices.get()](const fnd::Notification& note) {
                n->values.push_back(note.value);
            });
        return notices;
    }
    static void add(const std::string& partner, const std::string& own) {
        chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner, own, 1);
    }
};

TEST_F(ChatDatabaseTest, SetUpRunsAtEveryStartWithoutLosingCounts) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    add("2", "1");
    ASSERT_TRUE(chet_info_db::create_chet_db());
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 1}}));
}

TEST_F(ChatDatabaseTest, CountsPerConversationAndAnnouncesNewPartnersOnce) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    auto notices = watchNewPartners();
    add("2", "1");
    add("2", "1");
    add("3", "1");
    add("1", "2");  // the other user's side of the conversation
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 2}, {"3", 1}}));
    ASSERT_EQ(notices->values.size(), 3u);
    EXPECT_EQ(notices->values[0], nlohmann::json::array({"2", "1"}));

    // Clearing a conversation clears both directions, and only that conversation.
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type("2", "1", 0);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 0}, {"3", 1}}));
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("2"),
              (std::map<std::string, int>{{"1", 0}}));
    EXPECT_EQ(notices->values.size(), 3u);
}

TEST_F(ChatDatabaseTest, IdsAreValuesNeverStatementText) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    const std::string hostile = "x' or '1'='1";
    add(hostile, "1");
    add("5", "1");
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id(hostile), (std::map<std::string, int>{}));
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type("' or 1=1 --", "1", 0);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{hostile, 1}, {"5", 1}}));
}

TEST_F(ChatDatabaseTest, AFileThatCannotBeOpenedGivesEmptyAnswers) {
    ASSERT_TRUE(
        fnd::file::createDirectories(chet_info_db::dataFilePath()));  // a folder in its place
    EXPECT_FALSE(chet_info_db::create_chet_db());
    add("2", "1");
    EXPECT_TRUE(chet_info_db::return_chat_list_with_rec_id("1").empty());
}

}  // namespace
}  // namespace zorvan::testing
