/*
 * Provides string helpers built on fnd::str: splitting words at spaces and joining them, testing
 * for decimal digits with ICU, and measuring or cutting text by a display width. The width comes
 * from the text's UTF-16 units, each counting its non-zero bytes, and both width functions share
 * unitWidth so they agree.
 */
#include "base/GRStringTool.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// Every character is a decimal digit of some script (Unicode Nd); true for "".
bool allDecimalDigits(const std::string& text) {
    // U16_NEXT reads a surrogate pair as one code point, so characters outside the BMP are tested
    // whole.
    const std::u16string units = fnd::str::toUtf16(text);
    for (std::size_t i = 0; i < units.size();) {
        UChar32 c;
        U16_NEXT(units.data(), i, units.size(), c);
        if (!u_isdigit(c)) return false;
    }
    return true;
}

int unitWidth(char16_t unit) {
    // Counts the non-zero bytes of the unit: 'A' (0x0041) gives 1, 0x4E2D gives 2, 0x0100 gives 1.
    return ((unit & 0xFF) != 0) + ((unit >> 8) != 0);
}

}  // namespace

std::vector<std::string> GRStringTool::arrayByCutSpaceWithString(const std::string& text) {
    std::vector<std::string> words;
    for (const auto& piece :
         fnd::str::components(fnd::str::trim(text, fnd::str::kWhitespace), " ")) {
        std::string word = fnd::str::trim(piece, fnd::str::kWhitespace);
        if (word.empty()) continue;
        fnd::log::debug("style : %@", word);
        words.push_back(std::move(word));
    }
    return words;
}

std::string GRStringTool::stringByAppendSpaceWithArray(const std::vector<std::string>& words) {
    std::string joined;
    for (const auto& word : words)
        joined += fnd::str::trim(word, fnd::str::kWhitespace) + " ";
    // Removes the space left after the last word: {"a ", " b"} becomes "a b".
    return fnd::str::trim(joined, fnd::str::kWhitespace);
}

bool GRStringTool::isPureNumandCharacters(const std::string& text) {
    return allDecimalDigits(fnd::str::trim(text, fnd::str::kWhitespace));
}

std::string GRStringTool::stringByCutHeadZeroWithPureNumandString(const std::string& text) {
    // Non-digit text is returned unchanged; digit text such as "007" comes back as "7".
    if (!allDecimalDigits(text)) return text;
    return std::to_string(fnd::str::intValue(text));
}

int GRStringTool::convertToInt(const std::string& text) {
    int width = 0;
    for (char16_t unit : fnd::str::toUtf16(text))
        width += unitWidth(unit);
    return width;
}

std::string GRStringTool::subStringForString_charLen(const std::string& text, int char_len) {
    std::u16string units = fnd::str::toUtf16(text);
    int width = 0;
    for (char16_t unit : units)
        width += unitWidth(unit);
    // Example: "ab中" has width 1+1+2 = 4; with char_len 3 the last unit (width 2) is dropped,
    // leaving "ab" at width 2.
    while (width > char_len && !units.empty()) {
        width -= unitWidth(units.back());
        units.pop_back();
    }
    // Half a surrogate pair cannot be kept in UTF-8 text.
    if (!units.empty() && U16_IS_LEAD(units.back())) units.pop_back();
    return fnd::str::fromUtf16(units);
}

int GRStringTool::calculateCharNumWithString(const std::string& text) const {
    // This counts UTF-8 bytes, not the display width used by convertToInt.
    return static_cast<int>(text.size());
}

}  // namespace zorvan
