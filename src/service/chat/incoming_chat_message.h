#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "service/chat/chet_info_db.h"

namespace zorvan::incoming_chat_message {

// Posted with {"off-line": true} when the service signs this device out.
inline constexpr const char* kForceOfflineNotification =
    notification_names::kKitrelMessageKeyNotifyFromRemoteServer;
// Posted without a value after every stored message.
inline constexpr const char* kNewCardNotification = notification_names::kMsgNewCardMessage;
// Posted with the chat row after every stored message, last.
inline constexpr const char* kMessageNotification =
    notification_names::kKitrelMessageKeyNotifyFromRemoteOffLineServer;
// The longest message text a record of the offline batch may inflate to.
inline constexpr std::size_t kMaxBatchText = 9999;
// How deep a payload's arrays and objects may nest. A message is a flat object; a deeper payload
// is refused before it is parsed, as the bridge refuses its page messages.
inline constexpr int kMaxPayloadDepth = 64;

// Queues the acknowledgement of a broker message id on the user's topic ("kitrel/<id>").
// The connection gives its own queue; tests give a recorder.
using ack_queue = std::function<void(int messageId, const std::string& topic)>;

// A chat message object as the handling reads it, before anything is stored.
struct read_message {
    enum class kind { ignored, force_offline, chat } what = kind::ignored;
    chet_received_message received;  // for a chat message
    nlohmann::json row;              // the chat row posted once it is stored
};
read_message read(const nlohmann::json* message);
// A payload's text as a message object; nullopt when it does not parse, is no object or nests
// deeper than kMaxPayloadDepth.
std::optional<nlohmann::json> parse_payload(std::string_view text);
// What follows the store of a read message: the acknowledgement (stored or known before) and
// the notifications (stored now). A force-offline message is posted; nothing else happens.
void finish(read_message& message, int messageId, const chet_info_db::store_outcome& outcome,
            const ack_queue& queueAck);

// One chat message object (nullptr when the payload was no JSON object) with the broker's
// message id, handled alone; the connection gathers what a pass receives in an
// incoming_chat_batch, which handles each message the same way. A message is stored whole first
// (its id, row, unread counter and last message in one transaction); only then is its id queued for
// acknowledgement and are the notifications posted. A message that could not be stored is neither
// acknowledged nor announced, so the broker offers it again; a known one is acknowledged again and
// changes nothing. Id 0 (QoS 0) is never queued.
void handle_message(const nlohmann::json* message, int messageId, const ack_queue& queueAck);

// A live message's payload bytes: decoded as UTF-8 JSON, then handled as above.
void handle_payload(const std::uint8_t* payload, std::size_t length, int messageId,
                    const ack_queue& queueAck);

// The subscribe acknowledgement's payload (granted QoS byte, then the offline batch), its
// records stored with one commit. Reads stay inside the payload: a record whose header or data
// would pass its end ends the batch, keeping the records before it. A record that does not
// inflate, inflates past kMaxBatchText or holds no JSON object is skipped unacknowledged.
void handle_offline_batch(const std::uint8_t* payload, std::size_t length,
                          const ack_queue& queueAck);
// The records of an offline batch payload, as above, each with its message id; nullptr for a
// record that did not inflate to a JSON object within kMaxBatchText.
void read_offline_batch(const std::uint8_t* payload, std::size_t length,
                        const std::function<void(const nlohmann::json*, int messageId)>& record);

}  // namespace zorvan::incoming_chat_message
