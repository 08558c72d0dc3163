// The chat connection against the loopback test broker: connecting and subscribing, live and
// batched deliveries with their acknowledgements, a broker that refuses, closes or falls silent,
// TLS checks, user switch, background, network off and the pending acknowledgement archive.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include "chat_connection_fixture.h"
#include "chat_db_probe.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/upload_file_state.h"
#include "support/mqtt_test_broker.h"

namespace zorvan::testing {
namespace {

// Each test gets its own loopback broker, and SetUp points the connection at it; the ASSERT ends
// the test if the broker failed to start.
class ChatConnectionBrokerTest : public ChatConnectionTest {
  protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(broker_.running());
        useBroker(broker_.port());
    }

    // Message ids acknowledged by "$DELDOWN" subscriptions, in the order the broker got them.
    std::vector<int> acknowledged(const std::string& userId) const {
        std::vector<int> out;
        std::string prefix = "$DELDOWN/kitrel/" + userId + ":";
        for (auto& s : broker_.subscriptions())
            if (s.topic.rfind(prefix, 0) == 0)
                out.push_back(std::stoi(s.topic.substr(prefix.size())));
        return out;
    }
    // A subscription counts only when its client id equals the topic and it is at QoS 1. With
    // times = 2, a test can wait for the subscription a reconnect makes.
    bool subscribedTo(const std::string& topic, std::size_t times = 1) const {
        auto all = broker_.subscriptions();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](auto& s) {
                   return s.topic == topic && s.clientId == topic && s.qos == 1;
               })) >= times;
    }
    // Requires the broker to see exactly one open connection, so a leftover second connection
    // makes this false.
    bool connected() const { return connection_->is_connected() && broker_.openConnections() == 1; }

    MqttTestBroker broker_;
};

TEST_F(ChatConnectionBrokerTest, SignInConnectsWithMqtt31AndSubscribesTheUsersTopic) {
    // Runs passes before anyone signs in, to show that nothing connects and no state is posted.
    ASSERT_TRUE(passUntil([] { return true; }, 2));
    EXPECT_TRUE(broker_.connects().empty()) << "nobody signed in";
    EXPECT_TRUE(states().empty());

    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    ASSERT_EQ(broker_.connects().size(), 1u);
    MqttConnect connect = broker_.connects()[0];
    // "MQIsdp" with level 3 is the MQTT 3.1 CONNECT header.
    EXPECT_EQ(connect.protocolName, "MQIsdp");
    EXPECT_EQ(connect.level, 3);
    EXPECT_EQ(connect.clientId, "kitrel/1001");
    EXPECT_TRUE(connect.cleanSession);
    EXPECT_EQ(connect.keepAlive, 10);
    auto seen = states();
    ASSERT_GE(seen.size(), 2u);
    // The first two states posted after sign-in must be 1 and then 2.
    EXPECT_EQ((std::vector<int>{seen[0], seen[1]}), (std::vector<int>{1, 2}));
    // While connected every pass says so again.
    clearStates();
    // Each further pass posts 2 again and sends no new CONNECT.
    for (int i = 0; i < 3; ++i)
        connection_->run_pass();
    EXPECT_EQ(states(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(broker_.connects().size(), 1u);
}

TEST_F(ChatConnectionBrokerTest, LiveMessagesAreHandedOverThenAcknowledgedOnePerPassOldestFirst) {
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    std::vector<int> ids;
    for (int notice : {11, 12, 13})
        ids.push_back(broker_.publish("1001", chatMessage("1001", "2002", notice)));
    // Checked on every pass: if the pending count falls by two or more between checks (3 to 1,
    // say), more than one acknowledgement left in one pass.
    std::size_t lastPending = 0;
    bool atMostOnePerPass = true;
    ASSERT_TRUE(passUntil([&] {
        std::size_t now = pending("1001").size();
        if (now + 1 < lastPending) atMostOnePerPass = false;
        lastPending = now;
        // Done when all three messages are handed over and the broker keeps none of them, that is,
        // all are acknowledged.
        return deliveries_.size() == 3 && broker_.kept("1001").empty();
    }));
    EXPECT_TRUE(atMostOnePerPass);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(deliveries_[i].messageId, ids[i]);
        EXPECT_EQ(deliveries_[i].message["notice_id"], 11 + static_cast<int>(i));
        EXPECT_FALSE(deliveries_[i].fromBatch);
    }
    // Acknowledgements arrive in publish order, oldest first.
    EXPECT_EQ(acknowledged("1001"), ids);
    EXPECT_TRUE(pending("1001").empty());
}

// With the incoming handling in place, messages that arrive together are stored together; no
// id reaches the broker before its message is in the file.
TEST_F(ChatConnectionBrokerTest, MessagesArrivingTogetherAreStoredBeforeAnyIsAcknowledged) {
    // The fixture's handlers are replaced by an empty set; the database checks below show what the
    // incoming handling stored.
    connection_->set_handlers({});
    ASSERT_TRUE(chet_info_db::create_chet_db());
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    // Maps each broker id to its notice number, which the history table holds in its id column.
    std::map<int, int> noticeOfId;
    for (int notice = 1; notice <= 30; ++notice)
        noticeOfId[broker_.publish(
            "1001", chatMessage("1001", "2002", notice, "m" + std::to_string(notice)))] = notice;
    // Opens a fresh probe on each call, so it sees what has been written to the file so far.
    auto storedNotices = [] {
        std::set<int> out;
        for (const auto& row : ChatDbProbe().column("select id from chet_db_new_history"))
            out.insert(std::stoi(row));
        return out;
    };
    bool acknowledgedBeforeStored = false;
    // On every pass, each id acknowledged so far must have its notice already stored. The limit of
    // 2000 allows for the thirty messages.
    ASSERT_TRUE(passUntil(
        [&] {
            auto stored = storedNotices();
            for (int id : acknowledged("1001"))
                if (!stored.count(noticeOfId[id])) acknowledgedBeforeStored = true;
            return stored.size() == 30 && broker_.kept("1001").empty();
        },
        2000));
    EXPECT_FALSE(acknowledgedBeforeStored);
    std::vector<std::string> contents;
    // The stored conversation between 1001 and 2002 must hold all thirty contents in notice order.
    const auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date("1001", "2002");
    for (const auto& row : window["info"])
        contents.push_back(row["content"]);
    ASSERT_EQ(contents.size(), 30u);
    for (int notice = 1; notice <= 30; ++notice)
        EXPECT_EQ(contents[notice - 1], "m" + std::to_string(notice));
    // The chat list shows one partner, 2002, with a count of 30.
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1001"),
              (std::map<std::string, int>{{"2002", 30}}));
}

