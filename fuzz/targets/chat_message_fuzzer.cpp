// A chat message from the broker: the payload of a live message read as the connection reads
// every message it receives in a pass, before anything is stored.
#include <cstdint>

#include "service/chat/incoming_chat_batch.h"
#include "service/chat/incoming_chat_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvan::incoming_chat_batch batch;
    batch.add_payload(data, size, 7);
    return 0;
}
