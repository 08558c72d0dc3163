// Incoming chat messages: what the handler stores, acknowledges and posts for each kind of
// message, duplicates, deliveries into a locked, read-only or failing database, and offline
// batches, well formed, hostile and large.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "chat_db_probe.h"
#include "fnd/date.h"
#include "fnd/format.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_batch.h"
#include "service/chat/incoming_chat_message.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

namespace incoming = incoming_chat_message;
using nlohmann::json;

// Drives incoming::handle_message, handle_payload, handle_offline_batch and incoming_chat_batch
// against a freshly created chat database under a virtual clock. It checks three outcomes for
// every delivery: the rows left in the tables, the (id, topic) acknowledgements handed to the
// queue, and the notifications posted. The fixture captures the last two in acks and posted, and
// clearRecords empties them between cases while the database keeps its rows. Fault cases use
// ChatDbProbe to set up a trigger, a held write lock or a read-only header before a delivery and
// remove it afterwards. The same messages are then delivered again to show that nothing was half
// stored or doubled. Batch builds offline batches byte by byte: big-endian framing with
// zlib-compressed JSON in each record.
class IncomingMessageTest : public AppTest {
  protected:
    // Keeps names and values in posting order, so names[i] and values[i] always belong to the same
    // notification.
    struct Recorder : fnd::Object {
        std::vector<std::string> names;
        std::vector<json> values;
    };
    void SetUp() override {
        AppTest::SetUp();
        // The clock starts at the same instant textMessage uses as its send_time, so the expected
        // dates below can be written as fnd::date::format(1416672000).
        useVirtualClock(1416672000);
        ASSERT_TRUE(chet_info_db::create_chet_db());
        posted = std::make_shared<Recorder>();
        // The observer is registered with an empty name, and the tests expect notifications of
        // several different names to reach it, so every notification ends up in the recorder.
        fnd::NotificationCenter::defaultCenter().addObserver(
            posted, "", [p = posted.get()](const fnd::Notification& note) {
                p->names.push_back(note.name);
                p->values.push_back(note.value);
            });
        // Stands in for the outgoing acknowledgement path: each call is only recorded as (message
        // id, topic), and the tests expect the topic "kitrel/" followed by the receiver id.
        queue = [this](int id, const std::string& topic) { acks.push_back({id, topic}); };
    }
    void TearDown() override {
        // The locked fault sets the busy timeout to 0; restoring it here keeps a test that stopped
        // early from passing that timeout to the next one.
        chet_info_db::set_busy_timeout(5000);
        chet_info_db::close_connections();
        AppTest::TearDown();
    }
    void deliver(const json& message, int messageId = 7) {
        // handle_message takes a pointer to the message, which lets one test also pass nullptr.
        incoming::handle_message(&message, messageId, queue);
    }
    // The stored messages of the pair, oldest first.
    static json stored(const std::string& a, const std::string& b) {
        // The tests query a pair in either order, for example ("2", own) and ("1", "2"), for
        // messages sent from 2.
        return chet_info_db::chet_db_info_with_send_id_rec_id_with_date(a, b)["info"];
    }
    void clearRecords() {
        acks.clear();
        posted->names.clear();
        posted->values.clear();
    }

    std::shared_ptr<Recorder> posted;
    std::vector<std::pair<int, std::string>> acks;
    incoming::ack_queue queue;
};

// A plain text message whose notice_id is what duplicates are recognised by; send_time is fixed to
// the virtual clock's start.
json textMessage(const std::string& from, const std::string& to, int notice,
                 const std::string& content = "hi") {
    return {{"send_user_id", from},
            {"to_user_id", to},
            {"notice_id", notice},
            {"content", content},
            {"send_time", 1416672000}};
}

