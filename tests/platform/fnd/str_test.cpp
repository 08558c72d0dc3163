/*
 * Checks fnd::str helpers that hold UTF-8 in std::string but count, cut and index in UTF-16 code
 * units, and that parse numbers and booleans leniently from leading text. Case tables pair inputs
 * with expected results. The three constants are 4, 3 and 3 bytes long. Malformed input runs
 * throughout: stray or truncated bytes, overlong forms, lone surrogates, overflow and bad escapes.
 */
#include "fnd/str.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace fnd;

const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
const std::string kZhong = "\xE4\xB8\xAD";      // U+4E2D
const std::string kWen = "\xE6\x96\x87";        // U+6587

TEST(StrTest, CountsUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 3},
        {kZhong + kWen, 2},
        {kSmile, 2},
        {"a" + kSmile + kZhong, 4},
        {"\xC3\xA9", 1},  // é, two bytes
        {"\xFF"
         "a",
         2},                  // an invalid byte counts as one unit
        {"\xE4\xB8", 2},      // a truncated sequence: each byte one unit
        {"\xED\xA0\x80", 3},  // an encoded surrogate is invalid
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::length16(c.text), c.units) << c.text;
}

TEST(StrTest, CutsWithoutSplittingPairs) {
    const std::string text = "a" + kSmile + kZhong + "b";  // units: a=0, smile=1-2, zhong=3, b=4
    struct Case {
        std::size_t start, length;
        std::string expected;
    };
    // A start inside the pair skips to the next whole character, so {2,2} covers units 2 and 3 and
    // yields only kZhong, while {2,1} yields nothing; starts at or past the length of 5 give
    // empty.
    const std::vector<Case> cases = {
        {0, 1, "a"},          {0, 2, "a"},  // would end inside the pair: the pair is left out
        {0, 3, "a" + kSmile}, {1, 2, kSmile},        {2, 2, kZhong},  // would start inside the pair
        {2, 1, ""},           {3, 10, kZhong + "b"}, {0, std::string::npos, text},
        {5, 1, ""},           {99, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::substring16(text, c.start, c.length), c.expected)
            << c.start << "," << c.length;

    EXPECT_EQ(str::substringTo16(text, 2), "a");
    EXPECT_EQ(str::substringTo16(text, 4), "a" + kSmile + kZhong);
    EXPECT_EQ(str::substringFrom16(text, 2), kZhong + "b");
    EXPECT_EQ(str::substringFrom16(text, 1), kSmile + kZhong + "b");

    // Every cut of a text of emoji and CJK is valid UTF-8 and no longer than asked.
    const std::string mixed = kSmile + kZhong + kSmile + kSmile + kWen + "x" + kSmile;
    // mixed is 11 units long, and n runs one past that so a cut beyond the end returns the whole
    // text.
    for (std::size_t n = 0; n <= str::length16(mixed) + 1; ++n) {
        std::string cut = str::substringTo16(mixed, n);
        EXPECT_TRUE(str::isValidUtf8(cut)) << n;
        EXPECT_LE(str::length16(cut), n);
        // A cut falls one unit short only when n lands inside a pair.
        EXPECT_GE(str::length16(cut) + 1, std::min(n, str::length16(mixed))) << n;
    }
}

TEST(StrTest, ByteOffsetsAndConversions) {
    const std::string text = "a" + kSmile + kZhong;
    // Offsets follow the byte lengths 1, 4 and 3: unit 3 starts at 1 + 4 = 5, the end is 8, and
    // any larger index clamps to 8.
    EXPECT_EQ(str::byteOffset16(text, 0), 0u);
    EXPECT_EQ(str::byteOffset16(text, 1), 1u);
    EXPECT_EQ(str::byteOffset16(text, 2), 1u);  // inside the pair: its start
    EXPECT_EQ(str::byteOffset16(text, 3), 5u);
    EXPECT_EQ(str::byteOffset16(text, 4), 8u);
    EXPECT_EQ(str::byteOffset16(text, 100), 8u);

    std::u16string u = str::toUtf16(text);
    ASSERT_EQ(u.size(), 4u);
    EXPECT_EQ(u[1], 0xD83D);
    EXPECT_EQ(u[2], 0xDE00);
    EXPECT_EQ(str::fromUtf16(u), text);
    EXPECT_EQ(str::fromUtf16(u"x\xD800y"), "x\xEF\xBF\xBDy");  // lone surrogate

    EXPECT_TRUE(str::isValidUtf8(text));
    EXPECT_FALSE(str::isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(str::isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(StrTest, IntValue) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    // Skips leading whitespace, takes one optional sign, then decimal digits up to the first other
    // character, and clamps to the int32 bounds; "0x1F" reads the 0 and stops at x.
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  42", 42},
        {"\t\n 7", 7},
        {"+15", 15},
        {"-15", -15},
        {"12abc", 12},
        {"3.9", 3},
        {"- 5", 0},
        {"--5", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"0x1F", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::intValue(c.text), c.value) << "'" << c.text << "'";

    EXPECT_EQ(str::longLongValue("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(str::longLongValue("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(str::longLongValue("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(str::longLongValue("-9223372036854775809"), INT64_MIN);
    EXPECT_EQ(str::longLongValue(" 1700000000123ms"), 1700000000123LL);
}

TEST(StrTest, DoubleAndBoolValues) {
    struct DoubleCase {
        std::string text;
        double value;
    };
    // Only decimal forms are read: inf, nan and hex give 0, and a leading dot is allowed.
    const std::vector<DoubleCase> doubles = {
        {"", 0},    {"1.5", 1.5},  {"  -2.25x", -2.25}, {".5", 0.5},
        {"+3", 3},  {"1e3", 1000}, {"abc", 0},          {"inf", 0},
        {"nan", 0}, {"0x10", 0},   {"-.", 0},           {"121.4737", 121.4737},
    };
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(str::doubleValue(c.text), c.value) << c.text;
    // Unlike integers, overflow gives infinity and underflow gives zero.
    EXPECT_TRUE(std::isinf(str::doubleValue("1e999")));
    EXPECT_EQ(str::doubleValue("1e-999"), 0.0);

    struct BoolCase {
        std::string text;
        bool value;
    };
    // True for a leading Y, y, T or t, else the truth of the leading integer: "0.5" is false
    // because its integer part is 0.
    const std::vector<BoolCase> bools = {
        {"", false},   {"YES", true},    {"yes", true},  {"true", true}, {"T", true},
        {"no", false}, {"false", false}, {"0", false},   {"1", true},    {"  9", true},
        {"-5", true},  {"+0001", true},  {"000", false}, {"0.5", false}, {"x1", false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(str::boolValue(c.text), c.value) << c.text;
}

TEST(StrTest, TrimsChosenCharacters) {
    EXPECT_EQ(str::trim("  a b \n"), "a b");
    EXPECT_EQ(str::trim(" \t\r\n"), "");
    // str::kWhitespace trims spaces but not the newline, unlike the default set.
    EXPECT_EQ(str::trim("\n a \n", str::kWhitespace), "\n a \n");
    EXPECT_EQ(str::trim("  a  ", str::kWhitespace), "a");
    EXPECT_EQ(str::trim("<0a1b 2c3d>", "<>"), "0a1b 2c3d");
    // A set with CJK characters compares whole characters, not bytes.
    EXPECT_EQ(str::trim(kZhong + "x" + kWen + kZhong, kZhong), "x" + kWen);
    EXPECT_EQ(str::trim(kWen, "\xE4\xB8\xAE"), kWen);  // shares a lead byte, trims nothing
}

TEST(StrTest, SplitsJoinsAndReplaces) {
    using V = std::vector<std::string>;
    // Empty fields are kept: "," gives two empty parts, empty input gives one, and an empty
    // separator leaves the text whole.
    EXPECT_EQ(str::components("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(str::components("", ","), (V{""}));
    EXPECT_EQ(str::components(",", ","), (V{"", ""}));
    EXPECT_EQ(str::components("a::b", "::"), (V{"a", "b"}));
    EXPECT_EQ(str::components("abc", ""), (V{"abc"}));
    EXPECT_EQ(str::join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(str::join({}, ","), "");
    EXPECT_EQ(str::replace("<0a1b 2c3d>", " ", ""), "<0a1b2c3d>");
    // Matches left to right without overlap: "aa" at 0 becomes "b", leaving "a".
    EXPECT_EQ(str::replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(str::replace("abc", "", "x"), "abc");
    EXPECT_TRUE(str::hasPrefix("zorvan://goto", "zorvan"));
    EXPECT_FALSE(str::hasPrefix("zor", "zorvan"));
    EXPECT_TRUE(str::hasSuffix("a.png", ".png"));
    EXPECT_FALSE(str::hasSuffix("png", ".png"));
    EXPECT_EQ(str::lower("AbC" + kZhong), "abc" + kZhong);
    EXPECT_EQ(str::upper("abc"), "ABC");
}

TEST(StrTest, PercentEscapingRoundTrips) {
    // Bytes outside letters, digits and -._~ become uppercase hex escapes; the second argument
    // lists extra characters to keep.
    EXPECT_EQ(str::percentEscape("a b&c=d/" + kZhong), "a%20b%26c%3Dd%2F%E4%B8%AD");
    EXPECT_EQ(str::percentEscape("a-._~Z09"), "a-._~Z09");
    EXPECT_EQ(str::percentEscape("a/b:c", "/:"), "a/b:c");
    EXPECT_EQ(str::percentEscape("+"), "%2B");

    // Hex is accepted in either case; a short or bad escape, or bytes that are not UTF-8, give
    // nullopt rather than a partial string.
    EXPECT_EQ(str::percentUnescape("a%20b%E4%B8%ad"), "a b" + kZhong);
    EXPECT_EQ(str::percentUnescape("a+b"), "a+b");
    EXPECT_EQ(str::percentUnescape("100%"), std::nullopt);
    EXPECT_EQ(str::percentUnescape("%4"), std::nullopt);
    EXPECT_EQ(str::percentUnescape("%zz"), std::nullopt);
    EXPECT_EQ(str::percentUnescape("%FF"), std::nullopt);  // not UTF-8

    const std::string all = "key=v&x y/" + kSmile + kZhong + "%+";
    EXPECT_EQ(str::percentUnescape(str::percentEscape(all)), all);

    const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
    // Two lowercase, zero-padded hex digits per byte.
    EXPECT_EQ(str::hex(bytes, sizeof bytes), "000fabff");
}

}  // namespace
