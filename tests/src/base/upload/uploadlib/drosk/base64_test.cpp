/*
 * Checks Base64::decodeString against a table of encoded texts and their expected bytes. The table
 * covers padded and unpadded input, skipped line breaks, and malformed input, which must decode to
 * an empty result. A second test encodes 301 bytes with a small encoder of its own and expects the
 * same bytes back from both the unbroken text and a copy broken into lines.
 */
#include "base/upload/uploadlib/drosk/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zorvan::Base64;

TEST(Base64Test, DecodeTable) {
    struct Case {
        std::string text, bytes;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYg", "foob"},  // pads may be left out
        {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
        {"+/+/", "\xfb\xff\xbf"},
        {"5Lit5paH", "\xE4\xB8\xAD\xE6\x96\x87"},
        // Line breaks are skipped.
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm9v\nYmFy\n", "foobar"},
        {"Zm9vYg==\r\n", "foob"},
        // Errors and texts without data give empty data.
        {"\r\n\n", ""},
        {"==", ""},
        {"Zg==Zg==", ""},  // data after "="
        {"Zg=a", ""},
        {"Zm===", ""},       // a third "="
        {"Zm9v\rYmFy", ""},  // a lone "\r"
        {"Zm9v YmFy", ""},   // space is outside the alphabet
        {"Zm9v-_", ""},      // the URL-safe alphabet is not accepted
        {"Zm9v\xC3\xA9", ""},
        {std::string("Zm\0v", 4), ""},
    };
    // The encoded text is streamed into the failure message, so a failing row shows which input it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(Base64::decodeString(c.text), c.bytes) << c.text;
}

TEST(Base64Test, LineBrokenTextDecodesAsUnbroken) {
    std::string bytes;
    // 301 is 100 whole groups of three plus one byte, so the last group gets two "=" signs.
    for (int i = 0; i < 301; ++i)
        bytes += char(i * 7);  // ends in two pads
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Up to three bytes are packed into 24 bits, and each output character takes six of those
        // bits from the top down.
        std::uint32_t v = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= std::uint8_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= std::uint8_t(bytes[i + 2]);
        encoded += alphabet[v >> 18 & 63];
        encoded += alphabet[v >> 12 & 63];
        // For the last group, i is 300: 301 < 301 is false, so both trailing characters become
        // "=".
        encoded += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
        encoded += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    std::string broken;
    // 101 groups give 404 characters. That makes five lines of 76 and one of 24, and every line,
    // the last included, ends in "\r\n".
    for (std::size_t i = 0; i < encoded.size(); i += 76)
        broken += encoded.substr(i, 76) + "\r\n";
    EXPECT_EQ(Base64::decodeString(encoded), bytes);
    EXPECT_EQ(Base64::decodeString(broken), bytes);
}

}  // namespace