TEST_F(IncomingMessageTest, EachKindIsStoredCountedAndAnnounced) {
    struct Case {
        std::string name;
        json extra;  // laid over a text message from 2 to 1
        // lastContent is what the last-message table shows, which for a card differs from the
        // stored text. A sender of "1" means the receiver itself: an is_me card is stored as sent
        // by its own receiver.
        std::string lastContent, type, sender, smallPic, pic, mp3, text;
    };
    const std::vector<Case> cases = {
        {"text", json::object(), "hi", "normal", "2", "", "", "", "hi"},
        {"own card",
         {{"media_type", "card"}, {"card_style", "1"}, {"is_me", 1}},
         "[订单信息]",
         "card",
         "1",
         "",
         "",
         "",
         "hi"},
        {"photo",
         {{"media_type", "photo"},
          {"file_url", "http://p/b.jpg"},
          {"file_small_url", "http://p/s.jpg"}},
         "hi",
         "normal",
         "2",
         "http://p/s.jpg",
         "http://p/b.jpg",
         "",
         "hi"},
        {"sound",
         {{"media_type", "sound"}, {"file_url", "http://v/1.spx"}},
         "hi",
         "normal",
         "2",
         "",
         "",
         "http://v/1.spx",
         "hi"},
        {"notice",
         {{"media_type", "notify"}, {"link_url", "http://l"}, {"from", "chatServer"}},
         "hi",
         "notify",
         "2",
         "",
         "",
         "",
         "hi"},
        {"no content", {{"content", nullptr}}, "", "normal", "2", "", "", "", ""},
        {"forceOffline from a user",
         {{"content", "forceOffline"}, {"from", "someone"}},
         "forceOffline",
         "normal",
         "2",
         "",
         "",
         "",
         "forceOffline"},
    };
    // The database is not reset between cases, so each case uses a receiver of its own (100, 101,
    // ...) to keep earlier rows and unread counts out of its checks.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        clearRecords();
        const std::string own = std::to_string(100 + i);
        json message = textMessage("2", own, 1);
        // update lays the case's members over the base message. A null content is then erased so
        // that the "no content" case has no content member at all.
        message.update(cases[i].extra);
        if (message["content"].is_null()) message.erase("content");
        // Message id i + 1 ties each acknowledgement to its case.
        deliver(message, int(i) + 1);

        auto rows = stored("2", own);
        ASSERT_EQ(rows.size(), 1u);
        const std::string sender = cases[i].sender == "1" ? own : "2";
        EXPECT_EQ(rows[0]["send_id"], sender);
        EXPECT_EQ(rows[0]["type"], cases[i].type);
        EXPECT_EQ(rows[0]["content"], cases[i].text);
        EXPECT_EQ(rows[0]["small_pic"], cases[i].smallPic);
        EXPECT_EQ(rows[0]["pic"], cases[i].pic);
        EXPECT_EQ(rows[0]["mp3"], cases[i].mp3);
        EXPECT_EQ(rows[0]["state"], 0);
        // The unread list maps partner to count: one message from 2 gives {"2": 1}.
        EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id(own),
                  (std::map<std::string, int>{{"2", 1}}));
        auto last = chet_info_db::chet_last_message_table_with_send_id(own);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0]["content"], cases[i].lastContent);
        // Exactly one acknowledgement per message, on the receiver's topic, even for the is_me
        // card.
        EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{{int(i) + 1, "kitrel/" + own}}));

        // Every case is the receiver's first message from 2, so the new-partner notification comes
        // first, before the card and message notifications, for every kind.
        EXPECT_EQ(posted->names, (std::vector<std::string>{chet_info_db::kNewPartnerNotification,
                                                           incoming::kNewCardNotification,
                                                           incoming::kMessageNotification}));
        // The last value is the payload of the message notification.
        const json& row = posted->values.back();
        EXPECT_EQ(row["send_id"], sender);
        EXPECT_EQ(row["text"], cases[i].text);
        EXPECT_EQ(row["date"], fnd::date::format(1416672000));
        // "pic" appears in the posted row exactly when the message had a file_url, which holds for
        // both the photo and the sound case.
        EXPECT_EQ(row.contains("pic"), message.contains("file_url"));
    }
}

