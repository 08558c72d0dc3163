// The offline batch: the subscribe acknowledgement's payload (granted QoS byte, then deflated
// records with their message ids) read record by record as the connection reads it.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "service/chat/incoming_chat_batch.h"
#include "service/chat/incoming_chat_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvan::incoming_chat_message::read_offline_batch(
        data, size, [](const nlohmann::json* message, int) {
            if (message && !message->is_object()) __builtin_trap();
            zorvan::incoming_chat_message::read(message);
        });
    zorvan::incoming_chat_batch batch;
    batch.add_offline_batch(data, size);
    return 0;
}