// An observer that throws on the connection thread costs the pass's later messages their
// announcement (they come again), never the loop or an acknowledgement of a stored message.
TEST_F(ChatConnectionBrokerTest, AnObserverThatThrowsLeavesTheLoopRunning) {
    connection_->set_handlers({});
    ASSERT_TRUE(chet_info_db::create_chet_db());
    // The observer throws only the first time; later notifications pass through.
    auto thrower = std::make_shared<fnd::Object>();
    bool thrown = false;
    fnd::NotificationCenter::defaultCenter().addObserver(
        thrower, incoming_chat_message::kMessageNotification, [&](const fnd::Notification&) {
            if (thrown) return;
            thrown = true;
            throw std::runtime_error("observer failed");
        });
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    int first = broker_.publish("1001", chatMessage("1001", "2002", 1));
    // ASSERT_NO_THROW shows that the exception never escapes run_pass into the test.
    ASSERT_NO_THROW(ASSERT_TRUE(passUntil([&] { return thrown; })));
    int second = broker_.publish("1001", chatMessage("1001", "2002", 2));
    // The second message must be acknowledged exactly once, which shows that the loop kept running
    // after the throw.
    ASSERT_NO_THROW(ASSERT_TRUE(passUntil([&] {
        auto ids = acknowledged("1001");
        return std::count(ids.begin(), ids.end(), second) == 1;
    })));
    // The first message is still acknowledged first, and both rows reach chet_db despite the
    // failed announcement.
    EXPECT_EQ(acknowledged("1001").front(), first);
    EXPECT_EQ(ChatDbProbe().count("chet_db"), 2);
}

TEST_F(ChatConnectionBrokerTest, OfflineBatchIsHandedOverInOrderAndUnacknowledgedOnesComeBack) {
    // Published before sign-in, so the broker keeps these messages and hands them over in the
    // subscription's batch.
    std::vector<int> ids;
    for (int notice : {1, 2, 3})
        ids.push_back(broker_.publish("1001", chatMessage("1001", "2002", notice)));
    queueAcks_ = false;  // handled but never stored: nothing may be acknowledged
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return deliveries_.size() == 3; }));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(deliveries_[i].messageId, ids[i]);
        EXPECT_TRUE(deliveries_[i].fromBatch);
    }
    EXPECT_TRUE(mtqq_fun::offline_batch_received());
    // Five more passes confirm that unstored messages are never acknowledged.
    for (int i = 0; i < 5; ++i)
        connection_->run_pass();
    EXPECT_TRUE(acknowledged("1001").empty());

    // The next connection gets all three again; stored this time, they are acknowledged.
    broker_.dropConnections();
    queueAcks_ = true;
    ASSERT_TRUE(passUntil([&] { return deliveries_.size() == 6 && broker_.kept("1001").empty(); }));
    EXPECT_EQ(acknowledged("1001"), ids);
    EXPECT_EQ(broker_.connects().size(), 2u);
}