TEST_F(IncomingMessageTest, DroppedWithoutStoringOrAcknowledging) {
    const std::vector<std::pair<std::string, json>> cases = {
        {"no receiver", {{"send_user_id", "2"}, {"notice_id", 1}}},
        {"no sender", {{"to_user_id", "1"}, {"notice_id", 1}}},
        {"empty receiver", {{"send_user_id", "2"}, {"to_user_id", ""}}},
        {"to oneself", {{"send_user_id", "1"}, {"to_user_id", "1"}}},
        {"no object", json::array({1})},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        deliver(message);
    }
    // A null message is dropped the same way.
    incoming::handle_message(nullptr, 3, queue);
    EXPECT_TRUE(acks.empty());
    EXPECT_TRUE(posted->names.empty());
    // None of the dropped messages left a row.
    EXPECT_EQ(ChatDbProbe().count("chet_db"), 0);

    // Unlike the forceOffline text from "someone" in the previous test, this one comes from
    // chatServer. It is neither stored nor acknowledged and only posts the force-offline
    // notification.
    deliver({{"content", "forceOffline"},
             {"from", "chatServer"},
             {"send_user_id", "2"},
             {"to_user_id", "1"},
             {"notice_id", 4}});
    EXPECT_EQ(posted->names, (std::vector<std::string>{incoming::kForceOfflineNotification}));
    EXPECT_EQ(posted->values[0], (json{{"off-line", true}}));
    EXPECT_TRUE(acks.empty());
    EXPECT_EQ(ChatDbProbe().count("chet_db"), 0);
}

// Own messages are keyed by the device's local time; a received one by its send time in the
// same zone, so the two sort together on any device.
TEST_F(IncomingMessageTest, TheKeyIsTheSendTimeInTheDevicesZone) {
    // The device zone is saved so it can be restored once the cases have switched it around.
    const std::string zone = fnd::date::localZone();
    struct Case {
        const char* zone;
        json sendTime;
        std::string key;
    };
    // 1416672000 is 16:00 UTC on 2014-11-22, so New York (UTC-5) gives 11:00, Berlin (UTC+1) 17:00
    // and Shanghai (UTC+8) midnight of the next day. The second case passes the send time as a
    // string, one second earlier.
    const std::vector<Case> cases = {
        {"America/New_York", 1416672000, "2014-11-22 11:00:00"},
        {"America/New_York", "1416671999", "2014-11-22 10:59:59"},
        {"Europe/Berlin", 1416672000, "2014-11-22 17:00:00"},
        {"Asia/Shanghai", 1416672000, "2014-11-23 00:00:00"},
        {"UTC", 1416672000, "2014-11-22 16:00:00"},
    };
    // A new notice id per case keeps each delivery from being treated as a repeat.
    int notice = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.sendTime.dump());
        fnd::date::setLocalZone(c.zone);
        json message = textMessage("2", "1", notice++);
        message["send_time"] = c.sendTime;
        deliver(message);
        EXPECT_EQ(posted->values.back()["date"], c.key);
        bool found = false;
        // Rows of earlier cases are still stored, so the key is searched among all of them.
        for (const auto& row : stored("1", "2"))
            found = found || row["dif_key"] == c.key;
        EXPECT_TRUE(found) << c.key;
    }
    // No send time: the device's local time now.
    fnd::date::setLocalZone("America/New_York");
    json message = textMessage("2", "1", notice++);
    message.erase("send_time");
    deliver(message);
    // With the clock virtual, the device's "now" is a fixed text the test can compare against.
    EXPECT_EQ(posted->values.back()["date"], fnd::date::nowText());
    fnd::date::setLocalZone(zone);
}

TEST_F(IncomingMessageTest, ARepeatIsAcknowledgedAgainAndChangesNothing) {
    // The second delivery reuses notice 9 for the same receiver with new content. It is
    // acknowledged but stored content stays "hi".
    deliver(textMessage("2", "1", 9), 21);
    deliver(textMessage("2", "1", 9, "changed"), 22);
    // The same notice id for another receiver is another message.
    deliver(textMessage("2", "3", 9), 23);
    EXPECT_EQ(stored("1", "2").size(), 1u);
    EXPECT_EQ(stored("1", "2")[0]["content"], "hi");
    EXPECT_EQ(stored("3", "2").size(), 1u);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1"),
              (std::map<std::string, int>{{"2", 1}}));
    EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{
                        {21, "kitrel/1"}, {22, "kitrel/1"}, {23, "kitrel/3"}}));
    // Only two message notifications for three deliveries: the repeat posts nothing.
    EXPECT_EQ(std::count(posted->names.begin(), posted->names.end(),
                         std::string(incoming::kMessageNotification)),
              2);

    // Without a notice id nothing tells two messages apart: both are kept. Id 0 came without
    // acknowledgement and is never queued.
    clearRecords();
    // Notice 0 is passed only to build the message; the member is erased next.
    json noId = textMessage("4", "1", 0);
    noId.erase("notice_id");
    deliver(noId, 31);
    // Message id 0 is stored like any other but produces no acknowledgement.
    deliver(noId, 0);
    EXPECT_EQ(stored("1", "4").size(), 2u);
    EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{{31, "kitrel/1"}}));
}

