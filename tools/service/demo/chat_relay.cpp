/*
 * Relays chat messages through an MQTT broker and keeps each one in the store until its recipient
 * acknowledges it. The send endpoints check a post, and relay() stores it. If the recipient is
 * online, relay() publishes it under mutex_ and records it in ledger_. The libmosquitto loop
 * thread feeds broker log lines to onLog. Subscriptions become connected(), which replays
 * everything kept. Acknowledgement subscriptions become deletions, and disconnect notices end a
 * connection. A separate thread drains a due-time queue of automatic replies from demo persons
 * back through relay().
 */
#include "demo/chat_relay.h"

#include <mosquitto.h>

#include <chrono>
#include <random>

#include "demo/demo_people.h"
#include "demo/demo_uploads.h"
#include "demo/password_hash.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// Both logs arrive only because onConnect subscribes to them: the first carries subscriptions, the
// second connection notices.
constexpr const char* kSubscribeLog = "$SYS/broker/log/M/subscribe";
constexpr const char* kNoticeLog = "$SYS/broker/log/N";
// Client ids and recipients' topics share this prefix, so one log word gives the user: client
// "kitrel/1001" is user "1001".
constexpr const char* kTopicPrefix = "kitrel/";
// An acknowledgement is a subscription such as "$DELDOWN/kitrel/1001:42": prefix, user id, colon,
// the broker's number.
constexpr const char* kAckPrefix = "$DELDOWN/kitrel/";
constexpr std::size_t kLongestText = 2000;

// The chat send answers: "1" sent, "10" a file kept (the message follows), else refused.
StubAnswer chatAnswer(const char* code, Json extra = Json::object()) {
    // The code is a string here; only the streamed voice answer in sendMedia carries a number.
    extra["code"] = code;
    return StubAnswer::json(extra);
}

// Only differences are meaningful; reply due times do not move when the wall clock changes.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The "data" part of a chat send, checked: both users real and different, and the message key
// the application computes for the pair.
std::optional<Json> checkedSend(const ServiceCall& call) {
    const auto* part = call.request.part("data");
    if (!part) return std::nullopt;
    auto data = fnd::json::parse(part->data);
    if (!data || !data->is_object() || fnd::json::text(*data, "func_name") != "send")
        return std::nullopt;
    const std::string from = fnd::json::text(*data, "send_user_id");
    const std::string to = fnd::json::text(*data, "to_user_id");
    if (!DemoPeople::isUserId(from) || !DemoPeople::isUserId(to) || from == to) return std::nullopt;
    const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
    // The key is the hex MD5 of sender id, recipient id and the bundle's salt in that order, so
    // swapping the pair gives another key.
    if (fnd::json::text(*data, "msg_key") != PasswordHash::md5Hex(from + to + salt))
        return std::nullopt;
    if (fnd::json::text(*data, "content").size() > kLongestText) return std::nullopt;
    return data;
}

}  // namespace

ChatRelay::ChatRelay(DemoStore& store, Options options)
    : store_(store), options_(std::move(options)) {
    // A missing or unparsable replies.json leaves an empty object, and replyText then uses its
    // fixed text.
    replies_ = fnd::json::parse(
                   fnd::file::read(fnd::file::join(options_.data, "replies.json")).value_or(""))
                   .value_or(Json::object());
    // Started in the body, after every member replyLoop touches exists.
    replyThread_ = std::thread([this] { replyLoop(); });
}

ChatRelay::~ChatRelay() {
    {
        std::lock_guard lock(replyMutex_);
        // Set under replyMutex_, so replyLoop cannot miss it between its check and its wait.
        stopping_ = true;
    }
    replyWake_.notify_all();
    // Joined before the client is torn down, because a reply still being relayed may publish
    // through mosq_.
    replyThread_.join();
    if (mosq_) {
        mosquitto_disconnect(mosq_);
        // The loop thread ends by itself once disconnected; cancelling it could leave
        // the library's locks held.
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }
}

