// The service's answer about chat partners, read as the partner refresh reads it: the ids that
// name head picture files, the peer info entries and the head picture addresses.
#include <cstdint>
#include <string>

#include "kit/contacts_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto contacts =
        zorvan::contacts_answer::read(std::string(reinterpret_cast<const char*>(data), size));
    if (!contacts) return 0;
    for (const auto& contact : *contacts) {
        // Each id names a Documents file: plain digits only.
        if (contact.id.empty() || contact.id.find_first_not_of("0123456789") != std::string::npos)
            __builtin_trap();
        contact.info.dump();
    }
    return 0;
}