// Sets a fault up on the file, and takes it away again.
struct DeliveryFault {
    // set runs before a delivery and clear after it, both on the same probe.
    std::string name;
    std::function<void(ChatDbProbe&)> set;
    std::function<void(ChatDbProbe&)> clear;
};

std::vector<DeliveryFault> deliveryFaults() {
    // Builds a fault from a trigger clause: raise(abort) makes the matching statement fail. The
    // trigger is always named "fault", so only one can exist at a time and clear drops it by that
    // name.
    auto trigger = [](const std::string& when) {
        return DeliveryFault{
            when,
            [when](ChatDbProbe& p) {
                ASSERT_TRUE(p.exec("create trigger fault " + when +
                                   " begin select raise(abort, 'disk full'); end"));
            },
            [](ChatDbProbe& p) { ASSERT_TRUE(p.exec("drop trigger fault")); }};
    };
    // Write version 3 in the file header: SQLite opens the file read-only.
    auto headerWriteVersion = [](char version) {
        // Connections are closed first so the handler reopens the file and reads the changed
        // header. Byte 18 of an SQLite header is the write version, and the clear action writes 2
        // into the same byte.
        return [version](ChatDbProbe&) {
            chet_info_db::close_connections();
            FILE* file = std::fopen(chet_info_db::dataFilePath().c_str(), "r+b");
            ASSERT_TRUE(file);
            std::fseek(file, 18, SEEK_SET);
            std::fputc(version, file);
            std::fclose(file);
        };
    };
    return {
        // A lock fails the delivery at once instead of after a wait.
        {"locked",
         [](ChatDbProbe& p) {
             // With a zero busy timeout, the handler's connection fails as soon as it meets the
             // write lock the probe reserves with "begin immediate".
             chet_info_db::set_busy_timeout(0);
             ASSERT_TRUE(p.exec("begin immediate"));
         },
         [](ChatDbProbe& p) {
             // The rollback releases the probe's lock.
             ASSERT_TRUE(p.exec("rollback"));
             chet_info_db::set_busy_timeout(5000);
         }},
        {"read-only", headerWriteVersion(3), headerWriteVersion(2)},
        trigger("before insert on chet_db_new_history"),
        trigger("before insert on chet_db"),
        trigger("before update on chet_num_db"),
        trigger("before insert on last_message_table"),
    };
}

TEST_F(IncomingMessageTest, AFailedStoreLeavesNothingAndTheRedeliveryIsStoredOnce) {
    int notice = 1;
    for (const auto& fault : deliveryFaults()) {
        SCOPED_TRACE(fault.name);
        // Receiver 101, 102, ... for the successive faults, so each fault's checks see only its
        // own rows.
        const std::string own = std::to_string(100 + notice);
        clearRecords();
        {
            ChatDbProbe probe;
            fault.set(probe);
            deliver(textMessage("2", own, notice), notice);
            fault.clear(probe);
        }
        // No acknowledgement and no notification, so the sender has a reason to deliver the
        // message again.
        EXPECT_TRUE(acks.empty());
        EXPECT_TRUE(posted->names.empty());
        // Every table is empty for the receiver whichever statement failed, so the writes made
        // before the failing one were not kept either.
        ChatDbProbe probe;
        EXPECT_EQ(probe.column("select count(*) from chet_db where rec_id = '" + own + "'"),
                  (std::vector<std::string>{"0"}));
        // drosk_id is compared as a number, without quotes.
        EXPECT_EQ(probe.column("select count(*) from chet_db_new_history where drosk_id = " + own),
                  (std::vector<std::string>{"0"}));
        EXPECT_EQ(
            probe.column("select count(*) from last_message_table where rec_id = '" + own + "'"),
            (std::vector<std::string>{"0"}));
        EXPECT_TRUE(chet_info_db::return_chat_list_with_rec_id(own).empty());

        // Delivered twice with the same ids once the fault is gone: stored once and acknowledged
        // both times.
        deliver(textMessage("2", own, notice), notice);
        deliver(textMessage("2", own, notice), notice);
        EXPECT_EQ(stored("2", own).size(), 1u);
        EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id(own),
                  (std::map<std::string, int>{{"2", 1}}));
        EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>(2, {notice, "kitrel/" + own})));
        ++notice;
    }
}

