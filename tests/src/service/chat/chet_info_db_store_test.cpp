// The chat file across starts: an older file gains its columns, messages left sending read as
// failed after a restart, random operations with restarts agree with a plain model, and the
// start-up reset and the windows never walk the whole message table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "chat_db_probe.h"
#include "fnd/format.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_db_statements.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

class ChatStoreTest : public AppTest {
  protected:
    void TearDown() override {
        chet_info_db::close_connections();
        AppTest::TearDown();
    }
    static void restart() {
        chet_info_db::close_connections();
        ASSERT_TRUE(chet_info_db::create_chet_db());
    }
};

TEST_F(ChatStoreTest, AnOlderFileGainsItsColumnsAndKeepsItsRows) {
    {
        ChatDbProbe old;
        ASSERT_TRUE(old.exec(
            "create table chet_db(id integer primary key autoincrement, send_id text, rec_id "
            "text, content text, pic text, mp3 text, type text NOT NULL DEFAULT 'normal', url text "
            "NOT NULL DEFAULT '', add_time TimeStamp NOT NULL DEFAULT "
            "(datetime('now','localtime')));"
            "insert into chet_db(send_id, rec_id, content, pic, mp3, add_time) values('2', '1', "
            "'old', '', 'http://v/1.spx', '2013-01-01 09:00:00');"
            "create table 'myDateFriendListTable' (myUserId text, userId text, iconImg text, "
            "nickname text);"
            "insert into myDateFriendListTable values('1', '5', 'icon', 'name');"));
    }
    ASSERT_TRUE(chet_info_db::create_chet_db());
    chet_message_row received;
    received.send_id = "2";
    received.rec_id = "1";
    received.send_time = "2013-01-01 09:05:00";
    received.mp3 = "http://v/2.spx";
    received.card_style = "1";
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(received));

    auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2");
    ASSERT_EQ(window["info"].size(), 2u);
    EXPECT_EQ(window["info"][0]["content"], "old");
    EXPECT_EQ(window["info"][0]["mp3_read"], 1);  // old voice messages count as played
    EXPECT_EQ(window["info"][0]["state"], 0);
    EXPECT_EQ(window["info"][0]["card_style"], "");
    EXPECT_EQ(window["info"][1]["mp3_read"], 0);
    EXPECT_EQ(chet_info_db::cardRecordsWithMyUserId_toUserId_date("1", "2")["info"].size(), 1u);

    net_work_fun::net_fun_instance()->login_with_id("1");
    auto friends = chet_info_db::selectFriendListArrayWithType("date");
    ASSERT_TRUE(friends && friends->size() == 1);
    EXPECT_EQ((*friends)[0]->roleStr(), "");
    EXPECT_EQ(ChatDbProbe().column("pragma journal_mode"), (std::vector<std::string>{"wal"}));
}

TEST_F(ChatStoreTest, MessagesLeftSendingAreFailedAfterARestart) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    for (int state : {2, 0, 1, 2}) {
        chet_message_row own;
        own.send_id = "1";
        own.rec_id = "2";
        own.state = state;
        own.send_time = fnd::format("2014-05-01 10:00:0%d", state);
        chet_info_db::insert_chet_db_info(own);
    }
    restart();
    std::vector<int> states;
    const auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2");
    for (const auto& row : window["info"])
        states.push_back(row["state"]);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(ChatStoreTest, StartUpResetWindowsAndUnreadNeverScanTheMessageTable) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    ChatDbProbe probe;
    const std::regex scan("^SCAN (TABLE )?chet_db( |$)");
    for (const char* sql : {chet_db_statements::kResetSending, chet_db_statements::kHistoryWindow,
                            chet_db_statements::kCardWindow, chet_db_statements::kUnreadCounts}) {
        auto plan = probe.plan(sql);
        ASSERT_FALSE(plan.empty()) << sql;
        for (const auto& line : plan) {
            EXPECT_FALSE(std::regex_search(line, scan)) << line << "\n  in " << sql;
            EXPECT_EQ(line.find('<'), std::string::npos) << line;
        }
    }
}

