#include "chat/incoming_chat_message.h"

#include <nlohmann/json.hpp>

namespace zorvan::incoming_chat_message {

// Storing comes with the chat database; until then nothing is stored, so nothing is
// acknowledged and the broker keeps every message.
void handle_message(const nlohmann::json*, int, const ack_queue&) {}

void handle_payload(const std::uint8_t* payload, std::size_t length, int messageId,
                    const ack_queue& queueAck) {
    auto message = nlohmann::json::parse(payload, payload + length, nullptr, false);
    handle_message(message.is_object() ? &message : nullptr, messageId, queueAck);
}

void handle_offline_batch(const std::uint8_t*, std::size_t, const ack_queue&) {}

}  // namespace zorvan::incoming_chat_message
