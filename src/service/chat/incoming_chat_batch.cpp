#include "service/chat/incoming_chat_batch.h"

namespace zorvan {

void incoming_chat_batch::add(const nlohmann::json* message, int messageId) {
    auto read = incoming_chat_message::read(message);
    if (read.what == incoming_chat_message::read_message::kind::ignored) return;
    entries_.push_back({std::move(read), messageId});
}

void incoming_chat_batch::add_payload(const std::uint8_t* payload, std::size_t length,
                                      int messageId) {
    auto message = incoming_chat_message::parse_payload(
        std::string_view(reinterpret_cast<const char*>(payload), length));
    add(message ? &*message : nullptr, messageId);
}

void incoming_chat_batch::add_offline_batch(const std::uint8_t* payload, std::size_t length) {
    incoming_chat_message::read_offline_batch(
        payload, length, [this](const nlohmann::json* message, int id) { add(message, id); });
}

void incoming_chat_batch::flush(const incoming_chat_message::ack_queue& queueAck) {
    if (entries_.empty()) return;
    // Taken first: an observer of the notifications may add to a batch again.
    std::vector<entry> entries = std::move(entries_);
    entries_.clear();
    std::vector<chet_received_message> received;
    for (auto& e : entries)
        if (e.message.what == incoming_chat_message::read_message::kind::chat)
            received.push_back(std::move(e.message.received));
    const auto outcomes = chet_info_db::store_received_messages(received);
    std::size_t next = 0;
    for (auto& e : entries) {
        chet_info_db::store_outcome outcome;
        if (e.message.what == incoming_chat_message::read_message::kind::chat) {
            e.message.received = std::move(received[next]);
            outcome = outcomes[next++];
        }
        incoming_chat_message::finish(e.message, e.messageId, outcome, queueAck);
    }
}

}  // namespace zorvan
