/*
 * Decodes Base64 by hand through a 256-entry lookup table built at compile time, and encodes
 * through OpenSSL's EVP_EncodeBlock. The decoder packs six bits per character into an accumulator
 * and emits three bytes each time four characters are gathered. A shorter final group is turned
 * into bytes after the loop.
 */
#include "base/upload/uploadlib/drosk/Base64.h"

#include <openssl/evp.h>

#include <array>

namespace zorvan {

namespace {

constexpr signed char kSkip = -2;
constexpr signed char kInvalid = -1;

constexpr std::array<signed char, 256> makeTable() {
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = kInvalid;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    // '=' never reaches the table: the decoder handles it before the lookup.
    t['\n'] = kSkip;
    return t;
}

constexpr auto kTable = makeTable();

}  // namespace

std::string Base64::decodeString(std::string_view text) {
    std::string out;
    // Three bytes per four characters at most.
    out.reserve((text.size() * 6 + 7) / 8);
    std::uint32_t bits = 0;
    int pending = 0;  // data characters in the current group
    int pads = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
                continue;
            }
            return {};
        }
        if (c == '=') {
            if (++pads > 2) return {};
            ++counted;
            continue;
        }
        signed char v = kTable[c];
        if (v == kSkip) continue;
        if (v == kInvalid || pads > 0) return {};
        ++counted;
        bits = bits << 6 | std::uint32_t(v);
        if (++pending == 4) {
            out += char(bits >> 16);
            out += char(bits >> 8);
            out += char(bits);
            bits = 0;
            pending = 0;
        }
    }
    // Input made only of line breaks, or no input at all, gives empty data.
    if (counted == 0) return {};
    // A final group of two or three characters (before its pads) gives one or two bytes.
    if (pending == 2) {
        out += char(bits >> 4);
    } else if (pending == 3) {
        // Example: "TWE=" leaves T, W, E in 18 bits; bits >> 10 gives 'M', and bits >> 2, cut to
        // its low byte, gives 'a'.
        out += char(bits >> 10);
        out += char(bits >> 2);
    }
    return out;
}

std::string Base64::encodeData(std::string_view bytes) {
    // Room for four characters per started group of three bytes: 4 bytes give 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    // EVP_EncodeBlock returns the number of characters it wrote; the string is cut to that count.
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

}  // namespace zorvan
