#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Reading and writing the fields of records: service answers on one side, keyed archives on the
// other. Nothing here throws; a value of the wrong type reads as empty.
namespace zorvan::record {

using Json = nlohmann::json;

// Answer members, read "as text" (numbers become digits).
// A member that is missing or null gives nullopt; any other value its text.
std::optional<std::string> answerText(const Json& object, const std::string& key);
// The boolean value of a member read as text: the number or text 1 is true; missing is false.
bool answerBool(const Json& object, const std::string& key);
// The integer value of a member read as text; missing or not a number is 0.
int answerInt(const Json& object, const std::string& key);

// Archived fields. A missing key or a value of another type gives the empty value.
std::string text(const Json& fields, const std::string& key);
std::optional<std::string> optionalText(const Json& fields, const std::string& key);
bool boolean(const Json& fields, const std::string& key);
std::vector<std::string> textArray(const Json& fields, const std::string& key);

// Writes the text under the key, or leaves the key out for a missing value.
void put(Json& fields, const std::string& key, const std::optional<std::string>& value);

// Nested records: each element is the record's own encode(); elements that are not
// dictionaries, or that the record refuses, are skipped.
template <class T>
Json encodeArray(const std::vector<std::shared_ptr<T>>& items) {
    Json array = Json::array();
    for (const auto& item : items)
        if (item) array.push_back(item->encode());
    return array;
}

template <class T>
std::vector<std::shared_ptr<T>> decodeArray(const Json& fields, const std::string& key) {
    std::vector<std::shared_ptr<T>> items;
    if (!fields.is_object()) return items;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return items;
    for (const auto& element : *it)
        if (auto item = T::decode(element)) items.push_back(std::move(item));
    return items;
}

// The same for an array that may be unset: a missing key or a value that is not an array
// gives nullopt.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> decodeOptionalArray(const Json& fields,
                                                                   const std::string& key) {
    if (!fields.is_object()) return std::nullopt;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return std::nullopt;
    return decodeArray<T>(fields, key);
}

}  // namespace zorvan::record
