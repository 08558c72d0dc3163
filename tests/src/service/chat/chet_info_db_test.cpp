// The chat database's operations: set-up, unread counters, the history, card and report
// windows, narrowed updates, clearing a conversation, voice durations, friend lists, hostile
// values and a file that cannot be opened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "service/GRGroupDataObject.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

chet_message_row chatRow(const std::string& from, const std::string& to, const std::string& key,
                         const std::string& content = "hi") {
    chet_message_row row;
    row.send_id = from;
    row.rec_id = to;
    row.send_time = key;
    row.content = content;
    return row;
}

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
    EXPECT_FALSE(chet_info_db::insert_chet_db_all_info(chatRow("2", "1", "2014-05-01 10:00:00")));
    EXPECT_EQ(chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2")["info"].size(),
              0u);
    EXPECT_FALSE(chet_info_db::selectFriendListArrayWithType("date"));
    EXPECT_EQ(chet_info_db::selectGroupDataObject(), nullptr);
    EXPECT_EQ(chet_info_db::get_voice_play_time_with_voice_file_name("a"), -1);
}

// A chat file that is no database: it is kept aside under a name of its own and chat begins
// with a new file; the other files of the home stay as they were.
TEST_F(ChatDatabaseTest, AFileThatIsNoDatabaseIsKeptAsideAndChatBeginsAnew) {
    const std::string path = chet_info_db::dataFilePath();
    const std::string other = fnd::file::join(fnd::file::parent(path), "other.plist");
    const std::string garbage(4096, 'x');
    ASSERT_TRUE(fnd::file::writeAtomic(other, "kept"));
    ASSERT_TRUE(fnd::file::writeAtomic(path, garbage));

    ::testing::internal::CaptureStderr();
    const bool setUp = chet_info_db::create_chet_db();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(setUp);
    EXPECT_NE(said.find("drosk_image_database1188.db.unreadable-1"), std::string::npos) << said;
    EXPECT_EQ(fnd::file::read(path + ".unreadable-1"), garbage);
    EXPECT_EQ(fnd::file::read(other), "kept");

    EXPECT_TRUE(chet_info_db::insert_chet_db_all_info(chatRow("2", "1", "2014-05-01 10:00:00")));
    EXPECT_EQ(chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2")["info"].size(),
              1u);
    add("2", "1");
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 1}}));

    // Found again at a later start: the next name, the first copy untouched.
    chet_info_db::close_connections();
    ASSERT_TRUE(fnd::file::writeAtomic(path, garbage + "2"));
    EXPECT_TRUE(chet_info_db::create_chet_db());
    EXPECT_EQ(fnd::file::read(path + ".unreadable-2"), garbage + "2");
    EXPECT_EQ(fnd::file::read(path + ".unreadable-1"), garbage);
    EXPECT_TRUE(chet_info_db::return_chat_list_with_rec_id("1").empty());
}

// The "time" labels of a window's rows, oldest first ("-" for none).
std::vector<std::string> timeLabels(const nlohmann::json& window) {
    std::vector<std::string> labels;
    for (const auto& row : window["info"])
        labels.push_back(row.contains("time") ? row["time"].get<std::string>() : "-");
    return labels;
}

TEST_F(ChatDatabaseTest, HistoryWindowLabelsTimesByGapAndEveryFifteenth) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    for (const char* key : {"2014-05-01 10:02:00", "2014-05-01 10:00:00", "2014-05-01 11:01:00",
                            "2014-05-01 10:09:00"})
        chet_info_db::insert_chet_db_all_info(chatRow("2", "1", key));
    chet_info_db::insert_chet_db_all_info(
        chatRow("2", "3", "2014-05-01 10:05:00"));  // not the pair
    auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2");
    EXPECT_EQ(timeLabels(window),
              (std::vector<std::string>{"2014-05-01 10:00:00", "-", "2014-05-01 10:09:00",
                                        "2014-05-01 11:01:00"}));
    EXPECT_EQ(window["newest_date"], "2014-05-01 11:01:00");
    EXPECT_EQ(window["newest_rec_id"], "2");
    EXPECT_EQ(window["key"], nlohmann::json({"3", "4", "1", "2"}));

    // 120 messages of one minute, both ways: the newest 100, labelled on the oldest and on every
    // 15th counted from the newest.
    ASSERT_TRUE(chet_info_db::create_chet_db());
    for (int i = 0; i < 120; ++i)
        chet_info_db::insert_chet_db_all_info(chatRow(i % 2 ? "5" : "6", i % 2 ? "6" : "5",
                                                      fnd::format("2014-06-01 08:00:%02d", i / 2),
                                                      std::to_string(i)));
    window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("6", "5");
    ASSERT_EQ(window["info"].size(), 100u);
    EXPECT_EQ(window["info"][0]["content"], "20");
    EXPECT_EQ(window["info"][99]["content"], "119");
    std::vector<int> labelled;
    for (int i = 0; i < 100; ++i)
        if (window["info"][i].contains("time")) labelled.push_back(100 - i);  // 1 = newest
    EXPECT_EQ(labelled, (std::vector<int>{100, 90, 75, 60, 45, 30, 15}));

    auto none = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "9");
    EXPECT_EQ(none, (nlohmann::json{{"info", nlohmann::json::array()},
                                    {"key", nlohmann::json::array()}}));
}