// The acknowledgement's payload reaches the handler as the library's granted-QoS list; every
// byte value must come back unchanged, however long the batch.
TEST_F(ChatConnectionBrokerTest, LargeBatchPayloadArrivesByteForByte) {
    // Builds 3000 records with 40-byte contents. The bytes 0 to 255 appended afterwards cover
    // every byte value, including zero and those above 127.
    std::vector<std::pair<std::uint32_t, std::string>> records;
    for (std::uint32_t id = 1; id <= 3000; ++id)
        records.emplace_back(
            id, chatMessage("1001", "2002", static_cast<int>(id), std::string(40, 'x')));
    std::string batch = MqttTestBroker::packBatch(records);
    for (int value = 0; value < 256; ++value)
        batch += static_cast<char>(value);  // trailing bytes
    // Makes the broker answer the subscription with exactly these bytes.
    broker_.scriptSuback(batch);
    queueAcks_ = false;  // only the bytes matter here
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return !batches_.empty(); }));
    // The handler must see the batch byte for byte, trailing bytes included.
    EXPECT_EQ(std::string(batches_[0].begin(), batches_[0].end()), batch);
    ASSERT_EQ(deliveries_.size(), 3000u);
    // The trailing bytes yield no extra delivery: exactly 3000 are handed over, and the last has
    // id 3000.
    EXPECT_EQ(deliveries_.back().messageId, 3000);
}

TEST_F(ChatConnectionBrokerTest, AcknowledgementSubscriptionsLeaveTheBatchAlone) {
    signIn("1001");
    int id = 0;
    // Publishes only once the subscription is seen; the id == 0 check keeps it to a single
    // publish.
    ASSERT_TRUE(passUntil([&] {
        if (subscribedTo("kitrel/1001") && id == 0)
            id = broker_.publish("1001", chatMessage("1001", "2", 5));
        return id != 0 && acknowledged("1001").size() == 1;
    }));
    // Two batches are expected: one for the topic's SUBACK and one for the "$DELDOWN" SUBACK.
    ASSERT_TRUE(passUntil([&] { return batches_.size() == 2; }));
    // The topic's SUBACK with nothing kept, then the "$DELDOWN" one: the granted QoS only.
    EXPECT_EQ(batches_[0], std::vector<std::uint8_t>{1});
    EXPECT_EQ(batches_[1], std::vector<std::uint8_t>{1});
    EXPECT_EQ(deliveries_.size(), 1u);
}

// The connection never acknowledges by itself: a message nobody queued (a force-offline notice,
// a payload that is no JSON) stays with the broker.
TEST_F(ChatConnectionBrokerTest, MessagesTheHandlerDoesNotQueueStayWithTheBroker) {
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    // A force-offline notice and a payload that is not JSON; the fixture's handler queues neither
    // of them.
    broker_.publish("1001", R"({"content":"forceOffline","from":"chatServer"})");
    broker_.publish("1001", "not json");
    // Both messages get their QoS 1 PUBACK, yet the broker keeps them because no "$DELDOWN"
    // subscription follows.
    ASSERT_TRUE(passUntil([&] { return broker_.pubacks() == 2; }));
    for (int i = 0; i < 5; ++i)
        connection_->run_pass();
    EXPECT_TRUE(acknowledged("1001").empty());
    EXPECT_EQ(broker_.kept("1001").size(), 2u);
    EXPECT_TRUE(pending("1001").empty());
}

TEST_F(ChatConnectionBrokerTest, ABrokerClosingAfterAPublishGetsTheMessageAgainAfterReconnect) {
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    // The broker drops the connection right after sending the publish, so the message may be
    // handed over more than once; every delivery must carry the same id.
    broker_.closeAfterNextPublish();
    int id = broker_.publish("1001", chatMessage("1001", "2002", 9));
    ASSERT_TRUE(
        passUntil([&] { return broker_.kept("1001").empty() && subscribedTo("kitrel/1001", 2); }));
    ASSERT_FALSE(deliveries_.empty());
    for (auto& d : deliveries_)
        EXPECT_EQ(d.messageId, id);
    EXPECT_EQ(acknowledged("1001").front(), id);
    EXPECT_EQ(broker_.connects().size(), 2u);
}