// Messages received together are stored with one commit; a fault in one of them must not take
// the others with it, and what follows the store keeps the order of arrival.
TEST_F(IncomingMessageTest, InABatchAFaultyMessageIsLeftAloneAndTheRestKeepTheirOrder) {
    // The faulty message goes to a user of its own; each fault hits one of its four statements.
    const std::vector<std::string> faults = {
        "before insert on chet_db_new_history when new.drosk_id = %@",
        "before insert on chet_db when new.rec_id = '%@'",
        "before update on chet_num_db when new.rec_id = '%@'",
        "before insert on last_message_table when new.rec_id = '%@'",
    };
    int notice = 1;
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault);
        // The faulty receiver is 51, 54, 57, 60, one per round, and never user 1.
        const std::string bad = std::to_string(50 + notice);
        ChatDbProbe probe;
        ASSERT_TRUE(probe.exec("create trigger fault " + fnd::format(fault.c_str(), bad) +
                               " begin select raise(abort, 'disk full'); end"));
        clearRecords();
        const json offline = {{"content", "forceOffline"}, {"from", "chatServer"}};
        const json first = textMessage("2", "1", notice, "a");
        const json second = textMessage("2", "1", notice + 1, "c");
        incoming_chat_batch batch;
        batch.add(&first, 11);
        const json faulty = textMessage("2", bad, notice + 2, "bad");
        batch.add(&faulty, 12);
        batch.add(&offline, 13);
        batch.add(&second, 14);
        batch.add(&first, 15);  // delivered twice in the same batch
        batch.flush(queue);
        // 12 (faulty) and 13 (forceOffline from chatServer) are not acknowledged, while the repeat
        // 15 is acknowledged again.
        EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{
                            {11, "kitrel/1"}, {14, "kitrel/1"}, {15, "kitrel/1"}}));
        // Collects message texts and force-offline notices in posting order; the repeat and the
        // faulty message add nothing.
        std::vector<std::string> order;
        for (std::size_t i = 0; i < posted->names.size(); ++i)
            if (posted->names[i] == incoming::kMessageNotification)
                order.push_back(posted->values[i]["text"]);
            else if (posted->names[i] == incoming::kForceOfflineNotification)
                order.push_back("offline");
        EXPECT_EQ(order, (std::vector<std::string>{"a", "offline", "c"}));
        EXPECT_EQ(probe.column("select count(*) from chet_db where rec_id = '" + bad + "'"),
                  (std::vector<std::string>{"0"}));
        EXPECT_EQ(probe.column("select count(*) from chet_db_new_history where drosk_id = " + bad),
                  (std::vector<std::string>{"0"}));
        EXPECT_EQ(
            probe.column("select count(*) from last_message_table where rec_id = '" + bad + "'"),
            (std::vector<std::string>{"0"}));
        EXPECT_TRUE(chet_info_db::return_chat_list_with_rec_id(bad).empty());

        // Once the fault is gone the faulty one comes again and is stored once.
        ASSERT_TRUE(probe.exec("drop trigger fault"));
        // The same faulty message under two ids in one batch is stored only once.
        incoming_chat_batch again;
        again.add(&faulty, 12);
        again.add(&faulty, 16);
        again.flush(queue);
        EXPECT_EQ(stored("2", bad).size(), 1u);
        EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id(bad),
                  (std::map<std::string, int>{{"2", 1}}));
        // Each round uses three notice ids: first, second and faulty.
        notice += 3;
    }
    // Each round adds two messages to user 1 (first and second); repeats add nothing, so four
    // faults give eight.
    EXPECT_EQ(stored("1", "2").size(), faults.size() * 2);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1").at("2"), int(faults.size() * 2));
}