TEST_F(ChatDatabaseTest, WindowRowsCarryStoredValuesAndQuotesAreReplaced) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    chet_message_row card = chatRow("2", "1", "2014-05-01 10:00:00", "it's \"ok\"");
    card.card_style = "1";
    card.card_title = "O'Neil";
    card.url = "https://a/'x";
    card.big_url = "big";
    card.pic = "small";
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(card));
    chet_message_row own = chatRow("1", "2", "2014-05-01 10:01:00", "mine");
    own.state = 2;
    own.mp3 = "voice.spx";
    ASSERT_TRUE(chet_info_db::insert_chet_db_info(own));
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(chatRow("1", "1", "2014-05-01 10:02:00")));

    auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("2", "1");
    ASSERT_EQ(window["info"].size(), 2u);
    const auto& first = window["info"][0];
    EXPECT_EQ(first["content"], "it‘s “ok“");
    EXPECT_EQ(first["card_title"], "O'Neil");  // only message text is replaced
    EXPECT_EQ(first["url"], "https://a/'x");
    EXPECT_EQ(first["small_pic"], "small");
    EXPECT_EQ(first["pic"], "big");
    EXPECT_EQ(first["mp3_read"], 0);
    EXPECT_EQ(window["info"][1]["state"], 2);
    EXPECT_EQ(window["info"][1]["mp3_read"], 1);  // an own voice counts as played

    auto cards = chet_info_db::cardRecordsWithMyUserId_toUserId_date("1", "2");
    ASSERT_EQ(cards["info"].size(), 1u);
    EXPECT_FALSE(cards["info"][0].contains("mp3_read"));
    EXPECT_FALSE(cards.contains("newest_rec_id"));
    EXPECT_EQ(cards["newest_date"], "2014-05-01 10:00:00");

    // A message to oneself is one row, not two.
    EXPECT_EQ(chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "1")["info"].size(),
              1u);
}

TEST_F(ChatDatabaseTest, ReportLinesNameLocalFilesAndShowAddresses) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    struct Case {
        std::string big, mp3, content, line;
    };
    const std::vector<Case> cases = {
        {"", "", "hello", "2014-05-01 10:00:00 2 hello"},
        {"s2014.jpg", "", "", "2014-05-01 10:00:01 2 图片"},
        {"http://x/p.jpg", "", "", "2014-05-01 10:00:02 2 http://x/p.jpg"},
        {"", "v.spx.", "", "2014-05-01 10:00:03 2 音乐"},
        {"", "https://x/v.spx", "", "2014-05-01 10:00:04 2 https://x/v.spx"},
        {"a.jpg", "", "", "2014-05-01 10:00:05 2 a.jpg"},  // five characters is no file name
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto row =
            chatRow("2", "1", fnd::format("2014-05-01 10:00:%02d", int(i)), cases[i].content);
        row.big_url = cases[i].big;
        row.mp3 = cases[i].mp3;
        chet_info_db::insert_chet_db_all_info(row);
    }
    chet_info_db::insert_chet_db_all_info(chatRow("2", "1", "old", "x"));
    auto lines = chet_info_db::chet_db_info_with_send_id_rec_id("1", "2");
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[cases.size() - i], cases[i].line);
    EXPECT_EQ(lines[0], "2012-09-20 15:05:28 2 x");  // a short key reads as the fixed old time
}

