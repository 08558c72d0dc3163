#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "demo/chat_ack_ledger.h"
#include "demo/demo_store.h"
#include "support/service_stub.h"

struct mosquitto;
struct mosquitto_message;

namespace zorvan::demo {

class DemoUploads;

// The chat relay of the demo service. A message the application posts to the chat send hosts
// is stored, then published by the relay's own MQTT client (libmosquitto) to the recipient's
// topic "kitrel/<id>" at QoS 1, in the form the chat connection reads. A message stays in the
// store until the recipient acknowledges it, as the chat connection does: by subscribing to
// "$DELDOWN/kitrel/<id>:<message id>".
//
// The relay learns of subscriptions from the broker's own log, which the broker publishes to
// "$SYS/broker/log/M/subscribe" ("log_dest topic"): the recipient's subscription to its topic is
// a new connection, and everything kept for it is sent again. A disconnection
// ("$SYS/broker/log/N") stops live sending until the next subscription. `ChatAckLedger` tells
// which message an acknowledgement's id names.
//
// Every demo person (one without an account) answers a text after `replyDelay` seconds with a
// line of the demo's reply list, and a picture or voice message with a text. Thread safe.
class ChatRelay {
  public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;
        std::string caFile, certFile, keyFile;  // the broker's CA and this client's pair
        std::string data;                       // the demo data (replies.json)
        std::string base;                       // this service's address
        std::pair<double, double> replyDelay = {1, 3};
        std::function<void(const std::string&)> say;
    };

    ChatRelay(DemoStore& store, Options options);
    ~ChatRelay();
    ChatRelay(const ChatRelay&) = delete;
    ChatRelay& operator=(const ChatRelay&) = delete;

    // Connects to the broker and follows its log; false with `error` when it cannot.
    bool start(std::string& error);
    // Answers "/sendserver.cgi" and "/sendserverpic.cgi" (files kept by `uploads`).
    void install(testing::ServiceStub& stub, DemoUploads& uploads);

    // Messages kept for the user, oldest first (their notice ids).
    std::vector<std::int64_t> kept(const std::string& userId);

  private:
    struct Reply {
        double due;
        std::string from, to, mediaType;
        std::int64_t seed;
        bool operator<(const Reply& other) const { return due > other.due; }
    };

    testing::StubAnswer send(const testing::ServiceCall& call);
    testing::StubAnswer sendMedia(const testing::ServiceCall& call, DemoUploads& uploads);
    // Both the sender and the recipient of the message are people of the demo.
    bool bothKnown(const nlohmann::json& message);
    // Stores the message and sends it when the recipient is connected; its notice id, 0 when
    // it could not be stored.
    std::int64_t relay(nlohmann::json message);
    void publishLocked(const std::string& userId, std::int64_t id, const std::string& body);
    void connected(const std::string& userId);
    void acknowledged(const std::string& userId, int mid);
    void disconnected(const std::string& userId);
    void onLog(const std::string& topic, const std::string& line);
    void scheduleReply(const std::string& from, const std::string& to, const std::string& mediaType,
                       std::int64_t seed);
    void replyLoop();
    std::string replyText(const std::string& mediaType, std::int64_t seed) const;
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void onConnect(mosquitto*, void* self, int rc);
    static void onPublish(mosquitto*, void* self, int mid);

    DemoStore& store_;
    Options options_;
    nlohmann::json replies_;
    mosquitto* mosq_ = nullptr;

    std::mutex mutex_;
    ChatAckLedger ledger_;

    std::mutex replyMutex_;
    std::condition_variable replyWake_;
    std::priority_queue<Reply> pendingReplies_;
    bool stopping_ = false;
    std::thread replyThread_;
};

}  // namespace zorvan::demo