bool ChatRelay::start(std::string& error) {
    static std::once_flag libraryOnce;
    std::call_once(libraryOnce, [] { mosquitto_lib_init(); });
    // A clean session, with this relay as the user data each callback receives as self.
    mosq_ = mosquitto_new("zorvan-service-relay", true, this);
    if (!mosq_) {
        error = "no MQTT client";
        return false;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_message_callback_set(mosq_, &ChatRelay::onMessage);
    mosquitto_connect_callback_set(mosq_, &ChatRelay::onConnect);
    mosquitto_publish_callback_set(mosq_, &ChatRelay::onPublish);
    // Each step runs only when the one before succeeded, so rc holds the first failure, which the
    // error names.
    int rc = mosquitto_tls_set(mosq_, options_.caFile.c_str(), nullptr, options_.certFile.c_str(),
                               options_.keyFile.c_str(), nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect(mosq_, options_.host.c_str(), options_.port, 30);
    // From here the callbacks run on the library's own thread, alongside service requests, which
    // is why they take mutex_.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = std::string("chat broker: ") + mosquitto_strerror(rc);
        return false;
    }
    return true;
}

void ChatRelay::onConnect(mosquitto* mosq, void* self, int rc) {
    if (rc != 0) return;
    {
        auto* relay = static_cast<ChatRelay*>(self);
        std::lock_guard lock(relay->mutex_);
        // Publishes handed over on the previous connection will never be taken on this one, so
        // they are dropped before any new publish records its id.
        relay->ledger_.forgetHandedOver();
    }
    // QoS 0: a log line reaches this client at once, in order with the broker's acknowledgements
    // of what the relay publishes (a QoS 2 line would wait for its own handshake).
    mosquitto_subscribe(mosq, nullptr, kSubscribeLog, 0);
    // Subscribed on every connect, since a clean session keeps no subscriptions across a
    // reconnect.
    mosquitto_subscribe(mosq, nullptr, kNoticeLog, 0);
}

void ChatRelay::onPublish(mosquitto*, void* self, int mid) {
    auto* relay = static_cast<ChatRelay*>(self);
    std::lock_guard lock(relay->mutex_);
    // For a QoS 1 publish this fires when the broker acknowledges it, which is when the ledger
    // numbers it for the recipient's current connection.
    relay->ledger_.taken(mid);
}

void ChatRelay::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    if (!message || !message->topic || !message->payload) return;
    static_cast<ChatRelay*>(self)->onLog(
        message->topic,
        std::string(static_cast<const char*>(message->payload), std::size_t(message->payloadlen)));
}

// "[TIME: ]CLIENT QOS TOPIC" for a subscription; "... Client CLIENT disconnected." and the
// like for an end of a connection.
void ChatRelay::onLog(const std::string& topic, const std::string& line) {
    // Words are split on spaces and the fields counted from the end, so an optional time stamp in
    // front does not shift them.
    const auto words = fnd::str::components(line, " ");
    if (topic == kSubscribeLog && words.size() >= 3) {
        const std::string& client = words[words.size() - 3];
        const std::string& subscribed = words.back();
        // Only users' chat connections matter; other clients, this relay included, are ignored.
        if (!fnd::str::hasPrefix(client, kTopicPrefix)) return;
        const std::string userId = client.substr(std::string(kTopicPrefix).size());
        if (!DemoPeople::isUserId(userId)) return;
        // A user subscribing to its own topic is a new chat connection.
        if (subscribed == client) return connected(userId);
        const std::string ack = kAckPrefix + userId + ":";
        if (fnd::str::hasPrefix(subscribed, ack)) {
            const std::string mid = subscribed.substr(ack.size());
            // At most five digits keeps stoi from overflowing; a number above 65535 simply names
            // nothing in the ledger.
            if (!mid.empty() && mid.size() <= 5 &&
                mid.find_first_not_of("0123456789") == std::string::npos)
                acknowledged(userId, std::stoi(mid));
        }
        return;
    }
    // Only the first "Client" or "client" word is examined; the function returns after it either
    // way.
    if (topic == kNoticeLog) {
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] != "Client" && words[i] != "client") continue;
            std::string client = words[i + 1];
            if (!client.empty() && client.back() == ',') client.pop_back();
            // A line naming a client and mentioning a disconnect or timeout ends that user's
            // connection; other notices are ignored, since a connection counts only once it
            // subscribes.
            const bool ending = line.find("disconnect") != std::string::npos ||
                                line.find("timeout") != std::string::npos;
            if (ending && fnd::str::hasPrefix(client, kTopicPrefix))
                disconnected(client.substr(std::string(kTopicPrefix).size()));
            return;
        }
    }
}

