// The demo service's chat relay through a real mosquitto broker, with a client that behaves as
// the application's chat connection: it subscribes to its own topic and acknowledges a message
// by subscribing to "$DELDOWN/kitrel/<id>:<message id>".
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "demo/store_db.h"
#include "demo_service_fixture.h"
#include "fnd/file.h"
#include "fnd/str.h"
#include "service/net_work_fun.h"
#include "support/mosquitto_daemon.h"

namespace zorvan::testing {
namespace {

constexpr double kWait = 10;

// The application's side of the chat connection, for one user.
class ChatPeer {
  public:
    struct Delivery {
        int mid;
        Json message;
    };

    ChatPeer(const Json& broker, const std::string& userId) : userId_(userId) {
        mosquitto_lib_init();
        const std::string id = "kitrel/" + userId;
        mosq_ = mosquitto_new(id.c_str(), true, this);
        mosquitto_message_callback_set(
            mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* peer = static_cast<ChatPeer*>(self);
                std::lock_guard lock(peer->mutex_);
                peer->deliveries_.push_back(
                    {m->mid, fnd::json::parse(std::string(static_cast<const char*>(m->payload),
                                                          std::size_t(m->payloadlen)))
                                 .value_or(Json())});
                peer->changed_.notify_all();
            });
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
            auto* peer = static_cast<ChatPeer*>(self);
            std::lock_guard lock(peer->mutex_);
            ++peer->subacks_;
            peer->changed_.notify_all();
        });
        mosquitto_tls_set(mosq_, fnd::json::text(broker, "ca_file").c_str(), nullptr,
                          fnd::json::text(broker, "client_cert").c_str(),
                          fnd::json::text(broker, "client_key").c_str(), nullptr);
        connected_ = mosquitto_connect(mosq_, "127.0.0.1", int(fnd::json::intValue(broker, "port")),
                                       30) == MOSQ_ERR_SUCCESS &&
                     mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
        if (connected_) subscribe(id);
    }
    ~ChatPeer() {
        mosquitto_disconnect(mosq_);
        // The loop thread ends by itself once disconnected; cancelling it could leave
        // the library's locks held.
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }
    bool connected() const { return connected_; }

    // Waits until `count` messages have come; false on time-out.
    bool waitForDeliveries(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(kWait),
                                 [&] { return deliveries_.size() >= count; });
    }
    std::vector<Delivery> deliveries() {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }
    void acknowledge(int mid) {
        subscribe("$DELDOWN/kitrel/" + userId_ + ":" + std::to_string(mid));
    }

  private:
    void subscribe(const std::string& topic) {
        int before;
        {
            std::lock_guard lock(mutex_);
            before = subacks_;
        }
        mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 1);
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::duration<double>(kWait),
                          [&] { return subacks_ > before; });
    }

    std::string userId_;
    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
    int subacks_ = 0;
};

class ChatRelayTest : public DemoServiceTest {
  protected:
    void SetUp() override {
        DemoServiceTest::SetUp();
        if (!fnd::file::exists(MosquittoDaemon::kProgram)) GTEST_SKIP() << "no mosquitto";
        std::string error;
        auto o = options();
        o.chat = true;
        o.replyDelay = {0, 0};
        service_ = DemoService::start(o, error);
        ASSERT_TRUE(service_) << error;
        base_ = service_->stub().server().baseUrl();
        broker_ = service_->settingsOverride()["chat_broker"];
    }

    // Sends a text as the application does; the answer's code.
    std::string sendText(const std::string& from, const std::string& to, const std::string& text) {
        const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
        Json data = {{"func_name", "send"},
                     {"send_user_id", from},
                     {"to_user_id", to},
                     {"content", text},
                     {"media_type", "text"},
                     {"os_type", "ios"},
                     {"msg_key", MerroMD5Util::getmd5WithString(from + to + salt)}};
        net::Response response = net::HttpClient::shared().send(
            net::Request::postMultipart(base_ + "/chat-host/sendserver.cgi",
                                        {net::MultipartPart::text("data", fnd::json::dump(data))}));
        return fnd::json::text(fnd::json::parse(response.body).value_or(Json()), "code");
    }

