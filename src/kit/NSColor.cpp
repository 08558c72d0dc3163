/*
 * Turns the service's hexadecimal colour text into red, green and blue. hexValue parses the text
 * into a 32-bit number, getColor3DotStringFrom1 takes its low three bytes, and the other two calls
 * either build an opaque colour from them or format them as text.
 */
#include "kit/NSColor.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "fnd/format.h"
#include "fnd/log.h"

namespace zorvan {

namespace {

// strtoul with base 16 as a 32-bit unsigned long: white space, a sign and "0x" accepted,
// saturated at the largest 32-bit value, a minus sign negating modulo 2^32.
std::uint32_t hexValue(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // A space after the sign ends the number, as with strtoul, whereas strtoull would skip it.
    if (std::isspace(static_cast<unsigned char>(*p))) return 0;
    errno = 0;
    const unsigned long long value = std::strtoull(p, nullptr, 16);
    // Saturation: "1FFFFFFFF" gives 0xFFFFFFFF, so 255, 255, 255.
    if (errno == ERANGE || value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    auto result = static_cast<std::uint32_t>(value);
    // Negation wraps: "-1" gives 0xFFFFFFFF, so white; "-FF" gives 0xFFFFFF01, so 255, 255, 1.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

}  // namespace

gfx::Color NSColor::HexadecimalColor(const std::string& text) {
    const std::vector<int> rgb = getColor3DotStringFrom1(text);
    fnd::log::debug("%@", fnd::format("(%d, %d, %d)", rgb[0], rgb[1], rgb[2]));
    // Dividing by 255 maps each channel from 0..255 into 0..1, with alpha always 1.
    return gfx::Color::rgba(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
}

std::vector<int> NSColor::getColor3DotStringFrom1(const std::string& text) {
    // Example: "FF8000" reads as 0xFF8000 and splits into 255, 128, 0; unreadable text gives 0, 0,
    // 0.
    const std::uint32_t value = hexValue(text);
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF)};
}

std::string NSColor::getColor3DotStringFrom(const std::string& text) {
    const std::vector<int> rgb = getColor3DotStringFrom1(text);
    return fnd::format("%d,%d,%d", rgb[0], rgb[1], rgb[2]);
}

}  // namespace zorvan
