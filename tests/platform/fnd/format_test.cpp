/*
 * Checks fnd::formatArgs, a printf-style formatter that also accepts an %@ directive, against a
 * table of pattern, arguments and expected text. It then checks the variadic fnd::format wrapper,
 * oversized widths and precisions, and a non-C numeric locale. Each case passes a vector of
 * FormatArg, so ints, 64-bit values, doubles, texts, optionals and nullptr all take the same path.
 */
#include "fnd/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace {

using fnd::FormatArg;

TEST(FormatTest, Table) {
    // An empty optional text prints "(null)" under both %@ and %s, as nullptr does under %@.
    const std::optional<std::string> none;
    struct Case {
        std::string pattern;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Arguments are used left to right unless a directive names its position: "%2$@ %1$@" prints
    // the second argument first, giving "hello world". "%*d" with {4, 7} takes 4 as the width and
    // pads 7 to four columns. The argument's own size decides hex width: int -1 gives eight f's,
    // while long -1 gives sixteen.
    const std::vector<Case> cases = {
        {"%@_MD5", {std::string("pkg")}, "pkg_MD5"},
        {"%@_MD5", {none}, "(null)_MD5"},
        {"%@", {nullptr}, "(null)"},
        {"[%@]", {}, "[]"},  // a missing argument prints nothing
        {"%@ and %@", {"a"}, "a and "},
        {"%d", {42}, "42"},
        {"%i", {-7}, "-7"},
        {"%d", {std::int64_t(1700000000123)}, "1700000000123"},
        {"%ld|%lld|%lu", {1L, -2LL, 3UL}, "1|-2|3"},
        {"%u", {7u}, "7"},
        {"%x %X", {255, 255}, "ff FF"},
        {"%02x", {10}, "0a"},
        {"%02x%02x", {0xab, 1}, "ab01"},
        {"%x", {-1}, "ffffffff"},
        {"%lx", {-1L}, "ffffffffffffffff"},
        {"%5d|%-5d|%05d|%+d", {42, 42, 42, 42}, "   42|42   |00042|+42"},
        {"%f", {1.5}, "1.500000"},
        {"%0.2f", {3.14159}, "3.14"},
        {"%.1f", {2.25f}, "2.2"},
        {"%.1f", {2}, "2.0"},  // an integer given to %f prints as a number
        {"%8.3f|", {-1.0}, "  -1.000|"},
        {"%s", {"text"}, "text"},
        {"%s", {none}, "(null)"},
        {"%5s|%-5s|", {"ab", "ab"}, "   ab|ab   |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"100%%", {}, "100%"},
        {"%@", {42}, "42"},
        {"%@", {1.5}, "1.5"},
        {"%@", {2.0}, "2"},
        {"%@", {true}, "1"},
        {"%@/%@", {std::uint64_t(18446744073709551615ULL), -3}, "18446744073709551615/-3"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%*d|", {4, 7}, "   7|"},
        {"%d", {"12abc"}, "12"},        // a text given to %d prints its integer value
        {"%k and %", {1}, "%k and %"},  // unknown directives are kept as written
        {"%.0f", {}, ""},
        {"no args", {1, 2}, "no args"},
        {"%@", {"\xE4\xB8\xAD\xE6\x96\x87"}, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"%.1@",
         {"\xF0\x9F\x98\x80"
          "a"},
         ""},                                           // one unit would split the pair
        {"%3@|", {"\xE4\xB8\xAD"}, "  \xE4\xB8\xAD|"},  // width counts characters
    };
    // Streaming the pattern after the check names the failing case, since the two texts alone may
    // not identify it.
    for (const auto& c : cases)
        EXPECT_EQ(fnd::formatArgs(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(FormatTest, VariadicAndHostileInput) {
    EXPECT_EQ(fnd::format("%@-%d-%.2f", std::string("a"), 3, 0.5), "a-3-0.50");
    EXPECT_EQ(fnd::format("%@", std::optional<std::string>("x")), "x");
    EXPECT_EQ(fnd::format("%@", static_cast<const char*>(nullptr)), "(null)");
    // A lone trailing percent sign is kept as written, as "%k" is in the table.
    EXPECT_EQ(fnd::format("%"), "%");
    // Huge widths and precisions are clamped instead of exhausting memory.
    std::string wide = fnd::format("%999999999999d", 1);
    EXPECT_LE(wide.size(), 5000u);
    // The padding goes on the left, so the digit still ends the clamped field.
    EXPECT_EQ(wide.back(), '1');
    std::string precise = fnd::format("%.99999999f", 1.0);
    EXPECT_LE(precise.size(), 5000u);
}

TEST(FormatTest, DecimalPointIgnoresProcessLocale) {
    // Passing nullptr only queries the locale. The text is copied because a later setlocale call
    // may overwrite the returned buffer.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    // The test is skipped where the locale is not installed. In that locale the C library writes a
    // comma as the decimal mark, so "1.50" shows that the formatter does not follow it.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(fnd::format("%.2f", 1.5), "1.50");
    // EXPECT does not return on failure, so this always restores the previous numeric locale for
    // later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
