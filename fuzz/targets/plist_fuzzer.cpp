// Property lists as stored files: the bytes of a binary or XML property list read by the
// reader every stored setting goes through, and written back as the application would.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fnd/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto value = fnd::plist::parse(bytes);
    if (!value) return 0;
    // What was read is written again (a setting saved after it was loaded).
    if (auto binary = fnd::plist::toBinary(*value)) fnd::plist::parse(*binary);
    fnd::plist::toXml(*value);
    return 0;
}
