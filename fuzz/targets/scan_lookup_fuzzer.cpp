// The service's answer to the lookup of a scanned web address, read as the home scanner and
// the scan screen read it.
#include <cstdint>
#include <string>

#include "kit/share/scan_lookup_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto answer =
        zorvan::scan_lookup_answer::read(std::string(reinterpret_cast<const char*>(data), size));
    if (answer.known && !answer.answered) __builtin_trap();
    return 0;
}
