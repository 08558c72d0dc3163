/*
 * Reads and writes record fields in nlohmann JSON without throwing. The answer readers convert
 * through fnd::json's text forms. The archive readers accept only the exact JSON type and
 * otherwise give an empty value.
 */
#include "service/record_fields.h"

#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::record {

std::optional<std::string> answerText(const Json& object, const std::string& key) {
    const Json& value = fnd::json::member(object, key);
    // A null member stops here, so it never reaches the text conversion.
    if (value.is_null()) return std::nullopt;
    return fnd::json::textValue(value);
}

bool answerBool(const Json& object, const std::string& key) {
    return fnd::str::boolValue(fnd::json::text(object, key));
}

int answerInt(const Json& object, const std::string& key) {
    return fnd::str::intValue(fnd::json::text(object, key));
}

std::string text(const Json& fields, const std::string& key) {
    const Json& value = fnd::json::member(fields, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::optional<std::string> optionalText(const Json& fields, const std::string& key) {
    const Json& value = fnd::json::member(fields, key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

bool boolean(const Json& fields, const std::string& key) {
    const Json& value = fnd::json::member(fields, key);
    if (value.is_boolean()) return value.get<bool>();
    // Any nonzero number is true, for example 2 or 0.5, and 0 is false. Unlike answerBool, the
    // text "1" reads false here.
    if (value.is_number()) return value.get<double>() != 0;
    return false;
}

std::vector<std::string> textArray(const Json& fields, const std::string& key) {
    std::vector<std::string> texts;
    const Json& value = fnd::json::member(fields, key);
    if (!value.is_array()) return texts;
    for (const auto& element : value)
        texts.push_back(element.is_string() ? element.get<std::string>() : std::string());
    return texts;
}

void put(Json& fields, const std::string& key, const std::optional<std::string>& value) {
    // A missing value does not touch the key, so a value already stored under it stays.
    if (value) fields[key] = *value;
}

}  // namespace zorvan::record