void ChatRelay::install(testing::ServiceStub& stub, DemoUploads& uploads) {
    // The handlers capture this relay and uploads by reference, so both must outlive them.
    stub.answer("/sendserver.cgi", [this](const ServiceCall& c) { return send(c); });
    stub.answer("/sendserverpic.cgi",
                [this, &uploads](const ServiceCall& c) { return sendMedia(c, uploads); });
}

std::vector<std::int64_t> ChatRelay::kept(const std::string& userId) {
    std::vector<std::int64_t> ids;
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), "select id from messages where recipient = ? order by id", {userId});
    while (q.next())
        ids.push_back(q.integer(0));
    return ids;
}

StubAnswer ChatRelay::send(const ServiceCall& call) {
    auto data = checkedSend(call);
    // Every refusal answers code "0" with a short reason in msg.
    if (!data) return chatAnswer("0", {{"msg", "bad message"}});
    const std::string type = fnd::json::text(*data, "media_type");
    Json message = {{"send_user_id", fnd::json::text(*data, "send_user_id")},
                    {"to_user_id", fnd::json::text(*data, "to_user_id")},
                    {"content", fnd::json::text(*data, "content")}};
    if (type == "text") {
        if (fnd::json::text(*data, "content").empty()) return chatAnswer("0", {{"msg", "empty"}});
        message["media_type"] = "text";
    } else if (type == "resendphoto" || type == "resendsound") {
        // Only a file this service kept may be named.
        const std::string file = fnd::json::text(*data, "file_url");
        // Only addresses under this service's own upload path pass, so arbitrary addresses cannot
        // be relayed.
        if (!fnd::str::hasPrefix(file, options_.base + "/demo/uploads/"))
            return chatAnswer("0", {{"msg", "unknown file"}});
        message["media_type"] = type == "resendphoto" ? "photo" : "sound";
        message["file_url"] = file;
        if (type == "resendphoto") message["file_small_url"] = file;
    } else {
        return chatAnswer("0", {{"msg", "unknown media_type"}});
    }
    if (!bothKnown(message)) return chatAnswer("0", {{"msg", "no such user"}});
    const std::string mediaType = message["media_type"];
    std::int64_t id = relay(message);
    if (id == 0) return chatAnswer("0", {{"msg", "not stored"}});
    // The recipient becomes the one who answers and the sender the one answered; the stored id
    // seeds the choice of reply line.
    scheduleReply(message["to_user_id"], message["send_user_id"], mediaType, id);
    return chatAnswer("1");
}