TEST_F(ChatDatabaseTest, NarrowedUpdatesChangeOneConversationKeyOnlyOnesEvery) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    const std::string key = "2014-05-01 10:00:00";
    for (auto [from, to] : {std::pair{"1", "2"}, {"1", "3"}, {"2", "1"}}) {
        auto row = chatRow(from, to, key);
        row.state = 2;
        chet_info_db::insert_chet_db_all_info(row);
    }
    auto states = [&](const std::string& partner) {
        std::vector<int> values;
        const auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", partner);
        for (const auto& row : window["info"])
            values.push_back(row["state"].get<int>() * 10 + row["mp3_read"].get<int>());
        return values;
    };
    ASSERT_TRUE(chet_info_db::update_message_state_in_pair(key, 0, "1", "2"));
    ASSERT_TRUE(chet_info_db::update_mp3_read_state_in_pair(key, "2", "1"));
    EXPECT_EQ(states("2"), (std::vector<int>{1, 1}));
    EXPECT_EQ(states("3"), (std::vector<int>{20}));
    ASSERT_TRUE(chet_info_db::update_message_state_with_send_time_with_state(key, 1));
    ASSERT_TRUE(chet_info_db::update_mp3_read_state_for_key(key));
    EXPECT_EQ(states("2"), (std::vector<int>{11, 11}));
    EXPECT_EQ(states("3"), (std::vector<int>{11}));
}

TEST_F(ChatDatabaseTest, ClearingAConversationLeavesOtherConversationsAndTheOtherSide) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    for (auto [from, to] : {std::pair{"2", "1"}, {"1", "2"}, {"3", "1"}, {"1", "3"}})
        chet_info_db::insert_chet_db_all_info(chatRow(from, to, "2014-05-01 10:00:00"));
    // Own side and, as if the partner signed in here too, theirs.
    for (auto [partner, own] : {std::pair{"2", "1"}, {"3", "1"}, {"1", "2"}}) {
        chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(partner, own, "", "hi", "");
        add(partner, own);
    }
    chet_info_db::delete_message_with_send_id_with_rec_id("1", "2");
    EXPECT_TRUE(chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2")["info"].empty());
    EXPECT_EQ(chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "3")["info"].size(),
              2u);
    EXPECT_EQ(chet_info_db::chet_last_message_table_get_id("1"),
              (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(chet_info_db::chet_last_message_table_get_id("2"),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"3", 1}}));
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("2"),
              (std::map<std::string, int>{{"1", 1}}));
}

TEST_F(ChatDatabaseTest, LastMessagesNewestFirstWithoutOwnRow) {
    auto& clock = useVirtualClock();
    ASSERT_TRUE(chet_info_db::create_chet_db());
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("2", "1", "p", "a'b", "m");
    clock.advance(2);
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("3", "1", "", "c", "");
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("1", "1", "", "self", "");
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("2", "1", "", "d",
                                                                    "");  // same second
    auto rows = chet_info_db::chet_last_message_table_with_send_id("1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["send_id"], "2");
    EXPECT_EQ(rows[0]["content"], "d");
    EXPECT_EQ(rows[1]["send_id"], "3");
    EXPECT_EQ(rows[0]["time"], fnd::date::nowText());
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("4", "1", "", "x'y", "");
    EXPECT_EQ(chet_info_db::chet_last_message_table_with_send_id("1")[0]["content"], "x‘y");
}

TEST_F(ChatDatabaseTest, ReceivedIdsVoiceDurationsAndHostileValues) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    EXPECT_TRUE(chet_info_db::insert_history_id_with_drosk_id_text(7, "100", "t"));
    EXPECT_FALSE(chet_info_db::insert_history_id_with_drosk_id_text(7, "100", "again"));
    EXPECT_TRUE(chet_info_db::select_history_id_with_drosk_id(7, "100"));
    EXPECT_FALSE(chet_info_db::select_history_id_with_drosk_id(7, "101"));
    // The user id was pasted unquoted once; as a value it is only ever a value.
    EXPECT_TRUE(chet_info_db::insert_history_id_with_drosk_id_text(8, "1 or 1=1", "t"));
    EXPECT_FALSE(chet_info_db::select_history_id_with_drosk_id(7, "0 or 1=1"));

    EXPECT_TRUE(chet_info_db::insert_voice_file_name_time("a'.spx", 4));
    EXPECT_FALSE(chet_info_db::insert_voice_file_name_time("a'.spx", 9));
    EXPECT_EQ(chet_info_db::get_voice_play_time_with_voice_file_name("a'.spx"), 4);
    EXPECT_EQ(chet_info_db::get_voice_play_time_with_voice_file_name("b.spx"), -1);
}

