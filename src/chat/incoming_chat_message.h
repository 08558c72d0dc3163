#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorvan::incoming_chat_message {

// Queues the acknowledgement of a broker message id on the user's topic ("kitrel/<id>").
// The connection gives its own queue; tests give a recorder.
using ack_queue = std::function<void(int messageId, const std::string& topic)>;

// One chat message object (nullptr when the payload was no JSON object) with the broker's
// message id. Runs on the connection thread inside the pass that received it.
void handle_message(const nlohmann::json* message, int messageId, const ack_queue& queueAck);

// A live message's payload bytes: decoded as UTF-8 JSON, then handled as above.
void handle_payload(const std::uint8_t* payload, std::size_t length, int messageId,
                    const ack_queue& queueAck);

// The subscribe acknowledgement's payload (granted QoS byte, then the offline batch).
void handle_offline_batch(const std::uint8_t* payload, std::size_t length,
                          const ack_queue& queueAck);

}  // namespace zorvan::incoming_chat_message
