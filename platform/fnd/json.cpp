/*
 * Reads nlohmann JSON values as text for the service layer. text, intValue and doubleValue look up
 * a member through member and then convert it with textValue. A missing member, or a lookup on a
 * non-object, resolves to one shared null that lives for the whole program. dump writes compact
 * JSON and returns an empty string instead of throwing.
 */
#include "fnd/json.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>
#include "fnd/str.h"

namespace fnd::json {

namespace {

const Value& nullValue() {
    // The null is static so member can return a reference even when the key is missing.
    static const Value null;
    return null;
}

std::string doubleText(double v) {
    // Whole numbers print without a fraction; others in their shortest exact form.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.007199254740992e15)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // A to_chars failure gives an empty string.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

std::string textValue(const Value& value) {
    switch (value.type()) {
        case Value::value_t::string:
            return value.get_ref<const std::string&>();
        case Value::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Value::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Value::value_t::number_float:
            return doubleText(value.get<double>());
        case Value::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        // Null, arrays, objects and binary values all give "".
        default:
            return {};
    }
}

std::string text(const Value& object, const std::string& key) {
    return textValue(member(object, key));
}

std::int64_t intValue(const Value& object, const std::string& key) {
    return str::longLongValue(text(object, key));
}

double doubleValue(const Value& object, const std::string& key) {
    return str::doubleValue(text(object, key));
}

const Value& member(const Value& object, const std::string& key) {
    if (!object.is_object()) return nullValue();
    auto it = object.find(key);
    return it == object.end() ? nullValue() : *it;
}

bool isNonEmptyArray(const Value& value) {
    return value.is_array() && !value.empty();
}

std::string dump(const Value& value) {
    try {
        // An indent of -1 gives compact output, and the replace handler substitutes U+FFFD for
        // invalid UTF-8. Any other exception yields "".
        return value.dump(-1, ' ', false, Value::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

}  // namespace fnd::json