TEST_F(ChatStoreTest, DeliveriesRacingOnThreadsStoreEachMessageOnce) {
    ASSERT_TRUE(chet_info_db::create_chet_db());
    constexpr int kMessages = 150;
    // Two threads per receiver deliver the same messages, as a live delivery and a batch can.
    std::atomic<int> acks{0};
    std::atomic<bool> writing{true};
    auto deliver = [&](std::string own, std::string partner) {
        for (int notice = 1; notice <= kMessages; ++notice) {
            nlohmann::json message = {{"to_user_id", own},
                                      {"send_user_id", partner},
                                      {"notice_id", notice},
                                      {"content", "m"}};
            incoming_chat_message::handle_message(&message, notice,
                                                  [&](int, const std::string&) { ++acks; });
        }
    };
    std::vector<std::thread> threads;
    for (int copy = 0; copy < 2; ++copy) {
        threads.emplace_back(deliver, "1", "2");
        threads.emplace_back(deliver, "3", "4");
    }
    std::thread reader([&] {
        while (writing) {
            chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2");
            chet_info_db::return_chat_list_with_rec_id("3");
        }
    });
    for (auto& t : threads)
        t.join();
    writing = false;
    reader.join();
    EXPECT_EQ(acks, 4 * kMessages);
    for (auto [own, partner] : {std::pair{"1", "2"}, {"3", "4"}}) {
        EXPECT_EQ(ChatDbProbe().column(fnd::format(
                      "select count(*) from chet_db where rec_id = '%@'", std::string(own))),
                  (std::vector<std::string>{std::to_string(kMessages)}));
        EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id(own),
                  (std::map<std::string, int>{{partner, kMessages}}));
    }
}

// A plain model of the messages, unread counters and last messages of a few users.
struct ChatModel {
    struct Message {
        int id;
        std::string send, rec, content, key;
        int state, read;
    };
    std::vector<Message> messages;
    int nextId = 1;
    std::map<std::pair<std::string, std::string>, int> unread;  // (own, partner)
    std::map<std::pair<std::string, std::string>, std::pair<std::string, int>>
        last;  // (partner, own) -> (content, write order)
    std::set<std::pair<std::string, std::int64_t>> received;
    int writes = 0;

    static bool inPair(const Message& m, const std::string& a, const std::string& b) {
        return (m.send == a && m.rec == b) || (m.send == b && m.rec == a);
    }
    // content|state|read|send oldest first, over the newest 100.
    std::vector<std::string> window(const std::string& a, const std::string& b) const {
        std::vector<Message> pair;
        for (const auto& m : messages)
            if (inPair(m, a, b)) pair.push_back(m);
        std::sort(pair.begin(), pair.end(), [](const Message& x, const Message& y) {
            return std::tie(x.key, x.id) > std::tie(y.key, y.id);
        });
        if (pair.size() > 100) pair.resize(100);
        std::vector<std::string> rows;
        for (auto it = pair.rbegin(); it != pair.rend(); ++it)
            rows.push_back(fnd::format("%@|%d|%d|%@", it->content, it->state, it->read, it->send));
        return rows;
    }
    std::vector<std::string> lastContents(const std::string& own) const {
        std::vector<std::pair<int, std::string>> rows;
        for (const auto& [ids, value] : last)
            if (ids.second == own) rows.push_back({value.second, ids.first + ":" + value.first});
        std::sort(rows.rbegin(), rows.rend());
        std::vector<std::string> out;
        for (auto& r : rows)
            out.push_back(r.second);
        return out;
    }
    std::map<std::string, int> unreadOf(const std::string& own) const {
        std::map<std::string, int> out;
        for (const auto& [ids, count] : unread)
            if (ids.first == own) out[ids.second] = count;
        return out;
    }
};

std::vector<std::string> storedWindow(const std::string& a, const std::string& b) {
    std::vector<std::string> rows;
    const auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(a, b);
    for (const auto& r : window["info"])
        rows.push_back(fnd::format("%@|%d|%d|%@", r["content"].get<std::string>(),
                                   r["state"].get<int>(), r["mp3_read"].get<int>(),
                                   r["send_id"].get<std::string>()));
    return rows;
}

std::vector<std::string> storedLast(const std::string& own) {
    std::vector<std::string> rows;
    for (const auto& r : chet_info_db::chet_last_message_table_with_send_id(own))
        rows.push_back(r["send_id"].get<std::string>() + ":" + r["content"].get<std::string>());
    return rows;
}