TEST_F(IncomingMessageTest, ABatchTheFileRefusesLeavesNothingAndComesAgainWhole) {
    int notice = 1;
    for (const auto& fault : deliveryFaults()) {
        SCOPED_TRACE(fault.name);
        const std::string own = std::to_string(100 + notice);
        clearRecords();
        const json first = textMessage("2", own, notice, "a");
        const json second = textMessage("2", own, notice + 1, "b");
        {
            ChatDbProbe probe;
            fault.set(probe);
            incoming_chat_batch batch;
            batch.add(&first, 1);
            batch.add(&second, 2);
            batch.flush(queue);
            fault.clear(probe);
        }
        // The whole batch failed: neither message was acknowledged or announced.
        EXPECT_TRUE(acks.empty());
        EXPECT_TRUE(posted->names.empty());
        EXPECT_EQ(ChatDbProbe().column("select count(*) from chet_db_new_history where "
                                       "drosk_id = " +
                                       own),
                  (std::vector<std::string>{"0"}));
        EXPECT_TRUE(chet_info_db::return_chat_list_with_rec_id(own).empty());

        // The same two messages with the same ids, delivered again once the fault is gone, are
        // both stored and acknowledged in order.
        incoming_chat_batch again;
        again.add(&first, 1);
        again.add(&second, 2);
        again.flush(queue);
        EXPECT_EQ(stored("2", own).size(), 2u);
        EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{{1, "kitrel/" + own},
                                                                  {2, "kitrel/" + own}}));
        // Two notice ids per round.
        notice += 2;
    }
}

// Offline batches: the granted QoS byte, the count, then id, length and zlib data per record.
struct Batch {
    // QoS byte 1 followed by a count of 0 in four bytes; count() overwrites the count.
    std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 0};

    // Appends big-endian: 300 becomes 00 00 01 2C.
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift : {24, 16, 8, 0})
            out.push_back(std::uint8_t(value >> shift));
    }
    // Writes n big-endian into bytes 1 to 4, right after the QoS byte.
    Batch& count(std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            bytes[1 + i] = std::uint8_t(n >> (24 - 8 * i));
        return *this;
    }
    // UINT32_MAX means "use the data's size"; any other length is written as given, which lets a
    // record claim more bytes than follow it.
    Batch& raw(std::uint32_t id, const std::vector<std::uint8_t>& data,
               std::uint32_t length = UINT32_MAX) {
        put32(bytes, id);
        put32(bytes, length == UINT32_MAX ? std::uint32_t(data.size()) : length);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Batch& text(std::uint32_t id, const std::string& text) {
        // compressBound gives room for the worst case; the buffer is then cut to the size compress
        // reports.
        std::vector<std::uint8_t> packed(compressBound(text.size()));
        uLongf size = packed.size();
        compress(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
        packed.resize(size);
        return raw(id, packed);
    }
    Batch& record(std::uint32_t id) {
        // The content "m<id>" lets the stored rows show which records were kept.
        return text(id, textMessage("2", "1", int(id), "m" + std::to_string(id)).dump());
    }
};

// Contents of the stored messages from 2 to user 1, in stored order.
std::vector<std::string> storedContents() {
    std::vector<std::string> contents;
    const auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1", "2");
    for (const auto& row : window["info"])
        contents.push_back(row["content"]);
    return contents;
}

TEST_F(IncomingMessageTest, OfflineBatchRecordsAreHandledInOrderWithTheirIds) {
    Batch batch;
    // Three records, stored and acknowledged in the order they come.
    batch.count(3).record(11).record(12).record(13);
    incoming::handle_offline_batch(batch.bytes.data(), batch.bytes.size(), queue);
    EXPECT_EQ(storedContents(), (std::vector<std::string>{"m11", "m12", "m13"}));
    EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{
                        {11, "kitrel/1"}, {12, "kitrel/1"}, {13, "kitrel/1"}}));

    // The acknowledgement of an acknowledgement holds the granted QoS byte alone.
    clearRecords();
    const std::uint8_t qos = 1;
    // The QoS byte alone and then a cut-short count (QoS plus three count bytes) are both handled
    // without storing, acknowledging or posting.
    incoming::handle_offline_batch(&qos, 1, queue);
    incoming::handle_offline_batch(batch.bytes.data(), 4, queue);
    EXPECT_TRUE(acks.empty());
    EXPECT_TRUE(posted->names.empty());
}

