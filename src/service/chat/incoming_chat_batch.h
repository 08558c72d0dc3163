#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "service/chat/incoming_chat_message.h"

namespace zorvan {

// Chat messages received together (one network pass, one offline batch), stored with one
// commit. Until flush nothing is stored, acknowledged or posted, so a process killed meanwhile
// leaves them with the broker. flush stores every chat message whole or not at all, in the
// order added, then in that order queues the acknowledgements of the stored and known ones and
// posts their notifications (and a force-offline message's, in its place). One thread at a time.
class incoming_chat_batch {
  public:
    void add(const nlohmann::json* message, int messageId);
    void add_payload(const std::uint8_t* payload, std::size_t length, int messageId);
    void add_offline_batch(const std::uint8_t* payload, std::size_t length);
    void flush(const incoming_chat_message::ack_queue& queueAck);
    bool empty() const { return entries_.empty(); }

  private:
    struct entry {
        incoming_chat_message::read_message message;
        int messageId = 0;
    };
    std::vector<entry> entries_;
};

}  // namespace zorvan