    // Posts a chat file as the application does: the "data" part and the file, and the
    // streamed voice's "isCancel" when given; the answer's body.
    std::string sendFile(const std::string& from, const std::string& to, const std::string& media,
                         const std::string& bytes, const char* isCancel) {
        const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
        Json data = {
            {"func_name", "send"}, {"send_user_id", from},
            {"to_user_id", to},    {"media_type", media},
            {"os_type", "ios"},    {"msg_key", MerroMD5Util::getmd5WithString(from + to + salt)}};
        std::vector<net::MultipartPart> parts = {
            net::MultipartPart::text("data", fnd::json::dump(data)),
            net::MultipartPart::file(media, bytes, "v.ogg", "application/octet-stream")};
        if (isCancel) parts.push_back(net::MultipartPart::text("isCancel", isCancel));
        return net::HttpClient::shared()
            .send(net::Request::postMultipart(base_ + "/chat-media-host/sendserverpic.cgi",
                                              std::move(parts)))
            .body;
    }
    // The bodies of the messages kept for the user, oldest first.
    std::vector<Json> keptBodies(const std::string& userId) {
        std::vector<Json> bodies;
        auto lock = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(),
                           "select body from messages where recipient = ? order by id", {userId});
        while (q.next())
            bodies.push_back(fnd::json::parse(q.text(0)).value_or(Json()));
        return bodies;
    }

    // Waits until the store keeps exactly `count` messages for the user.
    bool keptBecomes(const std::string& userId, std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
        while (std::chrono::steady_clock::now() < end) {
            if (service_->relay().kept(userId).size() == count) return true;
            std::unique_lock lock(pollMutex_);
            pollWake_.wait_for(lock, std::chrono::milliseconds(10));
        }
        return false;
    }

    Json broker_;
    std::mutex pollMutex_;
    std::condition_variable pollWake_;
};

TEST_F(ChatRelayTest, DeliversLiveAndKeepsAMessageUntilItIsAcknowledged) {
    Session a = signUp("13900000041", "pass-a");
    Session b = signUp("13900000042", "pass-b");
    ChatPeer peer(broker_, b.userId);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(keptBecomes(b.userId, 0));
    // The relay learns of the subscription from the broker's log; a first message may come
    // before that, and then comes on the next connection: send until one arrives.
    ASSERT_EQ(sendText(a.userId, b.userId, "你好"), "1");
    ASSERT_TRUE(peer.waitForDeliveries(1));
    auto delivery = peer.deliveries().at(0);
    EXPECT_EQ(fnd::json::text(delivery.message, "content"), "你好");
    EXPECT_EQ(fnd::json::text(delivery.message, "send_user_id"), a.userId);
    EXPECT_EQ(fnd::json::text(delivery.message, "to_user_id"), b.userId);
    EXPECT_FALSE(fnd::json::text(delivery.message, "notice_id").empty());
    EXPECT_EQ(service_->relay().kept(b.userId).size(), 1u);
    peer.acknowledge(delivery.mid);
    EXPECT_TRUE(keptBecomes(b.userId, 0));
}

TEST_F(ChatRelayTest, KeepsMessagesForAnOfflineUserAndDeliversThemOnEachConnectUntilAcknowledged) {
    Session a = signUp("13900000051", "pass-a");
    Session b = signUp("13900000052", "pass-b");
    for (const char* text : {"一", "二", "三"})
        ASSERT_EQ(sendText(a.userId, b.userId, text), "1");
    EXPECT_EQ(service_->relay().kept(b.userId).size(), 3u);
    std::string secondNotice;
    {
        ChatPeer peer(broker_, b.userId);
        ASSERT_TRUE(peer.waitForDeliveries(3));
        auto got = peer.deliveries();
        std::vector<std::string> texts;
        for (const auto& d : got)
            texts.push_back(fnd::json::text(d.message, "content"));
        EXPECT_EQ(texts, (std::vector<std::string>{"一", "二", "三"}));
        // Only the first is acknowledged before the connection ends.
        peer.acknowledge(got[0].mid);
        ASSERT_TRUE(keptBecomes(b.userId, 2));
        secondNotice = fnd::json::text(got[1].message, "notice_id");
    }
    ChatPeer again(broker_, b.userId);
    ASSERT_TRUE(again.waitForDeliveries(2));
    auto got = again.deliveries();
    EXPECT_EQ(fnd::json::text(got[0].message, "notice_id"), secondNotice);
    for (const auto& d : got)
        again.acknowledge(d.mid);
    EXPECT_TRUE(keptBecomes(b.userId, 0));
}