TEST_F(ChatConnectionBrokerTest, RefusedOrSilentBrokerGivesNoDeliveryAndTheLoopGoesOn) {
    struct Case {
        const char* name;
        bool silent;
        int connack;
        std::size_t minConnects;
    };
    // A CONNACK code of 5 refuses the client, which must retry until it has connected at least
    // three times. A silent broker never answers, so a single CONNECT is enough.
    for (const Case& c : std::vector<Case>{{"refused", false, 5, 3}, {"silent", true, 0, 1}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own broker and a new connection; the message published before sign-in
        // must stay kept.
        MqttTestBroker broker;
        broker.setSilent(c.silent);
        broker.setConnackCode(c.connack);
        useBroker(broker.port());
        newConnection();
        broker.publish("1001", chatMessage("1001", "2002", 1));
        signIn("1001");
        // Every pass returns: a refused client reconnects, a silent broker only costs time-outs.
        ASSERT_TRUE(passUntil([&] { return broker.connects().size() >= c.minConnects; }, 60));
        for (int i = 0; i < 5; ++i)
            connection_->run_pass();
        EXPECT_TRUE(deliveries_.empty());
        EXPECT_TRUE(batches_.empty());
        EXPECT_EQ(broker.kept("1001").size(), 1u);
        // Signs out, then runs one pass to close the connection before this case's broker goes
        // away.
        net_work_fun::net_fun_instance()->logout();
        connection_->run_pass();
    }
}

TEST_F(ChatConnectionBrokerTest,
       TlsRefusesAnUnknownOrMisnamedBrokerAndTheBrokerRefusesNoCertificate) {
    struct Case {
        const char* name;
        const TestCA* serverCA;
        bool clientCertificate;
        const char* address;  // the certificate names 127.0.0.1 and localhost only
    };
    const std::vector<Case> cases = {
        {"broker of another CA", &TestCA::untrusted(), true, "127.0.0.1"},
        {"broker under another name", &TestCA::shared(), true, "127.0.0.2"},
        {"no client certificate", &TestCA::shared(), false, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MqttTestBroker broker(c.serverCA, c.address);
        ASSERT_TRUE(broker.running());
        // The client always trusts the shared CA; only the broker's CA, its address and whether
        // the client sends a certificate change.
        useBroker(broker.port(), TestCA::shared(), c.clientCertificate, c.address);
        newConnection();
        broker.publish("1001", chatMessage("1001", "2002", 1));
        signIn("1001");
        // Every attempt fails in its handshake: nothing reaches the broker's MQTT side.
        for (int i = 0; i < 6; ++i)
            connection_->run_pass();
        EXPECT_TRUE(broker.connects().empty());
        EXPECT_TRUE(batches_.empty());
        EXPECT_TRUE(deliveries_.empty());
        net_work_fun::net_fun_instance()->logout();
        connection_->run_pass();
    }
}

TEST_F(ChatConnectionBrokerTest, UserSwitchConnectsTheNewUserAndKeepsThePreviousUsersIds) {
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    // Id 77 is queued for 1001 before the sign-out and must still be pending after the switch.
    mtqq_fun::insert_new_mid_with(77, "kitrel/1001");
    net_work_fun::net_fun_instance()->logout();
    clearStates();
    // A single pass after logout must close the connection.
    connection_->run_pass();
    ASSERT_TRUE(broker_.waitForOpenConnections(0));
    for (int i = 0; i < 3; ++i)
        connection_->run_pass();
    EXPECT_TRUE(states().empty()) << "signed out: no state";

    signIn("2002");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/2002"); }));
    EXPECT_EQ(broker_.connects().back().clientId, "kitrel/2002");
    EXPECT_EQ(pending("1001"), std::vector<int>{77});

    // Signing another user in while connected closes that connection at once.
    signIn("3003");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/3003") && connected(); }));
    EXPECT_EQ(broker_.connects().back().clientId, "kitrel/3003");
    // The message goes to the previous user's topic, which the connection no longer takes.
    int id = broker_.publish("2002", chatMessage("2002", "1", 1));
    for (int i = 0; i < 5; ++i)
        connection_->run_pass();
    EXPECT_TRUE(deliveries_.empty()) << "message " << id << " of the previous user";
}

TEST_F(ChatConnectionBrokerTest, BackgroundClosesWithinAPassAndForegroundReconnects) {
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
    // Going to the background must close the connection within a single pass.
    connection_->stop_mosq();
    clearStates();
    sleeps_.clear();
    connection_->run_pass();
    ASSERT_TRUE(broker_.waitForOpenConnections(0));
    for (int i = 0; i < 3; ++i)
        connection_->run_pass();
    EXPECT_TRUE(states().empty());
    // While in the background, each pass sleeps instead of connecting; there is no second CONNECT.
    EXPECT_GE(sleeps_.size(), 3u);
    EXPECT_EQ(broker_.connects().size(), 1u);

    // Coming back to the foreground reconnects, which shows as a second subscription.
    connection_->start_mosq();
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001", 2); }));
    auto seen = states();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ((std::vector<int>{seen[0], seen[1]}), (std::vector<int>{1, 2}));
}

TEST_F(ChatConnectionBrokerTest, NetworkOffPostsNoConnectionOncePerSecondWithoutTrying) {
    // With no network, each pass posts state 0 and sleeps one second without trying to connect.
    net::Reachability::setOverride(net::NetworkState::None);
    signIn("1001");
    for (int i = 0; i < 3; ++i)
        connection_->run_pass();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(sleeps_, (std::vector<double>{1, 1, 1}));
    EXPECT_TRUE(broker_.connects().empty());

    // Wi-Fi takes the Wi-Fi host.
    net::Reachability::setOverride(net::NetworkState::WiFi);
    ASSERT_TRUE(passUntil([&] { return subscribedTo("kitrel/1001"); }));
}

TEST_F(ChatConnectionBrokerTest, PendingIdsInTheArchiveAreSentAfterConnectingOldestFirst) {
    // The archive keeps the ids in insertion order under the client id.
    for (int id : {5, 6, 7})
        mtqq_fun::insert_new_mid_with(id, "kitrel/1001");
    // Written through: the file alone holds them, as a restart would read it.
    upload_file_state::wait_for_writes();
    auto archived = fnd::plist::unarchive(upload_file_state::path());
    ASSERT_TRUE(archived);
    EXPECT_EQ((*archived)["kitrel/1001"], nlohmann::json({5, 6, 7}));
    // Another home and back: the ids are read from the file again.
    {
        // Under another home there is no archive file, so no id is pending and the result is 0.
        // The home is set back before the temporary directory is removed.
        TempDir elsewhere;
        fnd::Sandbox::setHome(elsewhere.path());
        EXPECT_EQ(mtqq_fun::return_new_mid_by_send_id("kitrel/1001"), 0);
        fnd::Sandbox::setHome(home());
    }
    // The new connection reads the ids from the file of the original home.
    newConnection();
    signIn("1001");
    ASSERT_TRUE(passUntil([&] { return acknowledged("1001").size() == 3; }));
    EXPECT_EQ(acknowledged("1001"), (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(pending("1001").empty());
    upload_file_state::wait_for_writes();
    // Once every id is acknowledged, the client's entry stays as an empty array.
    EXPECT_EQ((*fnd::plist::unarchive(upload_file_state::path()))["kitrel/1001"],
              nlohmann::json::array());
}

// A loopback listener whose accept queue is full, so a new connect to it gets no answer to its
// SYN and waits, as one to a broker behind a dropping firewall does.
class HangingListener {
  public:
    // Binds port 0 on loopback so the kernel picks the port, which getsockname then reads. If any
    // step fails, port_ stays 0.
    HangingListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Fills the queue; never accepted.
        for (int i = 0; i < 2; ++i) {
            int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
    }
    ~HangingListener() {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    int port() const { return port_; }
    // Whether a fresh connect to it is left waiting (it gets no answer within a moment).
    bool hangs() const {
        int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        int rc = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        bool waiting = rc != 0 && errno == EINPROGRESS;
        pollfd fd{probe, POLLOUT, 0};
        if (waiting) waiting = ::poll(&fd, 1, 300) == 0;
        ::close(probe);
        return waiting;
    }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A broker that never answers the connect: the passes go on (each returns), the attempt is
// given up after its time and tried again, and the connection's thread stops when asked.
TEST_F(ChatConnectionTest, AConnectThatGetsNoAnswerNeverHoldsTheConnectionThread) {
    HangingListener broker;
    ASSERT_TRUE(broker.hangs());
    useBroker(broker.port());
    // A virtual clock lets the connect time-out pass without real waiting.
    auto& clock = useVirtualClock();
    newConnection();
    signIn("1001");
    for (int i = 0; i < 3; ++i)
        connection_->run_pass();
    // Three passes post kConnecting only once: the attempt is still in progress and each pass
    // returns.
    EXPECT_EQ(states(), std::vector<int>{mtqq_fun::kConnecting});
    EXPECT_FALSE(connection_->is_connected());
    // Moving past the time-out makes the next pass give up with kNoConnection and the one after
    // that try again.
    clock.advance(mtqq_fun::kConnectTimeoutSeconds + 1);
    connection_->run_pass();
    connection_->run_pass();
    EXPECT_EQ(states(), (std::vector<int>{mtqq_fun::kConnecting, mtqq_fun::kNoConnection,
                                          mtqq_fun::kConnecting}));
    // The test connection is released before the process's own client starts.
    connection_.reset();

    // The process's own client: its thread ends as soon as it is asked, mid-connect.
    clearStates();
    // share_instance starts the client on its own thread; the test waits up to ten seconds for its
    // first state.
    mtqq_fun::share_instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (states().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(states().empty());
    // The release runs on a detached thread so that a hang cannot block the test. The flag is held
    // in a shared_ptr so it outlives the test if the thread never ends; three seconds are allowed.
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::thread([released] {
        mtqq_fun::release_instance();
        *released = true;
    }).detach();
    const auto joinBy = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!*released && std::chrono::steady_clock::now() < joinBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(*released) << "the thread still waits in its connect";
}

class ChatAckArchive : public AppTest {
  protected:
    // Tests here change the home directory, so TearDown restores it for the tests that follow.
    void TearDown() override {
        fnd::Sandbox::setHome(home());
        AppTest::TearDown();
    }
};

TEST_F(ChatAckArchive, KeepsIdsInOrderOncePerClientAndNeverZero) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> inserts;
        int removes;  // oldest ids removed from "kitrel/1"
        nlohmann::json expected;
    };
    // "per client" removes the one id from kitrel/1, leaving an empty array, while kitrel/2 keeps
    // its own. "remove on empty" removes from nothing and leaves an empty object.
    const std::vector<Case> cases = {
        {"order kept",
         {{3, "kitrel/1"}, {1, "kitrel/1"}, {2, "kitrel/1"}},
         0,
         {{"kitrel/1", {3, 1, 2}}}},
        {"duplicate ignored", {{3, "kitrel/1"}, {3, "kitrel/1"}}, 0, {{"kitrel/1", {3}}}},
        {"id 0 never queued", {{0, "kitrel/1"}, {4, "kitrel/1"}}, 0, {{"kitrel/1", {4}}}},
        {"per client",
         {{1, "kitrel/1"}, {1, "kitrel/2"}},
         1,
         {{"kitrel/1", nlohmann::json::array()}, {"kitrel/2", {1}}}},
        {"remove on empty", {}, 2, nlohmann::json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case means the archive starts with no file.
        TempDir home;
        fnd::Sandbox::setHome(home.path());
        for (auto& [id, client] : c.inserts)
            mtqq_fun::insert_new_mid_with(id, client);
        for (int i = 0; i < c.removes; ++i)
            mtqq_fun::remove_new_mid_by_send_id("kitrel/1");
        EXPECT_EQ(mtqq_fun::return_mid_infor_dic(), c.expected);
    }
}

TEST_F(ChatAckArchive, AMissingOrDamagedFileMeansNothingPending) {
    // Three cases: no file written, a file with a binary plist header followed by garbage, and
    // "{}". Each must read as nothing pending, and inserting must still work.
    for (std::string content :
         {std::string(), std::string("bplist00\x01garbage"), std::string("{}")}) {
        TempDir home;
        fnd::Sandbox::setHome(home.path());
        // The parent directory is created first so that both the write and the later insert have
        // somewhere to put the file.
        fnd::file::createDirectories(fnd::file::parent(upload_file_state::path()));
        if (!content.empty()) fnd::file::writeAtomic(upload_file_state::path(), content);
        EXPECT_EQ(mtqq_fun::return_new_mid_by_send_id("kitrel/1"), 0);
        mtqq_fun::insert_new_mid_with(8, "kitrel/1");
        EXPECT_EQ(mtqq_fun::return_new_mid_by_send_id("kitrel/1"), 8);
    }
}

}  // namespace
}  // namespace zorvan::testing