TEST_F(IncomingMessageTest, HostileBatchesKeepTheRecordsBeforeTheFault) {
    const std::string big(10000, 'x');
    // Content sized so the whole JSON text is exactly 9999 bytes: 9999 minus the length of the
    // same message with empty content. The message carrying the 10000-byte string is longer than
    // that.
    const std::string fitsContent(9999 - textMessage("2", "1", 31, "").dump().size(), 'y');
    const std::string fits = textMessage("2", "1", 31, fitsContent).dump();
    ASSERT_EQ(fits.size(), 9999u);
    struct Case {
        std::string name;
        Batch batch;
        std::vector<std::string> kept;
        std::vector<int> acked;
    };
    std::vector<Case> cases;
    {
        Case c{"count past the end", {}, {"m1", "m2"}, {1, 2}};
        // The count claims five, but reading stops at the end after two records.
        c.batch.count(5).record(1).record(2);
        cases.push_back(c);
    }
    {
        Case c{"largest count", {}, {"m1"}, {1}};
        // The largest positive 32-bit count with a single record: that record is still handled.
        c.batch.count(0x7fffffff).record(1);
        cases.push_back(c);
    }
    {
        Case c{"negative count", {}, {}, {}};
        // A count with the top bit set is read as negative, and the record that follows is not
        // handled at all.
        c.batch.count(0x80000000).record(1);
        cases.push_back(c);
    }
    {
        Case c{"header cut short", {}, {"m1"}, {1}};
        c.batch.count(2).record(1);
        // After the first record come only six bytes: the id 2 and half of a length.
        c.batch.bytes.insert(c.batch.bytes.end(), {0, 0, 0, 2, 0, 0});
        cases.push_back(c);
    }
    {
        Case c{"length past the end", {}, {"m1"}, {1}};
        // The length claims 1000 bytes but only 3 follow, so the record is not read.
        c.batch.count(3).record(1).raw(2, {1, 2, 3}, 1000);
        cases.push_back(c);
    }
    {
        Case c{"length just past the end", {}, {"m1"}, {1}};
        Batch whole;
        whole.count(2).record(1).record(2);
        c.batch = whole;
        // Dropping the last byte leaves the second record's length one byte past the end.
        c.batch.bytes.pop_back();
        cases.push_back(c);
    }
    // Faults inside a framed record skip that record alone: the next one is still framed.
    {
        Case c{"garbage zlib", {}, {"m1", "m3"}, {1, 3}};
        // A zlib header followed by bytes that do not inflate.
        c.batch.count(3).record(1).raw(2, {0x78, 0x9c, 1, 2, 3, 4}).record(3);
        cases.push_back(c);
    }
    {
        Case c{"10,000-byte text", {}, {"m1", "m3"}, {1, 3}};
        c.batch.count(3).record(1).text(2, textMessage("2", "1", 2, big).dump()).record(3);
        cases.push_back(c);
    }
    {
        Case c{"no JSON object", {}, {"m1", "m3"}, {1, 3}};
        c.batch.count(3).record(1).text(2, "[1, 2]").record(3);
        cases.push_back(c);
    }
    {
        // A text of 9999 bytes is still kept, and its id 31 is acknowledged.
        Case c{"9,999-byte text", {}, {"m1", fitsContent}, {1, 31}};
        c.batch.count(2).record(1).text(31, fits);
        cases.push_back(c);
    }
    // Every case starts from a new database file because all of them reuse notice ids 1 to 3,
    // which would otherwise be repeats and show earlier rows.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        chet_info_db::close_connections();
        std::filesystem::remove(chet_info_db::dataFilePath());
        ASSERT_TRUE(chet_info_db::create_chet_db());
        clearRecords();
        incoming::handle_offline_batch(c.batch.bytes.data(), c.batch.bytes.size(), queue);
        EXPECT_EQ(storedContents(), c.kept);
        std::vector<int> acked;
        for (const auto& [id, topic] : acks)
            acked.push_back(id);
        EXPECT_EQ(acked, c.acked);
    }
}

