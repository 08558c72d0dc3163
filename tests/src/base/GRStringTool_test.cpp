/*
 * Table-driven checks of GRStringTool: splitting text into words at spaces and joining words back,
 * the digit test and the leading-zero cut, a per-character width count with cutting to a width,
 * and the UTF-8 byte count of one instance method. Each case streams its text into the failure
 * message so a failing row can be found.
 */
#include "base/GRStringTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zorvan::GRStringTool;
using Words = std::vector<std::string>;

TEST(GRStringToolTest, CutsAndJoinsWordsAtSpaces) {
    const std::vector<std::pair<std::string, Words>> cut = {
        {"a   b", {"a", "b"}},
        {"   ", {}},
        {"", {}},
        {"\tcanon  nikon ", {"canon", "nikon"}},
        {"a b\tc", {"a", "b\tc"}},  // only single spaces split
        {"人像 外景", {"人像", "外景"}},
    };
    // Runs of spaces and a leading tab leave no empty words, yet a tab between two words does not
    // split them.
    for (const auto& [text, words] : cut)
        EXPECT_EQ(GRStringTool::arrayByCutSpaceWithString(text), words) << text;

    const std::vector<std::pair<Words, std::string>> join = {
        {{"a", "b"}, "a b"},
        {{" a ", "b\t"}, "a b"},
        {{"a", "", "b"}, "a  b"},  // an empty word leaves two spaces in a row
        {{}, ""},
        {{"", "a"}, "a"},
    };
    // Words are trimmed of spaces and tabs before joining; an empty first word adds no space,
    // unlike an empty one in the middle.
    for (const auto& [words, text] : join)
        EXPECT_EQ(GRStringTool::stringByAppendSpaceWithArray(words), text) << text;
}

TEST(GRStringToolTest, DigitTestsTakeDecimalDigitsOfEveryScript) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},      {"0123", true}, {" 42 ", true}, {"12 3", false},
        {"12a", false},  {"-1", false},  {"٣٤", true},   {"１２", true},
        {"一二", false}, {"½", false},   {"1.5", false},
    };
    // Empty text counts as pure and outer spaces are allowed, but an inner space, a sign or a
    // point fails.
    for (const auto& [text, pure] : cases)
        EXPECT_EQ(GRStringTool::isPureNumandCharacters(text), pure) << text;

    // Eleven nines clamp to 2147483647, the largest 32-bit int, and empty text becomes "0".
    const std::vector<std::pair<std::string, std::string>> zeros = {
        {"007", "7"}, {"0", "0"}, {"", "0"}, {"99999999999", "2147483647"},
        {" 7", " 7"},              // not trimmed: left alone
        {"7a", "7a"}, {"٣", "0"},  // digits of other scripts have no integer value
    };
    for (const auto& [text, want] : zeros)
        EXPECT_EQ(GRStringTool::stringByCutHeadZeroWithPureNumandString(text), want) << text;
}

TEST(GRStringToolTest, DisplayWidthAndCutting) {
    const std::vector<std::pair<std::string, int>> widths = {
        {"", 0}, {"ab中", 4}, {"一", 1}, {"é", 1}, {"Ā", 1}, {"😀", 3}, {"😁", 4}, {"a b", 3},
    };
    for (const auto& [text, width] : widths)
        EXPECT_EQ(GRStringTool::convertToInt(text), width) << text;

    struct Cut {
        std::string text;
        int width;
        std::string want;
    };
    const std::vector<Cut> cuts = {
        {"ab中", 0, ""}, {"ab中", 3, "ab"},     {"ab中", 4, "ab中"}, {"ab中", 100, "ab中"},
        {"a😀", 5, "a😀"}, {"a😀", 3, "a"},        {"a😀b", 4, "a😀"},    {"a😁", 4, "a"},
        {"abc", -1, ""}, {"中文字", 5, "中文"},
    };
    // A cut keeps the longest prefix of whole characters that fits: "ab中" at width 3 stops before
    // 中, since with it the width is 4; a negative width gives empty text.
    for (const auto& c : cuts)
        EXPECT_EQ(GRStringTool::subStringForString_charLen(c.text, c.width), c.want)
            << c.text << " " << c.width;
}

TEST(GRStringToolTest, ByteCountOfTheUtf8Form) {
    auto tool = fnd::make<GRStringTool>();
    // 5 bytes: one each for a and b and three for 中 in UTF-8.
    EXPECT_EQ(tool->calculateCharNumWithString("ab中"), 5);
    EXPECT_EQ(tool->calculateCharNumWithString(""), 0);
}

}  // namespace