TEST_F(ChatDatabaseTest, FriendListsAndTotalsBelongToTheSignedInUser) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    auto session = net_work_fun::net_fun_instance();
    auto user = [](const std::string& id, const std::string& name) {
        auto u = std::make_shared<GRUserObject>();
        u->setUserId(id);
        u->setUserName(name);
        u->setUserHeadImageName("http://h/" + id);
        u->setRoleStr("model");
        return u;
    };
    session->login_with_id("1");
    ASSERT_TRUE(
        chet_info_db::insertFriendListTableWithUserObject_type(*user("5", "O'Hara"), "date"));
    ASSERT_TRUE(chet_info_db::insertFriendListTableWithUserObject_type(*user("6", "b"), "date"));
    ASSERT_TRUE(chet_info_db::replaceFollowFriendTableWithUserObject(*user("7", "c")));
    EXPECT_FALSE(chet_info_db::insertFriendListTableWithUserObject_type(*user("8", "d"), "x"));
    GRGroupDataObject totals;
    totals.setDateTotal("2");
    totals.setFollowTotal("1");
    totals.setLastTimeRequest("t1");
    ASSERT_TRUE(chet_info_db::insertFriendGroupTableWithGroupDataObject(totals));

    session->login_with_id("2");
    ASSERT_TRUE(chet_info_db::insertFriendListTableWithUserObject_type(*user("9", "e"), "date"));
    EXPECT_TRUE(chet_info_db::deleteAllFriendListTableWithType("date"));
    EXPECT_EQ(chet_info_db::selectGroupDataObject()->dateTotal(), "");

    session->login_with_id("1");
    auto dates = chet_info_db::selectFriendListArrayWithType("date");
    ASSERT_TRUE(dates);
    ASSERT_EQ(dates->size(), 2u);
    EXPECT_EQ((*dates)[0]->userName(), "O'Hara");
    EXPECT_EQ((*dates)[0]->userHeadImageName(), "http://h/5");
    EXPECT_EQ((*dates)[0]->roleStr(), "model");
    EXPECT_EQ((*dates)[1]->userId(), "6");
    EXPECT_EQ(chet_info_db::selectFriendListArrayWithType("follow")->size(), 1u);
    EXPECT_EQ(chet_info_db::selectGroupDataObject()->lastTimeRequest(), "t1");
    EXPECT_TRUE(chet_info_db::deleteGroupDataTable());
    EXPECT_EQ(chet_info_db::selectGroupDataObject()->followTotal(), "");
}

TEST(ChatTimeGapTest, FieldsAreComparedOneByOne) {
    struct Case {
        const char* a;
        const char* b;
        int gap;
    };
    const Case cases[] = {
        {"2014-05-01 10:00:00", "2014-05-01 10:03:59", 0},
        {"2014-05-01 10:00:00", "2014-05-01 10:04:00", 1},
        {"2014-05-01 10:59:00", "2014-05-01 11:00:00", 1},  // another clock hour
        {"2014-05-01 10:00:00", "2014-05-01 10:00:00", 0},
        {"2014-05-31 23:59:00", "2014-06-01 00:00:00", 1},
        {"2014-05-01 10:30:00", "2013-06-01 10:00:00", 1},  // month alone decides
        {"garbage", "2014-05-01 10:00:00", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chet_info_db::get_time_stamp_from_str_with_pre_time_stamp(c.a, c.b), c.gap)
            << c.a << " / " << c.b;
    EXPECT_EQ(chet_info_db::sqliteEscape(std::string("a/b'c[d]%_(e)&")), "a//b''c/[d/]/%/_/(e/)/&");
    EXPECT_EQ(chet_info_db::sqliteEscape(std::nullopt), "");
}

}  // namespace
}  // namespace zorvan::testing