TEST_F(ChatRelayTest, ADemoPersonAnswersAText) {
    Session a = signUp("13900000061", "pass-a");
    ChatPeer peer(broker_, a.userId);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(keptBecomes(a.userId, 0));
    ASSERT_EQ(sendText(a.userId, "1001", "周末有空吗"), "1");
    ASSERT_TRUE(peer.waitForDeliveries(1));
    auto reply = peer.deliveries().at(0).message;
    EXPECT_EQ(fnd::json::text(reply, "send_user_id"), "1001");
    EXPECT_FALSE(fnd::json::text(reply, "content").empty());
}

// A voice streamed while it is recorded is the message itself: answered {"code":1} (the only
// answer the recorder takes as sent) and kept for the recipient with the voice's address. The
// same voice sent again through the chat send comes back by its address for the message that
// follows; a cancelled stream sends nothing.
TEST_F(ChatRelayTest, AStreamedVoiceIsTheMessageAndARetriedOneComesBackByItsAddress) {
    Session a = signUp("13900000071", "pass-a");
    Session b = signUp("13900000072", "pass-b");
    const std::string ogg = "OggS" + std::string(60, '\x01');
    struct Case {
        const char* name;
        const char* isCancel;
        std::string answer;  // exactly, or the code of a JSON answer
        std::size_t kept;
    };
    for (const Case& c : {Case{"streamed", "NO", R"({"code":1})", 1},
                          Case{"cancelled", "YES", "0", 1}, Case{"sent again", nullptr, "10", 1}}) {
        SCOPED_TRACE(c.name);
        const std::string body = sendFile(a.userId, b.userId, "sound", ogg, c.isCancel);
        if (c.answer.front() == '{')
            EXPECT_EQ(body, c.answer);
        else
            EXPECT_EQ(fnd::json::text(fnd::json::parse(body).value_or(Json()), "code"), c.answer)
                << body;
        EXPECT_EQ(service_->relay().kept(b.userId).size(), c.kept);
    }
    const auto kept = keptBodies(b.userId);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fnd::json::text(kept[0], "media_type"), "sound");
    EXPECT_EQ(fnd::json::text(kept[0], "send_user_id"), a.userId);
    const std::string address = fnd::json::text(kept[0], "file_url");
    EXPECT_TRUE(fnd::str::hasSuffix(address, ".ogg")) << address;
    net::Response file = net::HttpClient::shared().send(net::Request::get(address));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, ogg);
}

// The chat send of the application carries a voice too: the retry of a streamed voice (Ogg)
// and the older recorder's MP3 both end sent, and the partner is kept a voice message.
TEST_F(ChatRelayTest, AVoiceThroughTheChatSendReachesThePartner) {
    Session a = signUp("13900000081", "pass-a");
    Session b = signUp("13900000082", "pass-b");
    struct Case {
        const char* name;
        std::string bytes;
        const char* ending;
    };
    const std::vector<Case> cases = {
        {"a recorded voice sent again", "OggS" + std::string(60, '\x01'), ".ogg"},
        {"the older recorder's MP3", "\xFF\xFB\x90\x64" + std::string(60, '\0'), ".mp3"},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json result = net_work_fun::net_fun_instance()
                          ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                              a.userId, b.userId, "", std::nullopt, c.bytes,
                              "2014-11-23 00:00:0" + std::to_string(sent));
        EXPECT_EQ(result.value("flag", 0), 1) << result.dump();
        ASSERT_EQ(keptBodies(b.userId).size(), ++sent);
        const Json kept = keptBodies(b.userId).back();
        EXPECT_EQ(fnd::json::text(kept, "media_type"), "sound");
        EXPECT_TRUE(fnd::str::hasSuffix(fnd::json::text(kept, "file_url"), c.ending))
            << kept.dump();
    }
}

}  // namespace
}  // namespace zorvan::testing
