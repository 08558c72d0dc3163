#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

// Reading service values. Every service value "as text" goes through textValue: numbers become
// text (integers without a fraction), true/false become "1"/"0", null, missing and containers
// become "". Parsing never throws: bad JSON is a missing value.
namespace fnd::json {

using Value = nlohmann::json;

std::optional<Value> parse(std::string_view text);
// The same for text from outside that may be hostile: longer than maxBytes or nested deeper
// than maxDepth arrays and objects reads as a missing value, before any of it is parsed.
std::optional<Value> parseBounded(std::string_view text, std::size_t maxBytes, int maxDepth);
std::string textValue(const Value& value);
// The member of an object as text; "" when the value is not an object or has no such member.
std::string text(const Value& object, const std::string& key);
std::int64_t intValue(const Value& object,
                      const std::string& key);  // via textValue + str::longLongValue
double doubleValue(const Value& object, const std::string& key);
// The member when present and of the given kind, else nullptr-valued json.
const Value& member(const Value& object, const std::string& key);
bool isNonEmptyArray(const Value& value);
// Compact JSON text; invalid UTF-8 is replaced rather than thrown.
std::string dump(const Value& value);

}  // namespace fnd::json
