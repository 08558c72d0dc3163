/*
 * Maps each message the broker acknowledges back to its stored id. A publish waits in handedOver_
 * under the relay's id until the broker takes it. It then gets the next number of the recipient's
 * connection, but only if that connection is online. An acknowledgement removes and returns that
 * entry once. Subscribing or ending resets a user's numbering and in-flight entries.
 */
#include "demo/chat_ack_ledger.h"

namespace zorvan::demo {

void ChatAckLedger::handedOver(int relayMid, const std::string& userId, std::int64_t storedId) {
    handedOver_[relayMid] = {userId, storedId};
}

void ChatAckLedger::taken(int relayMid) {
    auto it = handedOver_.find(relayMid);
    if (it == handedOver_.end()) return;
    HandedOver message = std::move(it->second);
    handedOver_.erase(it);
    Connection& c = connections_[message.userId];
    // A message taken while the user is offline gets no number; it stays stored for the next
    // subscription.
    if (!c.online) return;
    // Wraps to 1, never 0: 65535 % 65535 + 1 gives 1, 7 % 65535 + 1 gives 8.
    c.lastMid = c.lastMid % kLargestMid + 1;
    c.inFlight[c.lastMid] = message.storedId;
}

void ChatAckLedger::subscribed(const std::string& userId) {
    Connection fresh;
    fresh.online = true;
    connections_[userId] = std::move(fresh);
}

void ChatAckLedger::ended(const std::string& userId) {
    connections_[userId] = Connection{};
}

std::optional<std::int64_t> ChatAckLedger::acknowledged(const std::string& userId, int mid) {
    auto c = connections_.find(userId);
    if (c == connections_.end()) return std::nullopt;
    auto it = c->second.inFlight.find(mid);
    if (it == c->second.inFlight.end()) return std::nullopt;
    std::int64_t id = it->second;
    c->second.inFlight.erase(it);
    return id;
}

bool ChatAckLedger::online(const std::string& userId) const {
    auto c = connections_.find(userId);
    return c != connections_.end() && c->second.online;
}

}  // namespace zorvan::demo
