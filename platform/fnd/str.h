#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers. Text is UTF-8 in std::string; where the design counts characters it counts UTF-16
// code units (an emoji is 2, a CJK character 1). Cutting never splits a surrogate pair or a UTF-8
// sequence. Invalid UTF-8 bytes count as one unit each (U+FFFD).
namespace fnd::str {

std::size_t length16(std::string_view text);
// Up to `length` units from unit `start`; a pair that would be cut in half is left out whole.
std::string substring16(std::string_view text, std::size_t start,
                        std::size_t length = std::string::npos);
std::string substringTo16(std::string_view text, std::size_t end);
std::string substringFrom16(std::string_view text, std::size_t start);
// Byte offset of a UTF-16 unit offset (clamped to the text).
std::size_t byteOffset16(std::string_view text, std::size_t unitOffset);
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
bool isValidUtf8(std::string_view text);

// Leading white space, an optional sign, digits; stops at the first other character. Saturates
// at INT32_MIN/INT32_MAX (as NSString intValue); never throws. "" and "abc" give 0.
std::int32_t intValue(std::string_view text);
std::int64_t longLongValue(std::string_view text);
double doubleValue(std::string_view text);
bool boolValue(std::string_view text);

// Character sets for trimming.
extern const std::string_view kWhitespace;             // space, tab
extern const std::string_view kWhitespaceAndNewlines;  // space, tab, CR, LF, VT, FF
std::string trim(std::string_view text, std::string_view characters = kWhitespaceAndNewlines);

bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
std::vector<std::string> components(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string replace(std::string_view text, std::string_view from, std::string_view to);
std::string lower(std::string_view text);  // ASCII only
std::string upper(std::string_view text);  // ASCII only

// Percent-escaping of a URL component: everything but unreserved characters (A-Z a-z 0-9 - . _ ~)
// is escaped; `allowed` adds characters kept as they are.
std::string percentEscape(std::string_view text, std::string_view allowed = "");
// nullopt when a "%" is not followed by two hex digits or the result is not UTF-8.
std::optional<std::string> percentUnescape(std::string_view text);

std::string hex(const void* data, std::size_t size);  // lower case

}  // namespace fnd::str