TEST_F(ChatStoreTest, RandomOperationsWithRestartsMatchAPlainModel) {
    useVirtualClock();
    ASSERT_TRUE(chet_info_db::create_chet_db());
    const std::vector<std::string> users = {"1", "2", "3"};
    const std::vector<std::string> texts = {"a", "it's", "\"q\"", "long text"};
    std::mt19937 random(20141123);
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    ChatModel model;
    std::size_t peak = 0;

    for (int step = 0; step < 700; ++step) {
        const std::string own = pick(users);
        std::string partner = pick(users);
        while (partner == own)
            partner = pick(users);
        const std::string key = fnd::format("2014-05-01 10:00:0%d", int(random() % 6));
        const std::string content = pick(texts);
        const std::string stored = chet_info_db::replaceQuotes(content);
        const int op = int(random() % 20);
        if (op <= 8 || op >= 18) {  // a received message
            chet_received_message message;
            message.row.send_id = partner;
            message.row.rec_id = own;
            message.row.send_time = key;
            message.row.content = content;
            message.own_id = own;
            message.partner_id = partner;
            message.last_content = content;
            if (random() % 5) message.notice_id = std::int64_t(random() % 400);
            auto outcome = chet_info_db::store_received_message(message);
            const bool known =
                message.notice_id && !model.received.insert({own, *message.notice_id}).second;
            ASSERT_EQ(outcome.result, known ? chet_info_db::store_result::duplicate
                                            : chet_info_db::store_result::stored)
                << "step " << step;
            if (!known) {
                EXPECT_EQ(outcome.newPartner, !model.unread.count({own, partner}));
                model.messages.push_back({model.nextId++, partner, own, stored, key, 0, 0});
                ++model.unread[{own, partner}];
                model.last[{partner, own}] = {stored, ++model.writes};
            }
        } else if (op <= 10) {  // an own message
            chet_message_row row;
            row.send_id = own;
            row.rec_id = partner;
            row.send_time = key;
            row.content = content;
            row.state = int(random() % 3);
            ASSERT_TRUE(chet_info_db::insert_chet_db_info(row));
            model.messages.push_back({model.nextId++, own, partner, stored, key, row.state, 1});
        } else if (op <= 12) {  // a send result or a playback in one conversation
            const int state = int(random() % 2);
            chet_info_db::update_message_state_in_pair(key, state, own, partner);
            chet_info_db::update_mp3_read_state_in_pair(key, own, partner);
            for (auto& m : model.messages)
                if (m.key == key && ChatModel::inPair(m, own, partner)) {
                    m.state = state;
                    m.read = 1;
                }
        } else if (op <= 14) {  // the conversation is opened
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner, own, 0);
            for (auto ids : {std::pair{own, partner}, std::pair{partner, own}})
                if (model.unread.count(ids)) model.unread[ids] = 0;
        } else if (op == 15) {  // the conversation is cleared
            chet_info_db::delete_message_with_send_id_with_rec_id(own, partner);
            std::erase_if(model.messages,
                          [&](const auto& m) { return ChatModel::inPair(m, own, partner); });
            model.last.erase({partner, own});
            model.unread.erase({own, partner});
        } else if (op == 16) {  // a state by key alone
            chet_info_db::update_message_state_with_send_time_with_state(key, 2);
            for (auto& m : model.messages)
                if (m.key == key) m.state = 2;
        } else {  // the program ends and starts again
            restart();
            for (auto& m : model.messages)
                if (m.state == 2) m.state = 1;
        }

        peak = std::max(peak, model.messages.size());
        for (const auto& a : users) {
            ASSERT_EQ(chet_info_db::return_chat_list_with_rec_id(a), model.unreadOf(a))
                << "step " << step;
            ASSERT_EQ(storedLast(a), model.lastContents(a)) << "step " << step;
            for (const auto& b : users) {
                if (a >= b) continue;
                ASSERT_EQ(storedWindow(a, b), model.window(a, b)) << "step " << step;
            }
        }
    }
    EXPECT_GT(peak, 50u);
}

}  // namespace
}  // namespace zorvan::testing