TEST_F(IncomingMessageTest, ALargeBatchIsStoredWhole) {
    constexpr int kRecords = 3000;
    Batch batch;
    batch.count(kRecords);
    // i % 50 spreads the records over 50 senders, 1000 to 1049. There is no send_time, and every
    // notice id is distinct.
    for (int i = 1; i <= kRecords; ++i)
        batch.text(std::uint32_t(i), json{{"send_user_id", std::to_string(1000 + i % 50)},
                                          {"to_user_id", "1"},
                                          {"notice_id", i},
                                          {"content", "m" + std::to_string(i)}}
                                         .dump());
    incoming::handle_offline_batch(batch.bytes.data(), batch.bytes.size(), queue);
    ASSERT_EQ(acks.size(), std::size_t(kRecords));
    // The acknowledgements keep record order from 1 to 3000.
    EXPECT_EQ(acks.front().first, 1);
    EXPECT_EQ(acks.back().first, kRecords);
    EXPECT_EQ(ChatDbProbe().count("chet_db"), kRecords);
    int total = 0;
    // Summed over the 50 partners, the unread counts add up to every record.
    for (const auto& [partner, count] : chet_info_db::return_chat_list_with_rec_id("1"))
        total += count;
    EXPECT_EQ(total, kRecords);
}

TEST_F(IncomingMessageTest, LivePayloadsMustBeJsonObjectsInUtf8) {
    const std::string good = textMessage("2", "1", 1).dump();
    incoming::handle_payload(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), 5,
                             queue);
    // Invalid UTF-8 inside a string, an array, a cut-off object and an empty payload: none is
    // acknowledged or stored.
    const std::vector<std::string> bad = {"{\"content\": \"\xff\xfe\", \"to_user_id\": \"1\"}",
                                          "[1]", "{", ""};
    for (const auto& payload : bad)
        incoming::handle_payload(reinterpret_cast<const std::uint8_t*>(payload.data()),
                                 payload.size(), 6, queue);
    EXPECT_EQ(acks, (std::vector<std::pair<int, std::string>>{{5, "kitrel/1"}}));
    EXPECT_EQ(stored("1", "2").size(), 1u);
}

// A message with a member nested so that the whole payload is `depth` arrays and objects deep.
std::string nestedMessage(int notice, int depth) {
    // The closing brace is removed so a member can be appended. The outer object counts as one
    // level: depth 3 appends "extra":[[]].
    std::string payload = textMessage("2", "1", notice).dump();
    payload.pop_back();
    payload += ",\"extra\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    return payload;
}

TEST_F(IncomingMessageTest, PayloadsNestedPastTheLimitAreRefusedLiveAndInABatch) {
    const int limit = incoming::kMaxPayloadDepth;
    struct Case {
        std::string name;
        int depth;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"at the limit", limit, true},
        {"one past the limit", limit + 1, false},
        {"thousands deep", 4000, false},
    };
    int notice = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each payload gets a new notice id so a refused one is not mistaken for a repeat.
        const std::string payload = nestedMessage(++notice, c.depth);
        clearRecords();
        incoming::handle_payload(reinterpret_cast<const std::uint8_t*>(payload.data()),
                                 payload.size(), 5, queue);
        EXPECT_EQ(acks.size(), c.kept ? 1u : 0u);

        // In an offline batch the record alone is skipped; the next one is still read.
        clearRecords();
        Batch batch;
        // Record 6 carries the nested payload, and record 7 after it is still read.
        batch.count(2).text(6, nestedMessage(++notice, c.depth)).record(7);
        incoming::handle_offline_batch(batch.bytes.data(), batch.bytes.size(), queue);
        std::vector<int> acked;
        for (const auto& [id, topic] : acks)
            acked.push_back(id);
        EXPECT_EQ(acked, c.kept ? std::vector<int>({6, 7}) : std::vector<int>({7}));
    }
    // A live payload deeper than any batch record may be.
    clearRecords();
    // 200000 levels deep, far past the limit.
    const std::string deep = nestedMessage(200, 200000);
    incoming::handle_payload(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size(), 5,
                             queue);
    EXPECT_TRUE(acks.empty());
    EXPECT_TRUE(posted->names.empty());
}

}  // namespace
}  // namespace zorvan::testing