StubAnswer ChatRelay::sendMedia(const ServiceCall& call, DemoUploads& uploads) {
    auto data = checkedSend(call);
    if (!data) return chatAnswer("0", {{"msg", "bad message"}});
    const std::string type = fnd::json::text(*data, "media_type");
    if (type != "photo" && type != "sound") return chatAnswer("0", {{"msg", "no file"}});
    const auto* file = call.request.part(type);
    if (!file) return chatAnswer("0", {{"msg", "no file"}});
    // The voice streamed while it is recorded ends with "isCancel": it is the message itself,
    // sent at once and answered {"code":1}. Any other file comes back by its address (code 10)
    // for the application to send.
    const auto* cancel = call.request.part("isCancel");
    // isCancel is accepted only on a sound with the value "NO"; any other value, or any photo
    // carrying it, is refused.
    if (cancel && (type != "sound" || cancel->data != "NO"))
        return chatAnswer("0", {{"msg", "cancelled"}});
    // Only the streamed voice is relayed here, so only it needs both people known now.
    if (cancel && !bothKnown(*data)) return chatAnswer("0", {{"msg", "no such user"}});
    std::string address =
        uploads.keepChatFile(fnd::json::text(*data, "send_user_id"), type, file->data);
    if (address.empty()) return chatAnswer("0", {{"msg", "not a " + type}});
    if (cancel) {
        Json message = {{"send_user_id", fnd::json::text(*data, "send_user_id")},
                        {"to_user_id", fnd::json::text(*data, "to_user_id")},
                        {"content", ""},
                        {"media_type", "sound"},
                        {"file_url", address}};
        const std::int64_t id = relay(message);
        if (id == 0) return chatAnswer("0", {{"msg", "not stored"}});
        scheduleReply(message["to_user_id"], message["send_user_id"], "sound", id);
        // A number, unlike the string chatAnswer writes.
        return StubAnswer::json({{"code", 1}});
    }
    Json answer = {{"file_url", address}};
    if (type == "photo") answer["file_small_url"] = address;
    return chatAnswer("10", answer);
}

bool ChatRelay::bothKnown(const Json& message) {
    auto lock = store_.db().lock();
    StoreQuery q(
        store_.db(), "select count(*) from people where user_id in (?, ?)",
        {fnd::json::text(message, "send_user_id"), fnd::json::text(message, "to_user_id")});
    return q.next() && q.integer(0) == 2;
}

std::int64_t ChatRelay::relay(Json message) {
    const std::string to = message["to_user_id"];
    const auto now = static_cast<std::int64_t>(fnd::Clock::nowSeconds());
    message["send_time"] = now;
    std::int64_t id = 0;
    std::string body;
    {
        auto lock = store_.db().lock();
        StoreTransaction transaction(store_.db());
        if (!transaction.begun()) return 0;
        // The body starts empty because it must contain the row's own id, which exists only after
        // the insert.
        StoreQuery insert(store_.db(),
                          "insert into messages (recipient, sender, body, created) values"
                          " (?, ?, '', ?)",
                          {to, fnd::json::text(message, "send_user_id"), now});
        if (!insert.run()) return 0;
        id = sqlite3_last_insert_rowid(store_.db().handle());
        // The id goes in as a string, e.g. row 57 gives "57"; kept() lists and acknowledged()
        // deletes by the same id.
        message["notice_id"] = std::to_string(id);
        body = fnd::json::dump(message);
        // Written in the same transaction, so a committed row never has the empty body.
        if (!StoreQuery(store_.db(), "update messages set body = ? where id = ?", {body, id})
                 .run() ||
            !transaction.commit())
            return 0;
    }
    // The store lock is already released: connected() takes mutex_ before the store lock, and
    // nesting them the other way here could deadlock.
    std::lock_guard lock(mutex_);
    // An offline recipient gets the message from the store on its next subscription.
    if (ledger_.online(to)) publishLocked(to, id, body);
    return id;
}

// Under the relay's lock, which the broker's acknowledgement of the message also takes: the
// ledger hears of the message before it can hear that the broker took it.
void ChatRelay::publishLocked(const std::string& userId, std::int64_t id, const std::string& body) {
    // Before start() has made a client nothing is sent; the message stays stored.
    if (!mosq_) return;
    const std::string topic = kTopicPrefix + userId;
    int mid = 0;
    // QoS 1, not retained; if publishing fails the ledger is not told, and the message waits in
    // the store for the next subscription.
    if (mosquitto_publish(mosq_, &mid, topic.c_str(), int(body.size()), body.data(), 1, false) ==
        MOSQ_ERR_SUCCESS)
        ledger_.handedOver(mid, userId, id);
}

