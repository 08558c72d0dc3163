#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace sdk {

// The values a partner application hands back in the URL that reopens this one: the query's
// pairs, then the fragment's (a query value wins). A value that is a JSON object or array is
// decoded; any other value stays text. A query or fragment that is, as a whole, a percent-escaped
// JSON object is that object. Always an object; an unreadable URL gives an empty one.
nlohmann::json callbackValues(const std::string& url);

// A value of callbackValues() read as an integer (text or number); nullopt when missing or not a
// number.
std::optional<int> callbackInt(const nlohmann::json& values, const std::string& key);
// A value as text ("" when missing; numbers as written, objects as JSON).
std::string callbackText(const nlohmann::json& values, const std::string& key);

}  // namespace sdk