// Reads what is kept under the relay's lock, so a message stored meanwhile is either read here
// or published by relay() once the recipient is online; never neither.
void ChatRelay::connected(const std::string& userId) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::int64_t, std::string>> kept;
    {
        auto db = store_.db().lock();
        StoreQuery q(store_.db(), "select id, body from messages where recipient = ? order by id",
                     {userId});
        while (q.next())
            kept.emplace_back(q.integer(0), q.text(1));
    }
    // Reset before the replay, so the new connection's numbering starts with the oldest kept
    // message.
    ledger_.subscribed(userId);
    // Oldest first; anything the old connection never acknowledged goes again.
    for (const auto& [id, body] : kept)
        publishLocked(userId, id, body);
    if (options_.say && !kept.empty())
        options_.say("chat: " + std::to_string(kept.size()) + " kept message(s) sent to " + userId);
}

void ChatRelay::acknowledged(const std::string& userId, int mid) {
    std::optional<std::int64_t> id;
    {
        std::lock_guard lock(mutex_);
        id = ledger_.acknowledged(userId, mid);
    }
    // An unknown or repeated number finds nothing, since the ledger gives each entry once.
    if (!id) return;
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    // Also matching the recipient keeps the delete to a message kept for this user.
    StoreQuery(store_.db(), "delete from messages where id = ? and recipient = ?", {*id, userId})
        .run();
    transaction.commit();
}

void ChatRelay::disconnected(const std::string& userId) {
    std::lock_guard lock(mutex_);
    // Its in-flight numbers are forgotten; the messages stay stored and go again on the next
    // subscription.
    ledger_.ended(userId);
}

// A demo person (nobody signs in as one) answers what a user sent them.
void ChatRelay::scheduleReply(const std::string& from, const std::string& to,
                              const std::string& mediaType, std::int64_t seed) {
    {
        auto lock = store_.db().lock();
        // from is the one who would answer; a person with an account is a real user and never
        // answers automatically.
        StoreQuery q(store_.db(), "select 1 from accounts where user_id = ?", {from});
        if (q.next()) return;
    }
    static thread_local std::mt19937 random{std::random_device{}()};
    auto [low, high] = options_.replyDelay;
    // With the default {1, 3} the delay lies between 1 and 3 seconds; when high is not above low
    // it is exactly low.
    const double delay =
        high > low ? std::uniform_real_distribution<double>(low, high)(random) : low;
    {
        std::lock_guard lock(replyMutex_);
        pendingReplies_.push({steadyNow() + delay, from, to, mediaType, seed});
    }
    // Wakes replyLoop to recompute its wait, since the new reply may be due before the one it
    // waits for.
    replyWake_.notify_all();
}

void ChatRelay::replyLoop() {
    std::unique_lock lock(replyMutex_);
    // Replies still queued at stop are dropped.
    while (!stopping_) {
        if (pendingReplies_.empty()) {
            replyWake_.wait(lock);
            continue;
        }
        // Reply's reversed operator< makes top() the earliest due reply.
        const double wait = pendingReplies_.top().due - steadyNow();
        if (wait > 0) {
            replyWake_.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Reply reply = pendingReplies_.top();
        pendingReplies_.pop();
        // Unlocked while relaying, which touches store and broker, so scheduleReply is not blocked
        // meanwhile.
        lock.unlock();
        // Relayed as text without scheduling a reply of its own, so replies do not chain.
        relay({{"send_user_id", reply.from},
               {"to_user_id", reply.to},
               {"content", replyText(reply.mediaType, reply.seed)},
               {"media_type", "text"}});
        lock.lock();
    }
}

std::string ChatRelay::replyText(const std::string& mediaType, std::int64_t seed) const {
    const Json& list = fnd::json::member(replies_, mediaType == "text" ? "text" : mediaType);
    if (!list.is_array() || list.empty()) return "收到～";
    return fnd::json::textValue(list[std::size_t(seed) % list.size()]);
}

}  // namespace zorvan::demo
